// For tests: the moves the solver's packed search and its replay make, to hold to the board's rule.
#pragma once

#include <vector>

#include "game/assist/solver.hpp"

namespace game::solving {

// The boards the search makes from `board` in one move, each as the search keeps a state: the
// boxes that are not done, in an order of its own. The search leaves out a move that gives a
// state it has just made, or the board itself (a lone piece into an empty box).
std::vector<std::vector<std::vector<int>>> SearchSuccessors(const Board& board);

// One move the replay tries, on the board's own box indices, and the boxes after it.
struct ReplayStep {
    SolveMove move;
    std::vector<std::vector<int>> after;
};

// Every move the replay tries from `board`, in the order it tries them.
std::vector<ReplayStep> ReplayMoves(const Board& board);

}  // namespace game::solving
