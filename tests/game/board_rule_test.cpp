// The board's one move rule: what a tap does, a move, a done box and a win.
#include "game/board/board.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace game {

// Found by the failure messages through the type's own namespace.
void PrintTo(const TapOutcome& o, std::ostream* os) {
    *os << "action " << static_cast<int>(o.action) << ", refusal " << static_cast<int>(o.refusal);
}

namespace {

struct TapCase {
    // Also becomes the test's name in the suite below, so it must be unique and hold no spaces or
    // punctuation.
    const char* name;
    // Each box lists its colours from the bottom up; the last number is the piece a tap would
    // lift.
    std::vector<std::vector<int>> boxes;  // capacity 4
    // The index of the box whose top piece is in the air, or nullopt when nothing is lifted. The
    // piece is still listed in that box.
    std::optional<int> lifted;
    int tapped;
    TapOutcome outcome;
};

// Without this overload a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapOnBoard : public ::testing::TestWithParam<TapCase> {};

// The whole outcome is compared, so a refusal for the wrong reason fails as well as a wrong
// action.
TEST_P(TapOnBoard, SaysWhatATapDoes) {
    const TapCase& c = GetParam();
    EXPECT_EQ(TapOn(Board{c.boxes, 4, 1}, c.lifted, c.tapped), c.outcome);
}

// These three name only the action and leave the refusal at its default; Refused fills in both.
constexpr TapOutcome kIgnore{TapAction::Ignore};
constexpr TapOutcome kLift{TapAction::Lift};
constexpr TapOutcome kDrop{TapAction::Drop};
constexpr TapOutcome Refused(TapRefusal why) {
    return {TapAction::Refuse, why};
}

// The rows pin the order of the questions. With {1, 3} lifted from, {0, 3} takes the 3 because its
// top matches and two places are free; {1, 2, 0, 3} has the same top but four pieces, so it
// answers Full; {3, 1} holds a 3 only under a 1, so it answers OtherColour.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapOnBoard,
    ::testing::Values(
        TapCase{"NothingLiftedADoneBoxIgnores", {{2, 2, 2, 2}, {1}}, std::nullopt, 0, kIgnore},
        TapCase{"NothingLiftedAnEmptyBoxRefuses", {{1}, {}}, std::nullopt, 1,
                Refused(TapRefusal::EmptyBox)},
        TapCase{"NothingLiftedAFilledBoxLifts", {{1}, {}}, std::nullopt, 0, kLift},
        TapCase{"AFullBoxOfMixedColoursLifts", {{1, 2, 1, 2}}, std::nullopt, 0, kLift},
        // The lifted piece stays lifted: a done box takes no tap at all.
        TapCase{"LiftedADoneBoxIgnores", {{2, 2, 2, 2}, {2}}, 1, 0, kIgnore},
        TapCase{"AnyPieceGoesIntoAnEmptyBox", {{1, 3}, {}}, 0, 1, kDrop},
        TapCase{"TheSameTopColourWithRoomTakesTheDrop", {{1, 3}, {0, 3}}, 0, 1, kDrop},
        TapCase{"AFullBoxRefusesItsOwnTopColour", {{1, 3}, {1, 2, 0, 3}}, 0, 1,
                Refused(TapRefusal::Full)},
        TapCase{"TheLiftedPiecesOwnBoxRefuses", {{1, 3}, {}}, 0, 0, Refused(TapRefusal::SameBox)},
        // Full is asked before the same box.
        TapCase{"ItsOwnFullBoxRefusesAsFull", {{1, 2, 1, 2}}, 0, 0, Refused(TapRefusal::Full)},
        TapCase{"AnotherTopColourRefuses", {{1, 3}, {3, 1}}, 0, 1,
                Refused(TapRefusal::OtherColour)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardRule, AMoveIsALiftAndADropAndNeverLeavesTheBoard) {
    // Box 0 has a 1 on top, box 1 holds a single 1, box 2 is empty and box 3 is done, so each kind
    // of source and target is at hand.
    const Board board{{{0, 1}, {1}, {}, {2, 2, 2, 2}}, 4, 1};
    EXPECT_TRUE(CanMove(board, 0, 1));
    EXPECT_TRUE(CanMove(board, 1, 2));
    EXPECT_FALSE(CanMove(board, 0, 0)) << "its own box";
    EXPECT_FALSE(CanMove(board, 2, 0)) << "nothing to lift";
    EXPECT_FALSE(CanMove(board, 3, 2)) << "nothing is lifted from a done box";
    EXPECT_FALSE(CanMove(board, 1, 3)) << "nothing lands on one";
    // Each pair has one index just outside 0 to 3 and one inside, so both ends are checked on both
    // sides; the answer must be false, not a read past the boxes.
    for (const auto& [from, to] :
         {std::pair{-1, 1}, std::pair{0, -1}, std::pair{4, 1}, std::pair{0, 4}})
        EXPECT_FALSE(CanMove(board, from, to)) << from << " -> " << to;

    // Only the top piece travels: {0, 1} and {1} become {0} and {1, 1}. The capacity and the
    // target must come along unchanged, or later done and win tests on the new board would answer
    // differently.
    const Board after = AfterMove(board, {0, 1});
    EXPECT_EQ(after.boxes, (std::vector<std::vector<int>>{{0}, {1, 1}, {}, {2, 2, 2, 2}}));
    EXPECT_EQ(after.capacity, 4);
    EXPECT_EQ(after.boxesToComplete, 1);
}

TEST(BoardRule, ABoxIsDoneFullOfOneColourAndTheWinCountsDoneBoxesForEquality) {
    struct Done {
        std::vector<int> box;
        bool done;
    };
    // Three alike are one short of the capacity of 4, and {3, 3, 1, 3} is full but mixed; each
    // fails just one half of the rule. An empty box is not done either.
    for (const Done& c : {Done{{3, 3, 3, 3}, true}, Done{{3, 3, 3}, false},
                          Done{{3, 3, 1, 3}, false}, Done{{}, false}})
        EXPECT_EQ(IsDone(c.box, 4), c.done) << ::testing::PrintToString(c.box);
    EXPECT_TRUE(IsDone({5, 5}, 2)) << "the capacity decides";

    // Two boxes are done. The lone 3 does not stand in the way of the win, which compares only the
    // number of done boxes with the target.
    const std::vector<std::vector<int>> twoDone{{1, 1, 1, 1}, {2, 2, 2, 2}, {3}, {}};
    EXPECT_TRUE(Won(Board{twoDone, 4, 2}));
    EXPECT_FALSE(Won(Board{twoDone, 4, 3})) << "too few";
    EXPECT_FALSE(Won(Board{twoDone, 4, 1})) << "more than the target does not win";
}

}  // namespace
}  // namespace game
