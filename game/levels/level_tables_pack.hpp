// The authored level tables as one run of numbers, for a build that takes them ready-made
// instead of reading their CSV at start: the browser's, where the CSV reader and its type
// registry were a seventh of the engine's download.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/levels/level_tables.hpp"

namespace game {

// Both tables, row by row: the fixed levels' count, then each row's emptyBox, fillBox,
// totalBox, box count and every box as its length and colour ids; then the random levels'
// count and each row's four counts.
std::vector<std::int32_t> PackLevelTables(const LevelTables& tables);

// The tables back from PackLevelTables' numbers. Raises platform::RuntimeError naming the
// number where a run is short, has a negative count, or goes on past the last row.
LevelTables UnpackLevelTables(std::span<const std::int32_t> numbers);

}  // namespace game
