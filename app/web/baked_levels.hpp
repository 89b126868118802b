// The shipped level tables, packed by the build (app/web/bake_levels.cpp) after every check
// the game's start makes; game::UnpackLevelTables reads them.
#pragma once

#include <cstdint>
#include <span>

namespace web {

std::span<const std::int32_t> BakedLevelTables();

// The warnings of that check (file, row, column and rule, one each), which the game's start
// writes to its log as the start on the CSV text would.
std::span<const char* const> BakedLevelWarnings();

}  // namespace web
