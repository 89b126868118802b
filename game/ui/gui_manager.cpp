// The HUD: its refresh, the button handlers, the sound effects and vibration.
#include "game/ui/gui_manager.hpp"

#include <string>

#include "game/assist/play_coach.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/persistence/saved_keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/store.hpp"
#include "toolkit/extensions.hpp"

namespace game {
namespace {
// Indices of the effects in soundList; 0 is never played.
enum SoundIndex : std::size_t { kClick = 1, kFalling = 2, kSolve = 3, kWinning = 4, kWrongPick = 5 };
constexpr float kVibrationDelay = 0.5f;

GamePlayController& ScenePlay() { return *GameController::Ins->gamePlayController; }
GameManager& Manager() { return platform::Deref(GameManager::Instance()); }

// A won level is over, though its board shows for two seconds more and the panels follow: a
// replay then would deal the next level only for the win's clearing to take it away, moves and
// all, and an extra box would be spent on a board that is about to go, not on the next level.
bool LevelOver() { return ScenePlay().LevelWonPending(); }
}  // namespace

void GUIManager::SetDefaultGUI() {
    GameManager& gm = Manager();
    levelText->text = "Level " + std::to_string(gm.currentLevel + 1);
    rewindText->text = std::to_string(gm.numberRewinds());
    if (stuckRewindText) stuckRewindText->text = rewindText->text;
    ApplySoundState();
    ApplyVibrateState();
    if (gm.numberRewinds() == 0) EnableWatchingVideo();
}

void GUIManager::ActivatingMenu() {
    PlayClickBoxSound();
    menuPanel->SetActive(true);
}

void GUIManager::HideMenu() { menuPanel->SetActive(false); }

void GUIManager::EnableWatchingVideo() { videoGO->SetActive(true); }

// The reward hooks grant their reward directly: no advertisement is ever shown.
void GUIManager::WatchVideo1() { (void)Manager(); }

void GUIManager::WatchVideo2() {
    Manager().numberRewinds(keys::kDefaultRewinds);
    SetDefaultGUI();
    videoGO->SetActive(false);
}

void GUIManager::WatchVideo3() {
    PlayClickBoxSound();
    if (!Manager().isAddBox) AddOneBox();
}

void GUIManager::AddOneBox() {
    if (LevelOver()) return;
    ScenePlay().AddOneBox();
}

void GUIManager::Replay() {
    PlayClickBoxSound();
    if (LevelOver()) return;
    videoGO->SetActive(false);
    ScenePlay().Replay();
}

bool GUIManager::isEnbleToRewind() const { return Manager().numberRewinds() > 0; }

void GUIManager::Rewind() {
    PlayClickBoxSound();
    if (LevelOver()) return;
    if (isEnbleToRewind()) {
        GamePlayController& play = ScenePlay();
        if (play.movementSaveStack.Count() >= 1) play.RewindPlay();
    } else if (Manager().numberRewinds() == 0) {
        EnableWatchingVideo();
        WatchVideo2();
    }
}

void GUIManager::Shopping() { PlayClickBoxSound(); }
void GUIManager::RemoveAds() { PlayClickBoxSound(); }
void GUIManager::GivenGift() { PlayClickBoxSound(); }

void GUIManager::TurnOnOffSound() {
    PlayClickBoxSound();
    soundImg->sprite = soundImgSprite.at(isSoundTurnOn ? 0 : 1);
    for (const auto& source : allSound) source->volume = isSoundTurnOn ? 0.0f : 1.0f;
    isSoundTurnOn = !isSoundTurnOn;
    engine().store().SetBool(keys::IsSoundOn, isSoundTurnOn);
}

void GUIManager::TurnOnOffVibrate() {
    PlayClickBoxSound();
    vibrateImg->sprite = vibrateImgSprite.at(canVibrate ? 0 : 1);
    canVibrate = !canVibrate;
    engine().store().SetBool(keys::CanVibrate, canVibrate);
}

void GUIManager::ActivatingWinningCanvas() {
    winningCanvasPanel->SetActive(true);
    if (starReveal) starReveal->Begin(engine().device().PrefersReducedMotion());
}
void GUIManager::EndWinningCanvas() { winningCanvasPanel->SetActive(false); }

void GUIManager::NextLevel() {
    PlayClickBoxSound();
    SetDefaultGUI();
    EndWinningCanvas();
    ScenePlay().NextLevel();
}

void GUIManager::Hint() {
    PlayClickBoxSound();
    GamePlayController& play = ScenePlay();
    if (play.coach) play.coach->ShowHint();
}

void GUIManager::ShowResult(int moves, std::optional<int> par, int stars) {
    if (resultText) {
        resultText->text = std::to_string(moves) + (moves == 1 ? " move" : " moves");
        if (par) resultText->text += " \xC2\xB7 par " + std::to_string(*par);
    }
    for (std::size_t i = 0; i < resultStars.size(); ++i)
        if (resultStars[i]) resultStars[i]->sprite = static_cast<int>(i) < stars ? starOn : starOff;
}

void GUIManager::ShowStuckBanner(bool shown, bool offerExtraBox) {
    if (!stuckBanner) return;
    if (stuckBanner->activeSelf() != shown) {
        stuckBanner->SetActive(shown);
        for (const auto& o : underStuckBanner)
            if (o) o->SetActive(!shown);
    }
    if (stuckNoWayOut) stuckNoWayOut->SetActive(!offerExtraBox);
    if (stuckExtraBoxWay) stuckExtraBoxWay->SetActive(offerExtraBox);
    if (stuckAddBox) stuckAddBox->SetActive(offerExtraBox);
}

void GUIManager::Play(std::size_t index) { sound->PlayOneShot(soundList.at(index)); }
void GUIManager::PlayClickBoxSound() { Play(kClick); }
void GUIManager::PlayFallingSound() { Play(kFalling); }
void GUIManager::PlaySolveSound() { Play(kSolve); }
void GUIManager::PlayWinningSound() { Play(kWinning); }
void GUIManager::PlayWrongPick() { Play(kWrongPick); }

void GUIManager::Vibrating() {
    // The switch is read now: turning vibration off meanwhile does not cancel this pulse.
    if (!canVibrate) return;
    platform::Engine& e = engine();
    toolkit::Extensions::StartDelayMethod(this, kVibrationDelay, [&e] { e.Vibrate(); });
}

void GUIManager::ApplySoundState() {
    soundImg->sprite = soundImgSprite.at(isSoundTurnOn ? 1 : 0);
    for (const auto& source : allSound) source->volume = isSoundTurnOn ? 1.0f : 0.0f;
}

void GUIManager::ApplyVibrateState() { vibrateImg->sprite = vibrateImgSprite.at(canVibrate ? 1 : 0); }

}  // namespace game
