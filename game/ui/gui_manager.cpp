// The HUD.
#include "game/ui/gui_manager.hpp"

#include <string>

#include "game/flow/game_manager.hpp"

namespace game {

void GUIManager::SetDefaultGUI() {
    GameManager& gm = platform::Deref(GameManager::Instance());
    levelText->text = "Level " + std::to_string(gm.currentLevel + 1);
    rewindText->text = std::to_string(gm.numberRewinds());
    ApplySoundState();
    ApplyVibrateState();
    if (gm.numberRewinds() == 0) EnableWatchingVideo();
}

void GUIManager::EnableWatchingVideo() { videoGO->SetActive(true); }

void GUIManager::ApplySoundState() {
    soundImg->sprite = soundImgSprite.at(isSoundTurnOn ? 1 : 0);
    for (const auto& source : allSound) source->volume = isSoundTurnOn ? 1.0f : 0.0f;
}

void GUIManager::ApplyVibrateState() { vibrateImg->sprite = vibrateImgSprite.at(canVibrate ? 1 : 0); }

}  // namespace game
