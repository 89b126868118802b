// The game's state as one JSON object.
#include "game/scene/state_report.hpp"

#include <cmath>

#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/art.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "toolkit/game_helper.hpp"

namespace game {
namespace {
using platform::Json;

// World coordinates are floats; five decimals say all they hold without the noise of widening.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; }

Json Boxes(const GamePlayController& play) {
    Json boxes = Json::array();
    for (const auto& ref : play.GraphicController->Boxes) {
        if (!ref) continue;
        const Box& box = *ref;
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

platform::Json StateReport(platform::Engine& engine) {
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
    }
    state["isAddBox"] = gm != nullptr && gm->isAddBox;
    state["isTutorialLevel"] = gc != nullptr && gc->isTutorialLevel;
    Json log = Json::array();
    for (const auto& entry : platform::Log::Take())
        log.push_back(Json{{"kind", platform::ToString(entry.kind)}, {"text", entry.text}});
    state["log"] = log;
    state["time"] = engine.time().time;
    return state;
}

std::optional<platform::Vector2> BoxScreenPoint(platform::Engine& engine, int i) {
    GameController* gc = GameController::Ins.Get();
    platform::Camera* camera = engine.mainCamera();
    if (gc == nullptr || camera == nullptr || !gc->gamePlayController) return std::nullopt;
    const auto& boxes = gc->gamePlayController->GraphicController->Boxes;
    if (i < 0 || i >= static_cast<int>(boxes.size()) || !boxes[static_cast<std::size_t>(i)])
        return std::nullopt;
    const platform::Vector3 s =
        camera->WorldToScreenPoint(boxes[static_cast<std::size_t>(i)]->gameObject().position());
    return platform::Vector2{s.x, s.y};
}

}  // namespace game
