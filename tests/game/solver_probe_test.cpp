// The solver's packed moves, held to the board's rule on many random boards: the search's
// successors and the replay's trials are exactly the rule's legal moves.
#include "game/assist/solver_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/board/board.hpp"

namespace game {
namespace {

using Boxes = std::vector<std::vector<int>>;

constexpr int kCapacity = 4;

// 2 to 14 boxes of capacity 4, from few colours so that tops often match: some empty, some
// done, some twins of a box before them (the search folds equal boxes together), the rest
// partly sorted, each piece as often as not the colour of the one under it.
Board RandomBoard(std::mt19937& rng) {
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Board board;
    board.capacity = kCapacity;
    const int boxes = 2 + pick(13);
    const int colours = 1 + pick(std::min(boxes, 10));
    for (int b = 0; b < boxes; ++b) {
        const int kind = pick(10);
        std::vector<int> box;
        if (kind == 0 || kind == 1) {
            // empty
        } else if (kind == 2) {
            box.assign(kCapacity, pick(colours));
        } else if (kind == 3 && b > 0) {
            box = board.boxes[static_cast<std::size_t>(pick(b))];
        } else {
            const int length = 1 + pick(kCapacity);
            for (int s = 0; s < length; ++s)
                box.push_back(s > 0 && pick(2) == 0 ? box.back() : pick(colours));
        }
        board.boxes.push_back(std::move(box));
    }
    board.boxesToComplete = pick(boxes + 1);
    return board;
}

// A state as the search keeps it: the boxes not done, in one order.
Boxes Canonical(Boxes boxes) {
    std::erase_if(boxes, [](const auto& box) { return IsDone(box, kCapacity); });
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

std::string Shown(const Board& board) {
    std::string s;
    for (const auto& box : board.boxes) {
        s += '/';
        for (int id : box) s += std::to_string(id);
    }
    return s + " (" + std::to_string(board.boxesToComplete) + " to complete)";
}

TEST(SolverProbe, TheSearchAndTheReplayMakeExactlyTheRulesMoves) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kBoards = 4'000;
#else
    constexpr int kBoards = 20'000;
#endif
    std::mt19937 rng(20261225);
    long moves = 0, completing = 0, intoEmpty = 0, giveTheBoardBack = 0, withTwins = 0;
    for (int round = 0; round < kBoards; ++round) {
        const Board board = RandomBoard(rng);
        SCOPED_TRACE(Shown(board));
        const int n = static_cast<int>(board.boxes.size());
        const Boxes itself = Canonical(board.boxes);

        std::vector<solving::ReplayStep> ruled;
        std::set<Boxes> ruledStates;
        for (int from = 0; from < n; ++from)
            for (int to = 0; to < n; ++to) {
                if (!CanMove(board, from, to)) continue;
                const Board after = AfterMove(board, {from, to});
                ruled.push_back({{from, to}, after.boxes});
                ruledStates.insert(Canonical(after.boxes));
                completing += IsDone(after.boxes[static_cast<std::size_t>(to)], kCapacity);
                intoEmpty += board.boxes[static_cast<std::size_t>(to)].empty();
                giveTheBoardBack += Canonical(after.boxes) == itself;
            }
        moves += static_cast<long>(ruled.size());
        withTwins +=
            std::set<std::vector<int>>(itself.begin(), itself.end()).size() < itself.size();

        // The replay tries every legal move on the board's own indices, in board order.
        const std::vector<solving::ReplayStep> replayed = solving::ReplayMoves(board);
        ASSERT_EQ(replayed.size(), ruled.size());
        for (std::size_t k = 0; k < ruled.size(); ++k) {
            ASSERT_EQ(replayed[k].move, ruled[k].move) << "trial " << k;
            ASSERT_EQ(replayed[k].after, ruled[k].after) << "trial " << k;
        }

        // The search reaches the same states, but may leave out the board itself.
        std::set<Boxes> searched;
        for (const Boxes& state : solving::SearchSuccessors(board))
            searched.insert(Canonical(state));
        for (const Boxes& state : searched)
            ASSERT_TRUE(ruledStates.count(state)) << "the search makes a move the rule refuses";
        ruledStates.erase(itself);
        searched.erase(itself);
        ASSERT_EQ(searched, ruledStates) << "the search misses a move the rule allows";
    }
    RecordProperty("boards", kBoards);
    RecordProperty("moves", std::to_string(moves));
    // The cases where the search's shortcuts apply must all be well represented.
    EXPECT_GT(moves, 10 * kBoards);
    EXPECT_GT(completing, kBoards / 4);
    EXPECT_GT(intoEmpty, kBoards);
    EXPECT_GT(giveTheBoardBack, kBoards / 4);
    EXPECT_GT(withTwins, kBoards / 4);
}

}  // namespace
}  // namespace game
