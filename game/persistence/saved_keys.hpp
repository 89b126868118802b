// Every key the game keeps in the persistent store, with its default, in one place.
#pragma once

namespace game::keys {

inline constexpr const char* Level = "Level";                 // int, 0
inline constexpr const char* Rewind = "Rewind";               // int, 5; saved at once
inline constexpr const char* RemoveAds = "RemoveAds";         // bool, false
inline constexpr const char* IsSoundOn = "isSoundOn";         // bool, false
inline constexpr const char* CanVibrate = "canVibrate";       // bool, false
inline constexpr const char* DataCreatePlayer = "dataCreatePlayerObscured";  // JSON text, ""

inline constexpr int kDefaultRewinds = 5;

}  // namespace game::keys
