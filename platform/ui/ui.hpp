// Interface widgets on the screen-space canvas: texts, images and buttons.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/draw/sprite.hpp"

namespace platform {

// A widget's rectangle on the canvas, in pixels of the design screen, origin bottom-left.
struct CanvasRect {
    Vector2 center;
    Vector2 size;
    bool Contains(Vector2 p) const {
        return p.x >= center.x - size.x / 2 && p.x <= center.x + size.x / 2 &&
               p.y >= center.y - size.y / 2 && p.y <= center.y + size.y / 2;
    }
};

class Text : public CopyableComponent<Text, Component, Drawable> {
public:
    MIMLET_COMPONENT_NAME(Text)
    std::string text;
    CanvasRect rect;
    float fontSize = 48;
    int order = 0;

    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;
};

class Image : public CopyableComponent<Image, Component, Drawable> {
public:
    MIMLET_COMPONENT_NAME(Image)
    Sprite sprite;
    CanvasRect rect;
    int order = 0;

    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;
};

// A click event: handlers a designer bound on the button by name, and listeners that code
// adds; code can remove its own listeners without touching the designer's bindings. A binding
// names a method of a component; copies of a template call the copy's component.
class ClickEvent {
public:
    using Handler = std::function<void()>;
    struct Binding {
        std::string name;  // the handler's name, such as "Replay"
        Ref<Component> target;
        // The target's own method, called on the target (which is a T): a plain member pointer
        // rather than a wrapper made for each class bound.
        void (Component::*call)();
    };

    template <class T>
    void Bind(std::string name, T& target, void (T::*method)()) {
        bindings_.push_back({std::move(name), Ref<Component>(&target),
                             static_cast<void (Component::*)()>(method)});
    }
    void AddListener(Handler listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;
    void Remap(const ReferenceMap& map) {
        for (auto& b : bindings_) map(b.target);
    }

    const std::vector<Binding>& bindings() const { return bindings_; }
    bool IsBoundTo(std::string_view name) const {
        for (const auto& b : bindings_)
            if (b.name == name) return true;
        return false;
    }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<Binding> bindings_;
    std::vector<Handler> listeners_;
};

class Button : public CopyableComponent<Button> {
public:
    MIMLET_COMPONENT_NAME(Button)
    ClickEvent onClick;
    CanvasRect rect;
    int order = 0;

    // A press on the button: every binding and listener runs; one that throws is logged and
    // the others still run.
    void Click() { onClick.Invoke(); }
    void RemapReferences(const ReferenceMap& map) override { onClick.Remap(map); }
};

// Finds the topmost active button under a canvas point among the scene's buttons.
Button* ButtonAt(const std::vector<Button*>& buttons, Vector2 canvasPoint);

}  // namespace platform
