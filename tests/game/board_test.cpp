// The board model: filling boxes, the done test and the win test.
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;
using testing_support::TablesWithFirstRows;

// The table lists a box from the top down while pieces() reads from the bottom up, so 2~2~5~5
// comes back as 5, 5, 2, 2.
TEST_F(GameFixture, SetUpPutsTheFirstPushedIdOnTopAndPlacesPiecesInSlots) {
    // Row 1: box 0 is read from the table top piece first: 2, 2, 5.
    StartAtLevel(1, TablesWithFirstRows({"0,2,2,0,0~0~0,,", "1,2,3,2~2~5~5,5~5~2~2,,"}));
    EXPECT_EQ(pieces(0), (std::vector<int>{5, 5, 2, 2}));
    game::Box& b = box(0);
    const auto& stack = b.Mimlets();
    EXPECT_EQ(stack.Peek()->id, 2) << "the table's first id is the one the player lifts";
    // Piece k from the bottom belongs to slot k: it is a child of that slot and stands exactly on
    // it. Its skin is picked by its id, and its lift point is the box's own top point.
    for (int k = 0; k < stack.Count(); ++k) {
        const game::Mimlet& m = *stack.BottomUp()[static_cast<std::size_t>(k)];
        EXPECT_EQ(m.gameObject().parent(), b.Targets()[static_cast<std::size_t>(k)].Get());
        EXPECT_EQ(m.gameObject().position(), b.Targets()[static_cast<std::size_t>(k)]->position());
        EXPECT_EQ(m.Toptarget(), b.TopBox()->position());
        EXPECT_EQ(m.figure().skin(), game::Mimlet::skinList[static_cast<std::size_t>(m.id)]);
    }
    // The row has three boxes but fills two, so the last one stays empty.
    EXPECT_TRUE(pieces(2).empty());
}

TEST_F(GameFixture, SetUpWithMoreIdsThanSlotsIsAnOutOfRangeError) {
    Start();
    // One more than the four slots of a box.
    platform::Stack<int> five;
    for (int i = 0; i < 5; ++i) five.Push(1);
    EXPECT_THROW(box(0).SetUp(five), std::out_of_range);
}

TEST_F(GameFixture, TheDoneTestNeedsAFullBoxOfOneColour) {
    Start();
    struct Case {
        std::vector<int> ids;
        bool done;
    };
    // The same four boxes as in the board rule's test, here asked of the scene's Box, so that both
    // give the same answer.
    const std::vector<Case> cases = {
        {{3, 3, 3, 3}, true}, {{3, 3, 3}, false}, {{3, 3, 1, 3}, false}, {{}, false}};
    for (const auto& c : cases) {
        platform::Stack<int> s;
        for (int id : c.ids) s.Push(id);
        // The same box is filled again for each case, so the loop relies on SetUp replacing what
        // the box held before.
        box(0).SetUp(s);
        EXPECT_EQ(box(0).isDoneBox(), c.done) << ::testing::PrintToString(c.ids);
    }
}

TEST_F(GameFixture, TheWinTestCountsDoneBoxesForEquality) {
    Start();  // level 0: maxCols is 1
    // Pushes the ids in the given order and hands them to box i; the order does not matter to the
    // done test.
    auto fill = [&](int i, std::vector<int> ids) {
        platform::Stack<int> s;
        for (int id : ids) s.Push(id);
        box(i).SetUp(s);
    };
    fill(0, {0, 0, 0, 0});
    // A half-filled, mixed box beside the done one: one done box equals the target of 1. Filling
    // it with four 1s below makes two, which no longer equals it.
    fill(1, {1, 0});
    EXPECT_TRUE(play().isWinning());
    fill(1, {1, 1, 1, 1});
    EXPECT_FALSE(play().isWinning()) << "two done boxes do not win a one-box level";
}

TEST(GamePlayControllerTest, ANewControllerHasFourColoursAndAnEmptyHistory) {
    // Built on its own with no scene or level, so these are the values the controller has before a
    // level is loaded.
    game::GamePlayController c;
    EXPECT_EQ(c.numberColors, 4);
    EXPECT_EQ(c.movementSaveStack.Count(), 0);
    EXPECT_FALSE(c.IsPeeking());
}

}  // namespace
