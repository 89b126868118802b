// The scene's entry: the startup sequence and the tutorial hand.
#include "game/flow/game_controller.hpp"

#include <string>

#include "game/board/game_play_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/persistence/player_record.hpp"
#include "game/persistence/saved_keys.hpp"
#include "game/ui/gui_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/run_statics.hpp"
#include "platform/store/store.hpp"

namespace game {

platform::Ref<GameController> GameController::Ins;

namespace {
const bool kInsResetsPerRun = [] {
    platform::RunStatics::Register([] { GameController::Ins = nullptr; });
    return true;
}();
}  // namespace

namespace {
// A saved level out of range (a store edited by hand, or written by a broken build) would give
// an empty board or an overflowing caption: the game starts on the nearest level it can play.
int SavedLevel(const platform::Store& store) {
    const int saved = store.GetInt(keys::Level, 0);
    if (saved < 0) {
        platform::Log::Warning("Level: the saved level " + std::to_string(saved) +
                               " is below 0; starting on the first level");
        return 0;
    }
    if (saved > kLastLevel) {
        platform::Log::Warning("Level: the saved level " + std::to_string(saved) +
                               " is past the last one; starting on the last level");
        return kLastLevel;
    }
    return saved;
}
}  // namespace

void GameController::Awake() { Ins = platform::Ref<GameController>(this); }

void GameController::Start() {
    platform::Store& store = engine().store();
    keys::ApplySavingRules(store);
    GameManager& gm = platform::Deref(GameManager::Instance());
    gm.currentLevel = SavedLevel(store);
    gm.isRemoveAds = store.GetBool(keys::RemoveAds, false);
    // Without this every pause would save the template's record over the player's own.
    LoadStoredPlayerRecord(gm);
    // Every start on the first level switches sound and vibration on, whatever was chosen.
    if (gm.currentLevel == 0) {
        isTutorialLevel = true;
        store.SetBool(keys::IsSoundOn, true);
        store.SetBool(keys::CanVibrate, true);
    }
    GUIManager& gui = platform::Deref(GUIManager::Instance());
    gui.isSoundTurnOn = store.GetBool(keys::IsSoundOn, false);
    gui.canVibrate = store.GetBool(keys::CanVibrate, false);
    platform::Log::Info(gui.isSoundTurnOn ? "True" : "False");
    gamePlayController->DataController->LoadMap();
    platform::Deref(GUIManager::Instance()).SetDefaultGUI();
}

void GameController::Update() {
    if (isTutorialLevel && tutorialHand) MoveHand();
}

void GameController::MoveHand() {
    platform::GameObject& hand = *tutorialHand;
    const float dt = engine().time().deltaTime;
    if (resetTime > 0) {
        hand.SetPosition(hand.position() + platform::Vector3{-0.5f * dt, 0.5f * dt, 0});
        resetTime -= dt;
    } else {
        hand.SetPosition(currentPos);
        resetTime = 1;
    }
}

void GameController::SetupTutorial() { currentPos = posList.at(0)->position(); }
void GameController::SetHandToSelectedBox() { currentPos = posList.at(1)->position(); }
void GameController::SetHandToCurrentBox() { currentPos = posList.at(0)->position(); }

void GameController::RemoveTutorialHand() {
    if (!tutorialHand) return;
    platform::GameObject* overlay = tutorialHand->parent();
    engine().scene().Destroy(overlay != nullptr ? *overlay : *tutorialHand);
}

}  // namespace game
