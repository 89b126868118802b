// Optimal solver for sort-puzzle boards under the game's own move and win rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "game/board/board.hpp"

namespace game {

// One board to solve. The search keeps boards in a packed form of its own, which a test holds
// to the board's rule move for move.
using Puzzle = Board;

// Bounds of what the solver accepts; larger boards raise std::invalid_argument.
inline constexpr int kSolverMaxBoxes = 32;
inline constexpr int kSolverMaxCapacity = 15;
inline constexpr int kSolverMaxColour = 14;

// Raises std::invalid_argument for a board outside those bounds (a negative target, a box
// over its capacity, a colour id out of range); Solve checks every board with it.
void ValidatePuzzle(const Puzzle& puzzle);

// When a bound is reached the answer is Unknown rather than a guess. The byte count covers the
// solver's own tables (states with their parents, moves and bounds, the hash index, the open
// list). `maxMoves` is for a caller that only asks whether a board is won within so many
// moves: a board that needs more is Unknown, found out without solving it to the end.
struct SolveLimits {
    std::size_t maxStates = 20'000'000;
    std::size_t maxBytes = std::size_t{1} << 30;
    int maxMoves = std::numeric_limits<int>::max();
};

enum class Solvability { Solvable, Unsolvable, Unknown };

// Which bound made the answer Unknown.
enum class SolveCap { None, States, Memory, Moves };

// One move: lift the top piece of box `from`, drop it on box `to` (indices into Puzzle::boxes).
struct SolveMove {
    int from = 0;
    int to = 0;
    friend bool operator==(const SolveMove&, const SolveMove&) = default;
};

struct SolveResult {
    Solvability solvability = Solvability::Unknown;
    SolveCap cap = SolveCap::None;
    int minMoves = -1;  // -1 unless Solvable
    std::vector<SolveMove> moves;
    std::size_t statesExplored = 0;  // states whose moves were generated
    std::size_t statesStored = 0;    // distinct states seen
    std::size_t peakBytes = 0;
};

// The least number of moves that wins `puzzle`, with one such sequence; or a proof by
// exhaustion that no sequence wins; or Unknown when a limit of `limits` is hit first.
SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits = {});

// The answer of this thread's last Solve, when it was about this very board and a new search
// under `limits` would end just as it did (a finished answer that stayed within their state
// and byte bounds, under the same move bound); nothing otherwise. For a caller that may ask
// about the board just solved: the coach's first look at a level is the board its build has
// just proven.
std::optional<SolveResult> RecallSolve(const Puzzle& puzzle, const SolveLimits& limits);

}  // namespace game
