// Names of the game's pictures and sound clips, in one place.
#pragma once

#include <array>

namespace game::art {

// Names the skeleton's figure, not a sprite; one figure serves every colour, since the skin makes
// the difference.
inline constexpr const char* Figure = "mimlet";
inline constexpr const char* Box = "box";
// Drawn one sorting step behind the box and 1.2 times as wide (2.16 against 1.8), so it shows
// around the edges.
inline constexpr const char* BoxHighlight = "box_highlight";
// The scene sizes the lid by 150/220, about 2.2 wide by 1.5 high; a picture of other proportions
// needs that factor changed too.
inline constexpr const char* BoxLid = "box_lid";
inline constexpr const char* Particles = "particles";
// Played by the box's ClipAnimation; it is neither a picture nor an entry of SoundClips.
inline constexpr const char* WrongClip = "wrong_shake";
inline constexpr const char* Hand = "hand";
// Comes first in the scene's backgroundList and is the background shown until another is chosen.
inline constexpr const char* BackgroundOneRow = "background_one_row";
inline constexpr const char* BackgroundTwoRows = "background_two_rows";
// Shared by the bottom row and the stuck banner, as are the replay and extra box pictures.
inline constexpr const char* ButtonRewind = "button_rewind";
inline constexpr const char* ButtonReplay = "button_replay";
inline constexpr const char* ButtonAddBox = "button_add_box";
inline constexpr const char* ButtonMenu = "button_menu";
inline constexpr const char* ButtonVideo = "button_video";
// Also the continue button of the sorry panel.
inline constexpr const char* ButtonNext = "button_next";
inline constexpr const char* ButtonShop = "button_shop";
inline constexpr const char* ButtonRemoveAds = "button_remove_ads";
inline constexpr const char* ButtonGift = "button_gift";
inline constexpr const char* ButtonClose = "button_close";
inline constexpr const char* ButtonRate = "button_rate";
inline constexpr const char* ButtonDecline = "button_decline";
inline constexpr const char* ButtonPrivacy = "button_privacy";
inline constexpr const char* ButtonAccept = "button_accept";
inline constexpr const char* ButtonCancel = "button_cancel";
inline constexpr const char* PanelMenu = "panel_menu";
inline constexpr const char* PanelRating = "panel_rating";
inline constexpr const char* PanelSorry = "panel_sorry";
inline constexpr const char* PanelConsent = "panel_consent";
inline constexpr const char* PanelWinning = "panel_winning";
// The interface's sprite lists hold the off picture at index 0 and the on picture at 1, the
// reverse of the order here.
inline constexpr const char* SoundOn = "icon_sound_on";
inline constexpr const char* SoundOff = "icon_sound_off";
inline constexpr const char* VibrateOn = "icon_vibrate_on";
inline constexpr const char* VibrateOff = "icon_vibrate_off";
inline constexpr const char* ButtonHint = "button_hint";
inline constexpr const char* HintRing = "hint_ring";
inline constexpr const char* HintMarker = "hint_marker";
inline constexpr const char* PanelStuck = "panel_stuck";
// The winning panel's three stars start with the off picture, and StarReveal is handed both.
inline constexpr const char* StarOn = "star_on";
inline constexpr const char* StarOff = "star_off";

// By index: 0 is never played; then click, falling, solve, winning, wrong pick.
inline constexpr std::array<const char*, 6> SoundClips = {"silence", "click", "falling",
                                                          "solve", "winning", "wrong_pick"};

}  // namespace game::art
