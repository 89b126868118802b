// The game as the page's accessible mirror reads it.
#include "app/web/web_view.hpp"

#include <cmath>
#include <string>

#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/state_report.hpp"
#include "platform/draw/camera.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/text/json_writer.hpp"
#include "platform/ui/ui.hpp"

namespace web {
namespace {
using platform::Json;
using platform::JsonWriter;

// A tenth of a pixel: steadier than the float, so that an unchanged screen reads the same.
double Tenth(float v) { return std::round(static_cast<double>(v) * 10) / 10; }

void Rect(JsonWriter& w, platform::Vector2 centre, platform::Vector2 size) {
    w.Key("x").Value(Tenth(centre.x));
    w.Key("y").Value(Tenth(centre.y));
    w.Key("w").Value(Tenth(size.x));
    w.Key("h").Value(Tenth(size.y));
}

// The report's boxes (the ones the player sees, in board order) with the box picture's place
// on the screen added to each.
void Boxes(JsonWriter& w, const Json& reported, const game::GamePlayController& play,
           const platform::Camera* camera) {
    w.BeginArray();
    std::size_t i = 0;
    for (const auto& ref : play.GraphicController->Boxes) {
        if (!ref || !ref->gameObject().activeInHierarchy() || i >= reported.size()) continue;
        const auto& r = reported[i++];
        w.BeginObject();
        w.Key("pieces").Tree(r["pieces"]);
        w.Key("done").Tree(r["done"]);
        const platform::GameObject& o = ref->gameObject();
        // A rectangle of the box's own units (at scale 1) around it, on the screen.
        const auto onScreen = [&](platform::Vector2 size) {
            const platform::Vector3 p = o.position();
            const platform::Vector3 s = o.lossyScale();
            const float hw = size.x * s.x / 2, hh = size.y * s.y / 2;
            const platform::Vector3 low = camera->WorldToScreenPoint({p.x - hw, p.y - hh, p.z});
            const platform::Vector3 high = camera->WorldToScreenPoint({p.x + hw, p.y + hh, p.z});
            Rect(w, {(low.x + high.x) / 2, (low.y + high.y) / 2},
                 {std::abs(high.x - low.x), std::abs(high.y - low.y)});
        };
        const auto* sprite = o.GetComponent<platform::SpriteRenderer>();
        if (camera != nullptr && sprite != nullptr) onScreen(sprite->sprite.size);
        // Where a press still lands on the box: it reaches past the picture.
        const auto* tap = o.GetComponent<platform::TapArea>();
        if (camera != nullptr && tap != nullptr) {
            w.Key("tap").BeginObject();
            onScreen(tap->size);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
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
    // The game's own fields come from the state report, without its held log and events.
    const Json report = game::StateReport(engine, game::ReportReads::Skip);
    JsonWriter w;
    w.BeginObject();
    for (const char* key : {"level", "maxCols", "maxValueCols", "moves", "par", "stars", "hint",
                            "selected", "refused", "caption", "vibrate", "rewinds", "panels"})
        if (report.contains(key)) w.Key(key).Tree(report[key]);
    if (report.contains("sound")) w.Key("sound").Tree(report["sound"]["on"]);
    if (!report.contains("selected")) w.Key("selected").Null();
    w.Key("skins").BeginArray();
    for (const auto skin : game::Mimlet::skinList) w.Value(skin);
    w.EndArray();
    game::GameController* gc = game::GameController::Ins.Get();
    if (gc != nullptr && gc->gamePlayController && report.contains("boxes"))
        Boxes(w.Key("boxes"), report["boxes"], *gc->gamePlayController, engine.mainCamera());
    Interface(w, engine);
    w.EndObject();
    return w.Text();
}

}  // namespace web
