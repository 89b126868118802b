// What the solver says about the board as it stands: can it still be won, in how many moves,
// and which move gets there.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "game/assist/solver.hpp"
#include "game/board/board.hpp"

namespace game {

class Box;

struct BoardAnalysis {
    // Empty while the solver could not tell within its budget.
    std::optional<bool> winnable;
    // The least moves that still win, when winnable.
    std::optional<int> movesLeft;
    // An optimal next move, when winnable with at least one move left.
    std::optional<BoardMove> best;
};

// The solver's bound on one look at the board while playing; boards in play are solved in far
// fewer states, and one that needs more is left unknown rather than holding up a frame.
inline constexpr std::size_t kAnalysisStates = 300'000;

// The board as the solver reads it, one entry per box in board order.
Puzzle PuzzleOfBoard(const std::vector<const Box*>& boxes, int capacity, int toComplete);

BoardAnalysis Analyse(const Puzzle& board, std::size_t maxStates = kAnalysisStates);

// An optimal move that lifts from `from`, when there is one: after it the least moves left are
// `movesLeft` − 1.
std::optional<BoardMove> OptimalMoveFrom(const Puzzle& board, int from, int movesLeft,
                                         std::size_t maxStates = kAnalysisStates);

// The winning panel's stars: 3 at par or better, 2 up to half as many moves again (rounded up),
// else 1. Without a par every win has 3.
int StarsFor(int moves, std::optional<int> par);

}  // namespace game
