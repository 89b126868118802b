// The keyboard's focus on the board, moved by the boxes' places on the screen.
#pragma once

#include "platform/core/engine.hpp"
#include "platform/ui/focus_rows.hpp"

namespace game {

// The box (counted from 0 in board order) that one step from box `from` reaches; -1 with no
// boxes, and the first box when `from` is none of them.
int StepBoxFocus(platform::Engine& engine, int from, platform::Step step);

}  // namespace game
