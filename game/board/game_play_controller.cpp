// The play controller: selection, moves recorded, undo, the extra box, winning and replay.
#include "game/board/game_play_controller.hpp"

#include "game/assist/board_analysis.hpp"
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
    Board board{{}, maxValueCols, maxCols};
    for (const auto& box : GraphicController->Boxes) board.boxes.push_back(ColoursOf(*box));
    return Won(board);
}

bool GamePlayController::isCancelHandle() const {
    const Box& target = *selectedBox;
    // A done box takes no drop: it is full.
    return TapOnBox(target, &*currentBox, maxValueCols).action != TapAction::Drop;
}

void GamePlayController::SaveLastMove() {
    movementSaveStack.Push(Movement(currentBox, selectedBox, selectedMimlet));
    ++movesMade;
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
    if (!CanAddOneBox()) return;
    platform::Deref(GameManager::Instance()).isAddBox = true;
    DataController->AddOneBox();
}

bool GamePlayController::CanAddOneBox() const {
    const GameManager& gm = platform::Deref(GameManager::Instance());
    if (gm.currentLevel == 0 || gm.isAddBox) return false;
    // Between a win's clearing and the next build (the rating panel closes a frame before the
    // winning panel opens) there is no board to add to: a box spawned then would outlive the
    // next build, off the board list but still taking pieces.
    return BoardShowing();
}

void GamePlayController::Winning() {
    if (!isWinning()) return;
    levelWonPending = true;
    lastStars = StarsFor(movesMade, DataController->par);
    platform::Deref(GUIManager::Instance()).ShowResult(movesMade, DataController->par, lastStars);
    ResetAndUpdateGameManager();
    toolkit::Extensions::StartDelayMethod(this, kWinDelay, [this] { DespawnBoard(); });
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
    gm.currentLevel = gm.currentLevel < kLastLevel ? gm.currentLevel + 1 : kLastLevel;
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
    levelWonPending = false;
    if (platform::Deref(GameManager::Instance()).currentLevel != 1)
        platform::Deref(GUIManager::Instance()).WatchVideo1();
    DataController->LoadMap();
}

void GamePlayController::Replay() {
    SetDefault();
    platform::Deref(GameManager::Instance()).isAddBox = false;
    platform::Deref(GUIManager::Instance()).SetDefaultGUI();
    toolkit::Extensions::StartDelayMethod(this, 0, [this] { DespawnBoard(); });
    toolkit::Extensions::StartDelayMethod(this, 0, [this] { DataController->LoadMap(); });
}

bool GamePlayController::BoardShowing() const {
    for (const auto& box : GraphicController->Boxes)
        if (box && box->gameObject().activeInHierarchy()) return true;
    return false;
}

void GamePlayController::DespawnBoard() {
    engine().pool().DespawnAll();
    // The pool hands these very pieces and boxes to the next deal: a move or a lift kept past
    // this point would move a piece of the new board by the old one's books. A replay made
    // during a win's two seconds, or a tap between a replay and its new deal, both end here.
    movementSaveStack.Clear();
    ResetPeeking();
    lastRefused.box = nullptr;
}

void GamePlayController::SetDefault() {
    isPeeking = false;
    GraphicController->SetDefaultAnimation();
    movementSaveStack.Clear();
}

}  // namespace game
