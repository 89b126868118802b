// The game as the page's accessible mirror reads it.
#include "app/web/web_view.hpp"

#include <cmath>

#include "game/assist/play_coach.hpp"
#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/persistence/saved_keys.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/ui/gui_manager.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "platform/draw/camera.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/ui.hpp"

namespace web {
namespace {
using platform::Json;

// A tenth of a pixel: steadier than the float, so that an unchanged screen reads the same.
double Tenth(float v) { return std::round(static_cast<double>(v) * 10) / 10; }

bool Active(const platform::Ref<platform::GameObject>& o) { return o && o->activeSelf(); }

Json Rect(platform::Vector2 centre, platform::Vector2 size) {
    return Json{{"x", Tenth(centre.x)}, {"y", Tenth(centre.y)}, {"w", Tenth(size.x)}, {"h", Tenth(size.y)}};
}

// The boxes the player sees, in board order, as the state report lists them, with the box
// picture's place on the screen.
Json Boxes(const game::GamePlayController& play, const platform::Camera* camera) {
    Json boxes = Json::array();
    for (const auto& ref : play.GraphicController->Boxes) {
        if (!ref || !ref->gameObject().activeInHierarchy()) continue;
        const game::Box& box = *ref;
        Json pieces = Json::array();
        for (const auto& piece : box.Mimlets().BottomUp()) pieces.push_back(piece ? piece->id : -1);
        Json entry{{"pieces", pieces}, {"done", box.playController() ? box.isDoneBox() : false}};
        const auto* sprite = box.gameObject().GetComponent<platform::SpriteRenderer>();
        if (camera != nullptr && sprite != nullptr) {
            const platform::Vector3 p = box.gameObject().position();
            const platform::Vector3 s = box.gameObject().lossyScale();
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
    Json view = Json::object();
    game::GameManager* gm = game::GameManager::ExistingInstance();
    game::GameController* gc = game::GameController::Ins.Get();
    game::GamePlayController* play = gc != nullptr ? gc->gamePlayController.Get() : nullptr;
    game::GUIManager* gui = game::GUIManager::ExistingInstance();
    game::RatingReviewManager* rating = game::RatingReviewManager::ExistingInstance();
    view["level"] = gm != nullptr ? Json(gm->currentLevel) : Json(nullptr);
    Json skins = Json::array();
    for (const auto skin : game::Mimlet::skinList) skins.push_back(std::string(skin));
    view["skins"] = std::move(skins);
    Json selected = nullptr;
    if (play != nullptr) {
        view["maxCols"] = play->maxCols;
        view["maxValueCols"] = play->maxValueCols;
        view["boxes"] = Boxes(*play, engine.mainCamera());
        view["moves"] = play->movesMade;
        view["par"] = play->DataController->par ? Json(*play->DataController->par) : Json(nullptr);
        view["stars"] = play->lastStars;
        const game::PlayCoach* coach = play->coach.Get();
        const auto hint = coach != nullptr ? coach->hint() : std::nullopt;
        view["hint"] = hint ? Json{{"from", hint->from}, {"to", hint->to}} : Json(nullptr);
        const auto& boxes = play->GraphicController->Boxes;
        if (play->currentBox)
            for (std::size_t b = 0; b < boxes.size(); ++b)
                if (boxes[b] == play->currentBox) selected = static_cast<int>(b);
    }
    view["selected"] = selected;
    if (gui != nullptr) {
        view["caption"] = gui->levelText ? gui->levelText->text : "";
        view["sound"] = gui->isSoundTurnOn;
        view["vibrate"] = gui->canVibrate;
    }
    if (gm != nullptr) view["rewinds"] = engine.store().GetInt(game::keys::Rewind, game::keys::kDefaultRewinds);
    view["panels"] = Json{{"menu", gui != nullptr && Active(gui->menuPanel)},
                          {"winning", gui != nullptr && Active(gui->winningCanvasPanel)},
                          {"video", gui != nullptr && Active(gui->videoGO)},
                          {"rating", rating != nullptr && Active(rating->ratingReviewPanel)},
                          {"sorry", rating != nullptr && Active(rating->sorryReviewPanel)},
                          {"stuck", gui != nullptr && Active(gui->stuckBanner)}};
    Interface(view, engine);
    return view;
}

}  // namespace web
