// The shipped level tables, packed by the build (app/web/bake_levels.cpp) after every check
// the game's start makes; game::UnpackLevelTables reads them.
#pragma once

#include <cstdint>
#include <span>

namespace web {

std::span<const std::int32_t> BakedLevelTables();

}  // namespace web
