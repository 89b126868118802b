// Every key the game keeps in the persistent store, with its default, in one place.
#pragma once

#include "platform/store/store.hpp"

namespace game::keys {

inline constexpr const char* Level = "Level";                 // int, 0; saved at once, only rises
inline constexpr const char* Rewind = "Rewind";               // int, 5; saved at once
inline constexpr const char* RemoveAds = "RemoveAds";         // bool, false
inline constexpr const char* IsSoundOn = "isSoundOn";         // bool, false
inline constexpr const char* CanVibrate = "canVibrate";       // bool, false
inline constexpr const char* DataCreatePlayer = "dataCreatePlayerObscured";  // JSON text, ""

inline constexpr int kDefaultRewinds = 5;

// How the store treats the keys: a level won is saved the moment it is written, and two games on
// one store never take each other's level back down.
inline void ApplySavingRules(platform::Store& store) {
    store.SaveAtOnce(Level);
    store.KeepHighest(Level);
}

}  // namespace game::keys
