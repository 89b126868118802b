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
#include "platform/ui/ui.hpp"

namespace web {
namespace {
using platform::Json;

// A tenth of a pixel: steadier than the float, so that an unchanged screen reads the same.
double Tenth(float v) { return std::round(static_cast<double>(v) * 10) / 10; }

Json Rect(platform::Vector2 centre, platform::Vector2 size) {
    return Json{{"x", Tenth(centre.x)}, {"y", Tenth(centre.y)}, {"w", Tenth(size.x)}, {"h", Tenth(size.y)}};
}

// The report's boxes (the ones the player sees, in board order) with the box picture's place
// on the screen added to each.
Json Boxes(const Json& reported, const game::GamePlayController& play, const platform::Camera* camera) {
    Json boxes = Json::array();
    std::size_t i = 0;
    for (const auto& ref : play.GraphicController->Boxes) {
        if (!ref || !ref->gameObject().activeInHierarchy() || i >= reported.size()) continue;
        const auto& r = reported[i++];
        Json entry{{"pieces", r["pieces"]}, {"done", r["done"]}};
        const auto* sprite = ref->gameObject().GetComponent<platform::SpriteRenderer>();
        if (camera != nullptr && sprite != nullptr) {
            const platform::Vector3 p = ref->gameObject().position();
            const platform::Vector3 s = ref->gameObject().lossyScale();
            const float hw = sprite->sprite.size.x * s.x / 2, hh = sprite->sprite.size.y * s.y / 2;
            const platform::Vector3 low = camera->WorldToScreenPoint({p.x - hw, p.y - hh, p.z});
            const platform::Vector3 high = camera->WorldToScreenPoint({p.x + hw, p.y + hh, p.z});
            entry.update(Rect({(low.x + high.x) / 2, (low.y + high.y) / 2},
                              {std::abs(high.x - low.x), std::abs(high.y - low.y)}));
        }
        boxes.push_back(std::move(entry));
    }
    return boxes;
}

// A widget: its rectangle on the stage, its object's name, the name of the object that holds
// it (its panel), and its order.
Json Widget(platform::Engine& engine, const platform::CanvasRect& r, const platform::GameObject& o, int order) {
    const platform::Vector2 k = engine.ScreenPoint({1, 1});
    Json entry = Rect(engine.ScreenPoint(r.center), {r.size.x * k.x, r.size.y * k.y});
    entry["name"] = o.name();
    entry["parent"] = o.parent() != nullptr ? o.parent()->name() : "";
    entry["order"] = order;
    return entry;
}

// Every showing button (a panel's backing picture is one, with no handler) and every showing
// text, in the order the scene made them.
void Interface(Json& view, platform::Engine& engine) {
    Json buttons = Json::array();
    for (const platform::Button* b : engine.scene().FindObjectsOfType<platform::Button>()) {
        Json entry = Widget(engine, b->rect, b->gameObject(), b->order);
        const auto& bindings = b->onClick.bindings();
        entry["handler"] = bindings.empty() ? "" : bindings.front().name;
        buttons.push_back(std::move(entry));
    }
    view["buttons"] = std::move(buttons);
    Json texts = Json::array();
    for (const platform::Text* t : engine.scene().FindObjectsOfType<platform::Text>()) {
        if (t->text.empty()) continue;
        Json entry = Widget(engine, t->rect, t->gameObject(), t->order);
        entry["text"] = t->text;
        texts.push_back(std::move(entry));
    }
    view["texts"] = std::move(texts);
}
}  // namespace

platform::Json AccessView(platform::Engine& engine) {
    // The game's own fields come from the state report, without its held log and events.
    const Json report = game::StateReport(engine, game::ReportReads::Skip);
    Json view = Json::object();
    for (const char* key : {"level", "maxCols", "maxValueCols", "moves", "par", "stars", "hint",
                            "selected", "caption", "vibrate", "rewinds", "panels"})
        if (report.contains(key)) view[key] = report[key];
    if (report.contains("sound")) view["sound"] = report["sound"]["on"];
    if (!view.contains("selected")) view["selected"] = nullptr;
    Json skins = Json::array();
    for (const auto skin : game::Mimlet::skinList) skins.push_back(std::string(skin));
    view["skins"] = std::move(skins);
    game::GameController* gc = game::GameController::Ins.Get();
    if (gc != nullptr && gc->gamePlayController && report.contains("boxes"))
        view["boxes"] = Boxes(report["boxes"], *gc->gamePlayController, engine.mainCamera());
    Interface(view, engine);
    return view;
}

}  // namespace web
