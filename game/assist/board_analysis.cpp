// The solver's answers about a board in play.
#include "game/assist/board_analysis.hpp"

#include "game/board/box.hpp"

namespace game {

Puzzle PuzzleOfBoard(const std::vector<const Box*>& boxes, int capacity, int toComplete) {
    Puzzle p;
    p.capacity = capacity;
    p.boxesToComplete = toComplete;
    for (const Box* box : boxes) p.boxes.push_back(ColoursOf(*box));
    return p;
}

BoardAnalysis Analyse(const Puzzle& board, std::size_t maxStates) {
    SolveLimits limits;
    limits.maxStates = maxStates;
    std::optional<SolveResult> recalled = RecallSolve(board, limits);
    const SolveResult r = recalled ? std::move(*recalled) : Solve(board, limits);
    BoardAnalysis a;
    if (r.solvability == Solvability::Unknown) return a;
    a.winnable = r.solvability == Solvability::Solvable;
    if (!*a.winnable) return a;
    a.movesLeft = r.minMoves;
    if (!r.moves.empty()) a.best = BoardMove{r.moves.front().from, r.moves.front().to};
    return a;
}

std::optional<BoardMove> OptimalMoveFrom(const Puzzle& board, int from, int movesLeft,
                                         std::size_t maxStates) {
    if (movesLeft <= 0) return std::nullopt;
    for (int to = 0; to < static_cast<int>(board.boxes.size()); ++to) {
        if (!CanMove(board, from, to)) continue;
        const BoardMove move{from, to};
        // The last move wins at once: the solver sees a won board as needing no move. No drop
        // leaves fewer than movesLeft − 1, so each is only asked whether it leaves that many:
        // a drop that leaves more is given up as soon as the search passes movesLeft − 1,
        // instead of being solved to the end (or proven lost, which costs the most).
        SolveLimits limits;
        limits.maxStates = maxStates;
        limits.maxMoves = movesLeft - 1;
        const SolveResult after = Solve(AfterMove(board, move), limits);
        if (after.solvability == Solvability::Solvable && after.minMoves == movesLeft - 1)
            return move;
    }
    return std::nullopt;
}

int StarsFor(int moves, std::optional<int> par) {
    if (!par) return 3;
    if (moves <= *par) return 3;
    if (moves <= (3 * *par + 1) / 2) return 2;
    return 1;
}

}  // namespace game
