// The HUD: caption, rewind counter, panels, the sound and vibration switches and every button.
#pragma once

#include <optional>
#include <vector>

#include "game/ui/star_reveal.hpp"
#include "platform/audio/audio.hpp"
#include "platform/ui/ui.hpp"
#include "toolkit/singleton_mono_dont_destroy.hpp"

namespace game {

class GUIManager
    : public platform::CopyableComponent<GUIManager, toolkit::SingletonMonoDontDestroy<GUIManager>> {
public:
    MIMLET_COMPONENT_NAME(GUIManager)

    platform::Ref<platform::GameObject> gamePlayPanel;
    platform::Ref<platform::GameObject> menuPanel;
    platform::Ref<platform::GameObject> winningCanvasPanel;
    platform::Ref<platform::GameObject> videoGO;
    platform::Ref<platform::GameObject> priceGO;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Text> rewindText;
    platform::Ref<platform::AudioSource> sound;
    std::vector<platform::AudioClip> soundList;
    std::vector<platform::Ref<platform::AudioSource>> allSound;
    platform::Ref<platform::Image> soundImg;
    std::vector<platform::Sprite> soundImgSprite;
    platform::Ref<platform::Image> vibrateImg;
    std::vector<platform::Sprite> vibrateImgSprite;
    bool isSoundTurnOn = true;
    bool canVibrate = true;
    // The moves made, under the caption; the banner shown when the board cannot be won any more;
    // the winning panel's line of moves and par and its three stars.
    platform::Ref<platform::Text> movesText;
    platform::Ref<platform::GameObject> stuckBanner;
    // In the banner: its message when only a rewind or a replay helps, its message and button
    // when the extra box would make the board winnable, and its rewind button's count.
    platform::Ref<platform::GameObject> stuckNoWayOut;
    platform::Ref<platform::GameObject> stuckExtraBoxWay;
    platform::Ref<platform::GameObject> stuckAddBox;
    platform::Ref<platform::Text> stuckRewindText;
    // What the banner hides while it shows: the bottom row of buttons under it.
    std::vector<platform::Ref<platform::GameObject>> underStuckBanner;
    platform::Ref<platform::Text> resultText;
    std::vector<platform::Ref<platform::Image>> resultStars;
    platform::Sprite starOn;
    platform::Sprite starOff;
    // Lights the stars one after another as the winning panel opens.
    platform::Ref<StarReveal> starReveal;

    // Button handlers; most begin with the click sound.
    void SetDefaultGUI();
    void ActivatingMenu();
    void HideMenu();
    void EnableWatchingVideo();
    void WatchVideo1();
    void WatchVideo2();
    void WatchVideo3();
    void AddOneBox();
    void Replay();
    void Rewind();
    void Shopping();
    void RemoveAds();
    void GivenGift();
    void TurnOnOffSound();
    void TurnOnOffVibrate();
    void ActivatingWinningCanvas();
    void EndWinningCanvas();
    void NextLevel();
    // One optimal next move, shown on the board.
    void Hint();
    // Fills the winning panel: "12 moves · par 10" and `stars` of its three stars.
    void ShowResult(int moves, std::optional<int> par, int stars);
    // The banner of a board that cannot be won as it stands: shown or not, and whether it
    // offers the extra box (which would make the board winnable) or only a rewind or a replay.
    void ShowStuckBanner(bool shown, bool offerExtraBox);

    // The five effects, each one shot on `sound`; silence comes from the switch's volumes.
    void PlayClickBoxSound();
    void PlayFallingSound();
    void PlaySolveSound();
    void PlayWinningSound();
    void PlayWrongPick();
    // One vibration half a second of game time later, if vibration is on now.
    void Vibrating();

    void RemapReferences(const platform::ReferenceMap& map) override {
        map.All(gamePlayPanel, menuPanel, winningCanvasPanel, videoGO, priceGO, levelText,
                rewindText, sound, allSound, soundImg, vibrateImg, movesText, stuckBanner,
                stuckNoWayOut, stuckExtraBoxWay, stuckAddBox, stuckRewindText,
                underStuckBanner, resultText, resultStars, starReveal);
    }

private:
    bool isEnbleToRewind() const;
    void Play(std::size_t index);
    void ApplySoundState();
    void ApplyVibrateState();
};

}  // namespace game
