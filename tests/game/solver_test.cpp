// Tests of the optimal board solver: known answers, replays under the game's rules, limits.
#include "game/assist/solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/assist/solver_bound.hpp"
#include "support/reference_rules.hpp"

namespace game {
namespace {

using namespace reference;

// Every move legal, the win on the last move and not before it.
::testing::AssertionResult ReplaysToWin(const Puzzle& p, const std::vector<SolveMove>& moves) {
    Puzzle board = p;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const auto [from, to] = moves[i];
        if (!CanMove(board, from, to))
            return ::testing::AssertionFailure()
                   << "move " << i << " (" << from << " -> " << to << ") is not legal";
        board = AfterMove(board, {from, to});
        const bool won = WinsBy(board, {from, to});
        if (won != (i + 1 == moves.size()))
            return ::testing::AssertionFailure()
                   << (won ? "won early at move " : "not won after move ") << i;
    }
    if (moves.empty()) return ::testing::AssertionFailure() << "no moves";
    return ::testing::AssertionSuccess();
}

struct KnownCase {
    const char* name;
    Puzzle puzzle;
    int minMoves;  // -1: no solution
};

void PrintTo(const KnownCase& c, std::ostream* os) {
    *os << c.name;
}

class SolverKnown : public ::testing::TestWithParam<KnownCase> {};

TEST_P(SolverKnown, GivesTheLeastMovesOrProvesThereAreNone) {
    const auto& c = GetParam();
    const SolveResult r = Solve(c.puzzle);
    if (c.minMoves < 0) {
        EXPECT_EQ(r.solvability, Solvability::Unsolvable);
        EXPECT_EQ(r.minMoves, -1);
        EXPECT_TRUE(r.moves.empty());
        return;
    }
    ASSERT_EQ(r.solvability, Solvability::Solvable);
    EXPECT_EQ(r.minMoves, c.minMoves);
    EXPECT_EQ(r.moves.size(), static_cast<std::size_t>(c.minMoves));
    if (c.minMoves == 0) return;
    EXPECT_TRUE(ReplaysToWin(c.puzzle, r.moves));
    EXPECT_GE(r.statesExplored, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolverKnown,
    ::testing::Values(
        // One lone piece onto three of its colour; one done box wins.
        KnownCase{"Tutorial", {{{0}, {0, 0, 0}}, 4, 1}, 1},
        // A box done from the start counts: one drop completes the second and wins.
        KnownCase{"DoneAtStartCounts", {{{0, 0}, {1}, {1}}, 2, 2}, 1},
        // The same board with a target of one is won as it stands.
        KnownCase{"DoneAtStartIsTheTarget", {{{0, 0}, {1}, {1}}, 2, 1}, 0},
        // With two done at the start and a target of one, no later count can come back to one.
        KnownCase{"DoneAtStartPassesTarget", {{{0, 0}, {1, 1}, {}}, 2, 1}, -1},
        // Won as it stands: nothing to do.
        KnownCase{"AllDoneAtStart", {{{0, 0}, {1, 1}}, 2, 2}, 0},
        KnownCase{"NoLegalMove", {{{0, 1}, {1, 0}}, 2, 2}, -1},
        // Only the empty box lets anything move: park a 1, pair the 0s, pair the 1s.
        KnownCase{"NeedsTheEmptyBox", {{{0, 1}, {1, 0}, {}}, 2, 2}, 3},
        // A target below the colour count wins at the first completion.
        KnownCase{"FirstCompletionWins", {{{0, 1}, {1, 0}, {}}, 2, 1}, 2},
        // The matching top of a full box refuses the 0s: they have to gather in the empty box.
        KnownCase{"FullBoxRefusesItsColour", {{{1, 0}, {1, 0}, {}}, 2, 2}, 3},
        KnownCase{"TooFewPieces", {{{0, 0}, {0}}, 4, 1}, -1},
        // Two done boxes of two take every piece, and colour 1 has a single one.
        KnownCase{"ColourCountNotAMultiple", {{{0, 1}, {0}, {0}}, 2, 2}, -1},
        KnownCase{"NothingToComplete", {{{0, 1}, {}}, 2, 0}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Solver, WidestBoardsGiveTheLeastMoves) {
    // Ten colours in ten boxes with two empty ones, and with a third (the extra box): the
    // boards of the last levels. Their least moves were worked out once by a plain breadth-first
    // search over sorted boards.
    const Boxes filled = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 0, 1}, {2, 3, 4, 5}, {6, 7, 8, 9},
                          {1, 0, 3, 2}, {5, 4, 7, 6}, {9, 8, 1, 0}, {3, 2, 5, 4}, {7, 6, 9, 8}};
    for (const auto& [empties, least] : {std::pair{2, 39}, std::pair{3, 36}}) {
        Puzzle p{filled, 4, 10};
        p.boxes.resize(filled.size() + empties);
        const SolveResult r = Solve(p);
        SCOPED_TRACE(std::to_string(empties) + " empty boxes");
        ASSERT_EQ(r.solvability, Solvability::Solvable);
        EXPECT_EQ(r.minMoves, least);
        EXPECT_TRUE(ReplaysToWin(p, r.moves));
    }
}

// The solver's pruning (same-content boxes, one empty box, done boxes dropped from the state)
// and its bound must not change any answer of the plain search.
TEST(Solver, AgreesWithPlainBreadthFirstSearch) {
    std::mt19937 rng(20240611);
    int solvable = 0;
    int unsolvable = 0;
    for (int round = 0; round < 400; ++round) {
        const int capacity = 2 + static_cast<int>(rng() % 3);
        const int colours = 2 + static_cast<int>(rng() % 2);
        const int empties = static_cast<int>(rng() % 3);
        std::vector<int> pieces;
        for (int c = 0; c < colours; ++c) pieces.insert(pieces.end(), capacity, c);
        if (rng() % 4 == 0) pieces.pop_back();  // one short: only partial targets can win
        std::shuffle(pieces.begin(), pieces.end(), rng);

        Puzzle p;
        p.capacity = capacity;
        p.boxes.assign(colours + empties, {});
        // Uneven fills, so that partly filled boxes and boxes done at the start occur.
        for (int piece : pieces) {
            int b = static_cast<int>(rng() % p.boxes.size());
            while (static_cast<int>(p.boxes[b].size()) >= capacity)
                b = (b + 1) % static_cast<int>(p.boxes.size());
            p.boxes[b].push_back(piece);
        }
        p.boxesToComplete = 1 + static_cast<int>(rng() % colours);

        const int want = ReferenceMinMoves(p);
        const SolveResult r = Solve(p);
        SCOPED_TRACE("round " + std::to_string(round));
        if (want < 0) {
            ++unsolvable;
            EXPECT_EQ(r.solvability, Solvability::Unsolvable);
        } else {
            ++solvable;
            ASSERT_EQ(r.solvability, Solvability::Solvable);
            EXPECT_EQ(r.minMoves, want);
            if (want > 0) {
                EXPECT_TRUE(ReplaysToWin(p, r.moves));
            }
        }
    }
    // Both answers must be well represented for the comparison to mean anything.
    EXPECT_GT(solvable, 50);
    EXPECT_GT(unsolvable, 50);
}

// A random board of `colours` colours, the first of them `firstTimes` boxes' worth, spread
// unevenly over the boxes with `empties` boxes' room to spare. Mostly the target is every box's
// worth, as in the game; now and then fewer, and always fewer when a piece is left out.
Puzzle RandomBoard(std::mt19937& rng, int capacity, int colours, int firstTimes, int empties) {
    std::vector<int> pieces;
    for (int c = 0; c < colours; ++c)
        pieces.insert(pieces.end(), static_cast<std::size_t>(capacity * (c == 0 ? firstTimes : 1)),
                      c);
    const int boxesWorth = colours + firstTimes - 1;
    const bool onePieceShort = rng() % 5 == 0;
    if (onePieceShort) pieces.pop_back();
    std::shuffle(pieces.begin(), pieces.end(), rng);
    Puzzle p;
    p.capacity = capacity;
    p.boxes.assign(static_cast<std::size_t>(boxesWorth + empties), {});
    for (int piece : pieces) {
        auto b = static_cast<std::size_t>(rng() % p.boxes.size());
        while (static_cast<int>(p.boxes[b].size()) >= capacity) b = (b + 1) % p.boxes.size();
        p.boxes[b].push_back(piece);
    }
    p.boxesToComplete =
        onePieceShort || rng() % 4 == 0 ? 1 + static_cast<int>(rng() % boxesWorth) : boxesWorth;
    return p;
}

// A colour of two boxes' worth (as in the dealt rows where the filled boxes outnumber the
// colours) keeps two runs: the answers must stay the plain search's.
TEST(Solver, AgreesWithPlainBreadthFirstSearchWhenAColourFillsTwoBoxes) {
    std::mt19937 rng(20240612);
    int solvable = 0;
    for (int round = 0; round < 80; ++round) {
        const int capacity = 2 + static_cast<int>(rng() % 3);
        const Puzzle p = RandomBoard(rng, capacity, 2 + static_cast<int>(rng() % 2), 2,
                                     1 + static_cast<int>(rng() % 2));
        const int want = ReferenceMinMoves(p);
        const SolveResult r = Solve(p);
        SCOPED_TRACE("round " + std::to_string(round));
        if (want < 0) {
            EXPECT_EQ(r.solvability, Solvability::Unsolvable);
            continue;
        }
        ++solvable;
        ASSERT_EQ(r.solvability, Solvability::Solvable);
        EXPECT_EQ(r.minMoves, want);
        if (want > 0) {
            EXPECT_TRUE(ReplaysToWin(p, r.moves));
        }
    }
    EXPECT_GT(solvable, 40);
}

struct BoundCase {
    const char* name;
    Puzzle puzzle;
    int bound;
    int minMoves;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SolverBound : public ::testing::TestWithParam<BoundCase> {};

// Each part of the bound on a board where it matters, beside the least moves of the plain
// search: the bound is what the part says, and no more than the least moves.
TEST_P(SolverBound, CountsWhatNoSolutionAvoids) {
    const auto& c = GetParam();
    EXPECT_EQ(solving::LeastMovesBound(c.puzzle), c.bound);
    EXPECT_EQ(ReferenceMinMoves(c.puzzle), c.minMoves);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolverBound,
    ::testing::Values(
        // The runs of two 0s and two 1s stay; the 1 and the lone 0 move once.
        BoundCase{"PiecesOffTheLongestRunsMove", {{{0, 0, 1}, {1, 1}, {0}}, 3, 2}, 2, 2},
        // The top 0 of the first box has to make way for the 1 under it and come back, so
        // ending the 0s in that box costs them as much as a fresh box: three moves, and one
        // for that 1.
        BoundCase{"ItsColourAboveItsRunMovesTwice", {{{0, 1, 0}, {1, 1, 0}, {}}, 3, 2}, 4, 4},
        // The 0s have two boxes' worth: both runs of one may stay, the 1s all move.
        BoundCase{"AColourOfTwoBoxesKeepsTwoRuns", {{{0, 1}, {0, 1}, {0}, {0}}, 2, 3}, 4, 4},
        // The first done box wins: one completing drop is all the bound can tell.
        BoundCase{"APartialTargetCountsTheMissingDrops", {{{0, 1}, {1, 0}, {}}, 2, 1}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The search is optimal only while the bound never passes the least moves; it needs no
// reopening of expanded boards while no move lowers the bound by more than one.
TEST(SolverBound, NeverPassesTheLeastMovesAndFallsByOneAMoveAtMost) {
    std::mt19937 rng(20240613);
    int checked = 0;
    for (int round = 0; round < 200; ++round) {
        const int capacity = 2 + static_cast<int>(rng() % 3);
        const Puzzle p = RandomBoard(rng, capacity, 2 + static_cast<int>(rng() % 2),
                                     1 + static_cast<int>(rng() % 2), static_cast<int>(rng() % 3));
        SCOPED_TRACE("round " + std::to_string(round));
        const int bound = solving::LeastMovesBound(p);
        const int least = ReferenceMinMoves(p);
        if (least >= 0) {
            EXPECT_LE(bound, least);
            ++checked;
        }
        // One move on, the bound has fallen by one at most (a done box set aside included).
        for (int from = 0; from < static_cast<int>(p.boxes.size()); ++from)
            for (int to = 0; to < static_cast<int>(p.boxes.size()); ++to) {
                if (!CanMove(p, from, to)) continue;
                const Puzzle next = AfterMove(p, {from, to});
                if (WinsBy(next, {from, to})) continue;  // won
                EXPECT_GE(solving::LeastMovesBound(next), bound - 1) << from << " -> " << to;
            }
    }
    EXPECT_GT(checked, 100);
}

// A move bound only asks whether the board is won within it: the least moves when they are
// within it, Unknown for the bound when they are not, and never a win where there is none.
TEST(Solver, AMoveBoundAnswersOnlyWithinIt) {
    std::mt19937 rng(20240613);
    int within = 0, beyond = 0, lost = 0;
    for (int round = 0; round < 150; ++round) {
        const int capacity = 2 + static_cast<int>(rng() % 3);
        const Puzzle p = RandomBoard(rng, capacity, 2 + static_cast<int>(rng() % 2), 1,
                                     static_cast<int>(rng() % 3));
        const int want = ReferenceMinMoves(p);
        for (int bound = 0; bound <= std::max(want, 3) + 1; ++bound) {
            SolveLimits limits;
            limits.maxMoves = bound;
            const SolveResult r = Solve(p, limits);
            SCOPED_TRACE("round " + std::to_string(round) + ", bound " + std::to_string(bound));
            if (want >= 0 && want <= bound) {
                ++within;
                ASSERT_EQ(r.solvability, Solvability::Solvable);
                EXPECT_EQ(r.minMoves, want);
                if (want > 0) {
                    EXPECT_TRUE(ReplaysToWin(p, r.moves));
                }
            } else if (want >= 0) {
                ++beyond;
                EXPECT_EQ(r.solvability, Solvability::Unknown);
                EXPECT_EQ(r.cap, SolveCap::Moves);
            } else {
                ++lost;
                EXPECT_NE(r.solvability, Solvability::Solvable);
                if (r.solvability == Solvability::Unknown) {
                    EXPECT_EQ(r.cap, SolveCap::Moves);
                }
            }
        }
    }
    EXPECT_GT(within, 100);
    EXPECT_GT(beyond, 100);
    EXPECT_GT(lost, 20);
}

TEST(Solver, LimitsGiveUnknown) {
    const Puzzle p{{{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}, {}, {}}, 4, 3};
    ASSERT_EQ(Solve(p).solvability, Solvability::Solvable);

    SolveLimits fewStates;
    fewStates.maxStates = 3;
    const SolveResult byStates = Solve(p, fewStates);
    EXPECT_EQ(byStates.solvability, Solvability::Unknown);
    EXPECT_EQ(byStates.cap, SolveCap::States);
    EXPECT_EQ(byStates.minMoves, -1);
    EXPECT_TRUE(byStates.moves.empty());
    EXPECT_LE(byStates.statesStored, 3u);

    SolveLimits fewBytes;
    fewBytes.maxBytes = 1024;
    const SolveResult byBytes = Solve(p, fewBytes);
    EXPECT_EQ(byBytes.solvability, Solvability::Unknown);
    EXPECT_EQ(byBytes.cap, SolveCap::Memory);
    EXPECT_LE(byBytes.peakBytes, fewBytes.maxBytes);
}

// The last answer is recalled only where a new search would give it: the same board, a move
// bound the same, and state and byte bounds it stayed within; one bound short, the search
// would have stopped, so nothing is recalled.
TEST(Solver, RecallsTheLastAnswerOnlyWhereANewSearchWouldGiveIt) {
    const Puzzle p{{{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}, {}, {}}, 4, 3};
    const SolveResult first = Solve(p);
    ASSERT_EQ(first.solvability, Solvability::Solvable);
    ASSERT_GT(first.statesStored, 1u);
    struct Case {
        const char* name;
        Puzzle puzzle;
        SolveLimits limits;
        bool recalled;
    };
    Puzzle other = p;
    other.boxes[3] = {2};
    other.boxes[2].pop_back();
    Puzzle fewerToWin = p;
    fewerToWin.boxesToComplete = 2;
    const auto limits = [](std::size_t states, std::size_t bytes, int moves) {
        SolveLimits l;
        l.maxStates = states;
        l.maxBytes = bytes;
        l.maxMoves = moves;
        return l;
    };
    const int noBound = SolveLimits{}.maxMoves;
    const Case cases[] = {
        {"as solved", p, {}, true},
        {"just the states it stored", p, limits(first.statesStored, first.peakBytes, noBound),
         true},
        {"one state fewer", p, limits(first.statesStored - 1, first.peakBytes, noBound), false},
        {"one byte fewer", p, limits(first.statesStored, first.peakBytes - 1, noBound), false},
        {"a move bound", p, limits(first.statesStored, first.peakBytes, first.minMoves), false},
        {"another board", other, {}, false},
        {"another target", fewerToWin, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto recalled = RecallSolve(c.puzzle, c.limits);
        ASSERT_EQ(recalled.has_value(), c.recalled);
        if (!recalled) continue;
        EXPECT_EQ(recalled->minMoves, first.minMoves);
        EXPECT_EQ(recalled->moves, first.moves);
        EXPECT_EQ(recalled->statesStored, first.statesStored);
    }
    // Unknown is never recalled: a later search with more room may answer.
    SolveLimits fewStates;
    fewStates.maxStates = 3;
    ASSERT_EQ(Solve(p, fewStates).solvability, Solvability::Unknown);
    EXPECT_FALSE(RecallSolve(p, fewStates));
    EXPECT_FALSE(RecallSolve(p, {}));
}

TEST(Solver, RejectsBoardsOutsideItsBounds) {
    const Puzzle bad[] = {
        {{{0, 0, 0}}, 2, 1},                 // more pieces than the capacity
        {{{-1}}, 4, 1},                      // negative colour
        {{{kSolverMaxColour + 1}}, 4, 1},    // colour beyond four bits
        {{{0}}, 0, 1},                       // no capacity
        {{{0}}, 4, -1},                      // negative target
        {Boxes(kSolverMaxBoxes + 1), 4, 1},  // too many boxes
    };
    for (const auto& p : bad) EXPECT_THROW(Solve(p), std::invalid_argument);
}

}  // namespace
}  // namespace game
