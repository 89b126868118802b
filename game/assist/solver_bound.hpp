// The solver's lower bound on the moves a board still needs: never more than the least number.
#pragma once

#include <array>

#include "game/assist/box_code.hpp"
#include "game/assist/solver.hpp"

namespace game::solving {

// Pieces of each colour code (1 to 15) on the boxes not done.
using ColourCounts = std::array<int, 16>;

// Each move carries one piece, so the bound counts the moves each piece cannot avoid. When
// every piece has to end in a done box, a colour of one box's worth ends in one box: one that
// holds the colour at its bottom now, or one that is emptied first. Under that choice a piece
// of the box's bottom run may stay; a piece of the colour above the run must leave, so that
// what lies between can be cleared, and come back: two moves; any other piece of it moves at
// least once. Each colour takes its cheapest box. A colour of several boxes' worth may keep
// its longest bottom runs, one for each box it fills, and moves every other piece. When the
// win needs fewer done boxes than the pieces could fill, each missing one still costs its
// completing drop.
//
// The bound is consistent too: under one choice of boxes a move changes the count of the
// moved piece alone, and by one at most, and a done box leaves the board with nothing counted
// for it; so no move lowers the bound by more than one.
class MoveBound {
public:
    // `need`: the done boxes still missing for the win; `pieces`: the pieces on the boxes not
    // done; both at the start of the search.
    MoveBound(int capacity, int need, int pieces);

    bool EveryPieceDone() const { return everyPieceDone_; }

    // The bound for the codes of the boxes not done, in any order; empty ones may be left out.
    int operator()(const Code* boxes, int n, const ColourCounts& counts) const;

private:
    int capacity_;
    int need_;
    int startPieces_;
    bool everyPieceDone_;
};

// The bound of a board as Solve starts it, its done boxes set aside: for the checks of the
// bound against the least moves. A board with no win left answers 0, as does one won already.
int LeastMovesBound(const Puzzle& puzzle);

}  // namespace game::solving
