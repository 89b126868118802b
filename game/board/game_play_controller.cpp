// The play controller: selection, moves recorded, undo, the extra box, winning and replay.
#include "game/board/game_play_controller.hpp"

#include "game/board/box.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/persistence/saved_keys.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/ui/gui_manager.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/store.hpp"
#include "toolkit/extensions.hpp"

namespace game {
namespace {
constexpr float kLeg = 0.25f;
constexpr float kWinDelay = 2;
}  // namespace

bool GamePlayController::isWinning() const {
    int done = 0;
    for (const auto& box : GraphicController->Boxes)
        if (box->isDoneBox()) ++done;
    return done == maxCols;
}

bool GamePlayController::isCancelHandle() const {
    const Box& target = *selectedBox;
    const int n = target.Mimlets().Count();
    if (n == 0) return false;
    if (n >= maxValueCols) return true;
    if (selectedBox == currentBox) return true;
    return currentBox->Mimlets().Peek()->id != target.Mimlets().Peek()->id;
}

void GamePlayController::SaveLastMove() {
    movementSaveStack.Push(Movement(currentBox, selectedBox, selectedMimlet));
}

void GamePlayController::ResetPeeking() {
    isPeeking = false;
    selectedBox = nullptr;
    selectedMimlet = nullptr;
    currentBox = nullptr;
}

void GamePlayController::RewindPlay() {
    if (movementSaveStack.Empty()) return;
    if (currentBox) {
        currentBox->TurnOffEffectRight();
        selectedMimlet->PlayAnimation(anim::Fall);
    }
    const Movement m = movementSaveStack.Pop();
    selectedMimlet = m.targetBox->Mimlets().Peek();
    currentBox = m.targetBox;
    selectedBox = m.currentBox;
    isPeeking = true;
    m.mimlet->MoveToTop(kLeg, kLeg);
    m.targetBox->moveItem(*m.targetBox, *m.currentBox, *m.mimlet);
    isPeeking = false;
    currentBox = nullptr;
    selectedBox = nullptr;
    selectedMimlet = nullptr;
    GameManager& gm = platform::Deref(GameManager::Instance());
    gm.numberRewinds(gm.numberRewinds() - 1);
    platform::Deref(GUIManager::Instance()).SetDefaultGUI();
}

void GamePlayController::AddOneBox() {
    GameManager& gm = platform::Deref(GameManager::Instance());
    if (gm.currentLevel == 0 || gm.isAddBox) return;
    gm.isAddBox = true;
    DataController->AddOneBox();
}

void GamePlayController::Winning() {
    if (!isWinning()) return;
    ResetAndUpdateGameManager();
    platform::Engine& e = engine();
    toolkit::Extensions::StartDelayMethod(this, kWinDelay, [&e] { e.pool().DespawnAll(); });
    if (isGetToDestinationLevel())
        toolkit::Extensions::StartDelayMethod(this, kWinDelay, [] {
            platform::Deref(RatingReviewManager::Instance()).EnableRatingReviewPanel();
        });
    else
        toolkit::Extensions::StartDelayMethod(this, kWinDelay, [] {
            platform::Deref(GUIManager::Instance()).ActivatingWinningCanvas();
        });
}

void GamePlayController::ResetAndUpdateGameManager() {
    GameManager& gm = platform::Deref(GameManager::Instance());
    gm.currentLevel = gm.currentLevel + 1;
    gm.isAddBox = false;
    GUIManager& gui = platform::Deref(GUIManager::Instance());
    gui.PlayWinningSound();
    gui.videoGO->SetActive(false);
    engine().store().SetInt(keys::Level, gm.currentLevel);
    movementSaveStack.Clear();
}

bool GamePlayController::isGetToDestinationLevel() const {
    const int level = platform::Deref(GameManager::Instance()).currentLevel;
    return level == 5 || level % 15 == 0;
}

void GamePlayController::NextLevel() {
    if (platform::Deref(GameManager::Instance()).currentLevel != 1)
        platform::Deref(GUIManager::Instance()).WatchVideo1();
    DataController->LoadMap();
}

void GamePlayController::Replay() {
    SetDefault();
    platform::Deref(GameManager::Instance()).isAddBox = false;
    platform::Deref(GUIManager::Instance()).SetDefaultGUI();
    platform::Engine& e = engine();
    toolkit::Extensions::StartDelayMethod(this, 0, [&e] { e.pool().DespawnAll(); });
    toolkit::Extensions::StartDelayMethod(this, 0, [this] { DataController->LoadMap(); });
}

void GamePlayController::SetDefault() {
    isPeeking = false;
    GraphicController->SetDefaultAnimation();
    movementSaveStack.Clear();
}

}  // namespace game
