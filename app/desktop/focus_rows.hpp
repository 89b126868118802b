// Keyboard focus moved between things on the screen by the rows they stand in.
#pragma once

#include <vector>

#include "platform/core/math.hpp"

namespace desktop {

enum class Step { Left, Right, Up, Down };

// The indices of `points` (screen pixels, y up) row by row, the top row first and each row from
// left to right. A row holds the points whose heights are within `tolerance` of its highest.
std::vector<std::vector<int>> Rows(const std::vector<platform::Vector2>& points, float tolerance);

// Where one step from point `from` lands: left and right stay in the row and stop at its ends;
// up and down go to the nearest point across in the row above or below (the left one of two
// as near) and stop at the top and bottom rows. An index outside `points` starts at the first.
int StepByRows(const std::vector<platform::Vector2>& points, int from, Step step, float tolerance);

// Every index once, in reading order: the rows' indices one after another.
std::vector<int> ReadingOrder(const std::vector<platform::Vector2>& points, float tolerance);

}  // namespace desktop
