// The game as the page's accessible mirror reads it.
#include "app/web/web_view.hpp"

#include <cmath>
#include <string>

#include "game/board/box.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/state_report.hpp"
#include "platform/draw/camera.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/text/json_writer.hpp"
#include "platform/ui/ui.hpp"

namespace web {
namespace {
using platform::JsonWriter;

// A tenth of a pixel: steadier than the float, so that an unchanged screen reads the same.
double Tenth(float v) { return std::round(static_cast<double>(v) * 10) / 10; }

void Rect(JsonWriter& w, platform::Vector2 centre, platform::Vector2 size) {
    w.Key("x").Value(Tenth(centre.x));
    w.Key("y").Value(Tenth(centre.y));
    w.Key("w").Value(Tenth(size.x));
    w.Key("h").Value(Tenth(size.y));
}

// A box's picture's place on the screen, and its `tap` area's: a rectangle of the box's own units
// (at scale 1) around it.
void BoxPlace(JsonWriter& w, const game::Box& box, const platform::Camera* camera) {
    if (camera == nullptr) return;
    const platform::GameObject& o = box.gameObject();
    const auto onScreen = [&](platform::Vector2 size) {
        const platform::Vector3 p = o.position();
        const platform::Vector3 s = o.lossyScale();
        const float hw = size.x * s.x / 2, hh = size.y * s.y / 2;
        const platform::Vector3 low = camera->WorldToScreenPoint({p.x - hw, p.y - hh, p.z});
        const platform::Vector3 high = camera->WorldToScreenPoint({p.x + hw, p.y + hh, p.z});
        Rect(w, {(low.x + high.x) / 2, (low.y + high.y) / 2},
             {std::abs(high.x - low.x), std::abs(high.y - low.y)});
    };
    if (const auto* sprite = o.GetComponent<platform::SpriteRenderer>()) onScreen(sprite->sprite.size);
    // Where a press still lands on the box: it reaches past the picture.
    if (const auto* tap = o.GetComponent<platform::TapArea>()) {
        w.Key("tap").BeginObject();
        onScreen(tap->size);
        w.EndObject();
    }
}

// A widget's rectangle on the stage, its object's name, the name of the object that holds it
// (its panel), and its order; the caller ends the object after its own members.
void Widget(JsonWriter& w, platform::Engine& engine, const platform::CanvasRect& r,
            const platform::GameObject& o, int order) {
    const platform::Vector2 k = engine.ScreenPoint({1, 1});
    w.BeginObject();
    Rect(w, engine.ScreenPoint(r.center), {r.size.x * k.x, r.size.y * k.y});
    w.Key("name").Value(o.name());
    w.Key("parent").Value(o.parent() != nullptr ? o.parent()->name() : "");
    w.Key("order").Value(order);
}

// Every showing button (a panel's backing picture is one, with no handler) and every showing
// text, in the order the scene made them.
void Interface(JsonWriter& w, platform::Engine& engine) {
    w.Key("buttons").BeginArray();
    for (const platform::Button* b : engine.scene().FindObjectsOfType<platform::Button>()) {
        Widget(w, engine, b->rect, b->gameObject(), b->order);
        const auto& bindings = b->onClick.bindings();
        w.Key("handler").Value(bindings.empty() ? std::string() : bindings.front().name);
        w.EndObject();
    }
    w.EndArray();
    w.Key("texts").BeginArray();
    for (const platform::Text* t : engine.scene().FindObjectsOfType<platform::Text>()) {
        if (t->text.empty()) continue;
        Widget(w, engine, t->rect, t->gameObject(), t->order);
        w.Key("text").Value(t->text);
        w.Key("size").Value(Tenth(t->fontSize * engine.ScreenPoint({1, 1}).y));
        w.EndObject();
    }
    w.EndArray();
}
}  // namespace

std::string AccessView(platform::Engine& engine) {
    JsonWriter w;
    w.BeginObject();
    const platform::Camera* camera = engine.mainCamera();
    game::MirrorFields(w, engine, [camera](JsonWriter& out, const game::Box& box) { BoxPlace(out, box, camera); });
    w.Key("skins").BeginArray();
    for (const auto skin : game::Mimlet::skinList) w.Value(skin);
    w.EndArray();
    Interface(w, engine);
    w.EndObject();
    return w.Text();
}

}  // namespace web
