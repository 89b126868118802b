// Keyboard focus moved between things on the screen by the rows they stand in: one rule for
// every front end, so that the arrows go the same way in the browser and on the desktop.
#pragma once

#include <vector>

#include "platform/core/math.hpp"

namespace platform {

enum class Step { Left, Right, Up, Down };

// Points this close in height stand in one row: far less than a box's height or a panel
// button's, far more than a placement's rounding.
float RowTolerance(float screenHeight);

// The indices of `points` (screen pixels, y up) row by row, the top row first and each row from
// left to right. A row holds the points whose heights are within `tolerance` of its highest.
std::vector<std::vector<int>> Rows(const std::vector<Vector2>& points, float tolerance);

// Where one step from point `from` lands. Left and right go through the points in reading
// order: past the end of a row to the start of the next, and back; they stop at the first and
// the last point, so that the two keys alone reach every point. Up and down go to the nearest
// point across in the row above or below (the left one of two as near) and stop at the top and
// bottom rows. An index outside `points` starts at the first; no points give -1.
int StepByRows(const std::vector<Vector2>& points, int from, Step step, float tolerance);

// Every index once, in reading order: the rows' indices one after another.
std::vector<int> ReadingOrder(const std::vector<Vector2>& points, float tolerance);

}  // namespace platform
