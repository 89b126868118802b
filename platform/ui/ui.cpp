// Interface widgets on the screen-space canvas.
#include "platform/ui/ui.hpp"

#include "platform/scene/scene.hpp"

namespace platform {

void Text::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    DrawCommand c;
    c.space = DrawSpace::Canvas;
    c.text = text;
    c.position = {rect.center.x, rect.center.y, 0};
    c.size = {rect.size.x, fontSize};
    c.order = order;
    out.push_back(std::move(c));
}

void Image::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    if (sprite.name.empty()) return;
    DrawCommand c;
    c.space = DrawSpace::Canvas;
    c.sprite = sprite.name;
    c.position = {rect.center.x, rect.center.y, 0};
    c.size = rect.size;
    c.order = order;
    out.push_back(std::move(c));
}

void ClickEvent::Invoke() const {
    // Copies: a handler may rebind or remove listeners of this very event.
    const auto bindings = bindings_;
    const auto listeners = listeners_;
    for (const auto& b : bindings)
        RunGuarded([&b] { ((*b.target).*b.call)(); });  // a target that is gone is a null reference
    for (const auto& l : listeners)
        if (l) RunGuarded(l);
}

Button* ButtonAt(const std::vector<Button*>& buttons, Vector2 canvasPoint) {
    Button* best = nullptr;
    for (Button* b : buttons)
        if (b->rect.Contains(canvasPoint) && (best == nullptr || b->order >= best->order)) best = b;
    return best;
}

}  // namespace platform
