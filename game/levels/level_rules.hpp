// The rules every level table keeps: one set for the game's start check and for levelcheck.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_sheet.hpp"
#include "game/levels/level_tables.hpp"

namespace game {

inline constexpr int kFirstLevelRows = 30;
inline constexpr int kRandomLevelRows = 20;
inline constexpr int kMaxBoxes = 12;

// Reads both tables from their texts (named `firstName` and `randomName` in faults) and checks
// every rule for box capacity `capacity`: what the level builder trusts and what makes a level
// playable (a move is left to make, level 0 is the tutorial the hand expects) are errors. Cells
// are taken as the CSV reader reads them; what it reads that may not be what the designer meant
// (a count that is not a whole number, a box that starts done) is a warning. Every fault is
// returned, one per rule and cell; `out`, when given, receives each table that could be read,
// faults or not.
std::vector<LevelTableFault> CheckLevelTables(std::string_view firstText,
                                              const std::string& firstName,
                                              std::string_view randomText,
                                              const std::string& randomName, int capacity,
                                              LevelTables* out = nullptr);

// The same for one table.
std::vector<LevelTableFault> CheckFirstLevels(std::string_view text, const std::string& name,
                                              int capacity,
                                              Brelt::CsvTools::Tutorials::FirstLevels* out);
std::vector<LevelTableFault> CheckRandomLevels(std::string_view text, const std::string& name,
                                               int capacity,
                                               Brelt::CsvTools::Tutorials::RandomLevels* out);

}  // namespace game
