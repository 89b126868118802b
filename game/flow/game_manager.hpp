// The persistent manager of the run: level number, flags, level tables and the player record.
#pragma once

#include <limits>

#include "game/levels/level_tables.hpp"
#include "toolkit/ledger/data_create_player.hpp"
#include "toolkit/singleton_mono_dont_destroy.hpp"

namespace game {

// The highest level index: its caption, "Level " and the index plus one, still fits the
// integer the level is saved as. Winning it keeps the player there, on the rule levels.
inline constexpr int kLastLevel = std::numeric_limits<int>::max() - 1;

class GameManager
    : public platform::CopyableComponent<GameManager, toolkit::SingletonMonoDontDestroy<GameManager>> {
public:
    MIMLET_COMPONENT_NAME(GameManager)

    toolkit::DataCreatePlayer dataCreatePlayer;
    bool isRemoveAds = false;
    bool isTest = false;
    int currentLevel = 0;
    Brelt::CsvTools::Tutorials::FirstLevels firstLevels;
    Brelt::CsvTools::Tutorials::RandomLevels randomLevels;
    bool isAddBox = false;

    // Rewinds left: lives only in the store ("Rewind", 5 when never saved); a set saves at once.
    int numberRewinds() const;
    void numberRewinds(int value);

    bool IsEditor() const { return false; }

    // The record's JSON under its key, then the whole store saved.
    void SaveDataCreatePlayer();
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;
};

}  // namespace game
