// The game's state as one JSON object.
#include "game/scene/state_report.hpp"

#include <cmath>
#include <vector>

#include "game/assist/play_coach.hpp"
#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/persistence/saved_keys.hpp"
#include "game/scene/art.hpp"
#include "game/ui/gui_manager.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "platform/store/store.hpp"
#include "platform/draw/camera.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/ui.hpp"
#include "toolkit/game_helper.hpp"

namespace game {
namespace {
using platform::Json;

// World coordinates are floats; five decimals say all they hold without the noise of widening.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; }

// The boxes on the screen, in board order. A cleared board's boxes stay on the list until the
// next build, back in the pool and out of sight: none of them is the player's.
std::vector<const Box*> BoxesOnBoard(const GamePlayController& play) {
    std::vector<const Box*> on;
    for (const auto& ref : play.GraphicController->Boxes)
        if (ref && ref->gameObject().activeInHierarchy()) on.push_back(ref.Get());
    return on;
}

Json Boxes(const GamePlayController& play) {
    Json boxes = Json::array();
    for (const Box* on : BoxesOnBoard(play)) {
        const Box& box = *on;
        Json pieces = Json::array();
        for (const auto& piece : box.Mimlets().BottomUp()) pieces.push_back(piece ? piece->id : -1);
        const platform::Vector3 p = box.gameObject().position();
        bool done = false;
        if (box.playController()) done = box.isDoneBox();
        boxes.push_back(Json{{"pieces", pieces}, {"x", Rounded(p.x)}, {"y", Rounded(p.y)}, {"z", Rounded(p.z)}, {"done", done}});
    }
    return boxes;
}
}  // namespace

namespace {
bool Active(const platform::Ref<platform::GameObject>& o) { return o && o->activeSelf(); }

// Where a traced effect happened: the box and slot of the piece (or box) it played on.
std::pair<int, int> BoxAndSlot(const GamePlayController* play, const platform::TraceEvent& e) {
    if (play == nullptr) return {-1, -1};
    const auto& boxes = play->GraphicController->Boxes;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b]) continue;
        const platform::GameObject* boxObject = &boxes[b]->gameObject();
        for (std::size_t k = 0; k < e.lineage.size(); ++k) {
            if (e.lineage[k].Raw() != boxObject) continue;
            int slot = -1;
            if (k >= 1) {
                const auto& targets = boxes[b]->Targets();
                for (std::size_t s = 0; s < targets.size(); ++s)
                    if (targets[s].Raw() == e.lineage[k - 1].Raw()) slot = static_cast<int>(s);
            }
            return {static_cast<int>(b), slot};
        }
    }
    return {-1, -1};
}

template <class Events>
Json EventsJson(const Events& held, const GamePlayController* play, const GUIManager* gui) {
    Json events = Json::array();
    for (const auto& e : held) {
        Json j;
        switch (e.kind) {
            case platform::TraceKind::Sound: {
                int index = -1;
                if (gui != nullptr)
                    for (std::size_t i = 0; i < gui->soundList.size(); ++i)
                        if (gui->soundList[i].name == e.name) index = static_cast<int>(i);
                j = Json{{"type", "sound"}, {"index", index}, {"volume", e.volume}};
                break;
            }
            case platform::TraceKind::Vibration: j = Json{{"type", "vibrate"}}; break;
            case platform::TraceKind::OpenAddress: j = Json{{"type", "open"}, {"address", e.name}}; break;
            case platform::TraceKind::Animation: {
                const auto [b, slot] = BoxAndSlot(play, e);
                j = Json{{"type", "animation"}, {"box", b}, {"slot", slot}, {"name", e.name}};
                break;
            }
            case platform::TraceKind::Particles: {
                j = Json{{"type", "particles"}, {"box", BoxAndSlot(play, e).first}};
                break;
            }
            case platform::TraceKind::Clip: {
                j = Json{{"type", "wrong"}, {"box", BoxAndSlot(play, e).first}};
                break;
            }
        }
        j["time"] = std::round(e.time * 1e6) / 1e6;
        events.push_back(std::move(j));
    }
    return events;
}

Json Events(platform::Engine& engine, const GamePlayController* play, const GUIManager* gui,
            ReportReads reads) {
    if (reads == ReportReads::Peek) return EventsJson(engine.trace().Held(), play, gui);
    return EventsJson(engine.trace().Take(), play, gui);
}

void AddInterface(Json& state, platform::Engine& engine, const GamePlayController* play,
                  ReportReads reads) {
    GUIManager* gui = GUIManager::ExistingInstance();
    RatingReviewManager* rating = RatingReviewManager::ExistingInstance();
    GameManager* gm = GameManager::ExistingInstance();
    GameController* gc = GameController::Ins.Get();
    if (gui != nullptr) {
        state["caption"] = gui->levelText ? gui->levelText->text : "";
        state["rewindText"] = gui->rewindText ? gui->rewindText->text : "";
        Json volumes = Json::array();
        for (const auto& s : gui->allSound) volumes.push_back(s ? s->volume : 0.0f);
        state["sound"] = Json{{"on", gui->isSoundTurnOn}, {"volumes", volumes}};
        state["vibrate"] = gui->canVibrate;
        state["icons"] = Json{{"sound", gui->soundImg ? gui->soundImg->sprite.name : ""},
                              {"vibrate", gui->vibrateImg ? gui->vibrateImg->sprite.name : ""}};
    }
    if (gm != nullptr) state["rewinds"] = engine.store().GetInt(keys::Rewind, keys::kDefaultRewinds);
    state["panels"] = Json{{"menu", gui != nullptr && Active(gui->menuPanel)},
                           {"winning", gui != nullptr && Active(gui->winningCanvasPanel)},
                           {"video", gui != nullptr && Active(gui->videoGO)},
                           {"rating", rating != nullptr && Active(rating->ratingReviewPanel)},
                           {"sorry", rating != nullptr && Active(rating->sorryReviewPanel)},
                           {"stuck", gui != nullptr && Active(gui->stuckBanner)}};
    if (gc != nullptr && gc->tutorialHand) {
        const platform::Vector3 p = gc->tutorialHand->position();
        state["hand"] = Json{{"exists", true}, {"x", Rounded(p.x)}, {"y", Rounded(p.y)}};
    } else {
        state["hand"] = Json{{"exists", false}};
    }
    Json selected = nullptr;
    if (play != nullptr && play->currentBox) {
        const auto& boxes = play->GraphicController->Boxes;
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b] == play->currentBox) selected = static_cast<int>(b);
    }
    state["selected"] = selected;
    if (reads != ReportReads::Skip) state["events"] = Events(engine, play, gui, reads);
}
}  // namespace

platform::Json StateReport(platform::Engine& engine, ReportReads reads) {
    Json state = Json::object();
    GameManager* gm = GameManager::ExistingInstance();
    GameController* gc = GameController::Ins.Get();
    GamePlayController* play = gc != nullptr ? gc->gamePlayController.Get() : nullptr;
    state["level"] = gm != nullptr ? Json(gm->currentLevel) : Json(nullptr);
    if (play != nullptr) {
        state["numberCols"] = play->numberCols;
        state["maxCols"] = play->maxCols;
        state["maxValueCols"] = play->maxValueCols;
        state["numberColors"] = play->numberColors;
        state["numberRows"] = play->numberRows;
        state["maxBoxPerRow"] = play->maxBoxPerRow;
        state["boxes"] = Boxes(*play);
        const GraphicController& g = *play->GraphicController;
        state["background"] = g.background && !g.backgroundList.empty() &&
                                      g.background->sprite == g.backgroundList.back()
                                  ? 1
                                  : 0;
        if (engine.mainCamera() != nullptr) {
            const BoardEdges e = DataController::Edges();
            state["edges"] = Json{{"L", Rounded(e.L)}, {"W", Rounded(e.W)}, {"Z", Rounded(e.Z)}};
        }
        state["anchors"] = Json{{"posRow1", Rounded(g.posRow1->position().y)},
                                {"posRow1_2", Rounded(g.posRow1_2->position().y)},
                                {"posRow2_2", Rounded(g.posRow2_2->position().y)}};
        state["history"] = play->movementSaveStack.Count();
        state["isPeeking"] = play->IsPeeking();
        state["randomList"] = play->DataController->randomList;
        const DataController& data = *play->DataController;
        state["moves"] = play->movesMade;
        state["par"] = data.par ? Json(*data.par) : Json(nullptr);
        state["stars"] = play->lastStars;
        state["redeals"] = data.redeals;
        const PlayCoach* coach = play->coach.Get();
        const auto hint = coach != nullptr ? coach->hint() : std::nullopt;
        state["hint"] = hint ? Json{{"from", hint->from}, {"to", hint->to}} : Json(nullptr);
        const auto winnable = coach != nullptr ? coach->winnable() : std::nullopt;
        state["winnable"] = winnable ? Json(*winnable) : Json(nullptr);
    }
    state["isAddBox"] = gm != nullptr && gm->isAddBox;
    AddInterface(state, engine, play, reads);
    state["isTutorialLevel"] = gc != nullptr && gc->isTutorialLevel;
    if (reads != ReportReads::Skip) {
        Json log = Json::array();
        const auto entries = reads == ReportReads::Peek ? platform::Log::Entries() : platform::Log::Take();
        for (const auto& entry : entries)
            log.push_back(Json{{"kind", platform::ToString(entry.kind)}, {"text", entry.text}});
        state["log"] = log;
    }
    state["time"] = engine.time().time;
    return state;
}

std::optional<platform::Vector2> BoxScreenPoint(platform::Engine& engine, int i) {
    GameController* gc = GameController::Ins.Get();
    platform::Camera* camera = engine.mainCamera();
    if (gc == nullptr || camera == nullptr || !gc->gamePlayController) return std::nullopt;
    const auto boxes = BoxesOnBoard(*gc->gamePlayController);
    if (i < 0 || i >= static_cast<int>(boxes.size())) return std::nullopt;
    const platform::Vector3 s =
        camera->WorldToScreenPoint(boxes[static_cast<std::size_t>(i)]->gameObject().position());
    return platform::Vector2{s.x, s.y};
}

std::optional<platform::Vector2> ButtonScreenPoint(platform::Engine& engine, std::string_view handlerName) {
    const platform::Button* target = nullptr;
    for (const platform::Button* b : engine.scene().FindObjectsOfType<platform::Button>())
        if (b->onClick.IsBoundTo(handlerName) || b->gameObject().name() == handlerName)
            if (target == nullptr || b->order > target->order) target = b;
    if (target == nullptr) return std::nullopt;
    return engine.ScreenPoint(target->rect.center);
}

}  // namespace game
