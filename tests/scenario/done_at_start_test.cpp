// A fixed level with a box that starts done, as the tables may now hold it: the box stays done,
// counts towards the win, and the level is won in its par.
#include "game/assist/play_coach.hpp"
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;
using testing_support::TablesWithFirstRows;

constexpr const char* kTutorialRow = "0,2,2,0,0~0~0,,";
// Box 0 is four of colour 2 from the start; boxes 1 and 2 are to be sorted.
constexpr const char* kDoneAtStartRow = "2,3,5,2~2~2~2,0~1~0~1,1~0~1~0,,";

class DoneAtStartTest : public GameFixture {
protected:
    void Tap(int i) {
        box(i).OnPointerDown();
        Frame();
    }
};

TEST_F(DoneAtStartTest, TheDoneBoxStaysDoneAndTheHintsWinInPar) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDoneAtStartRow}));
    ASSERT_TRUE(box(0).isDoneBox());
    ASSERT_TRUE(data().par);
    EXPECT_EQ(play().coach->winnable(), true);

    // A done box takes no tap: nothing is lifted, and nothing can be dropped on it.
    Tap(0);
    EXPECT_FALSE(play().IsPeeking());
    Tap(1);
    ASSERT_TRUE(play().IsPeeking());
    Tap(0);
    EXPECT_TRUE(play().IsPeeking()) << "the piece is still lifted";
    EXPECT_EQ(pieces(0), (std::vector<int>{2, 2, 2, 2}));
    Tap(1);  // put back
    ASSERT_FALSE(play().IsPeeking());

    const int par = *data().par;
    for (int step = 0; step < 50 && manager().currentLevel == 1; ++step) {
        gui().Hint();
        const auto hint = play().coach->hint();
        ASSERT_TRUE(hint) << "no hint at step " << step;
        EXPECT_NE(hint->from, 0) << "the hint never lifts from the done box";
        EXPECT_NE(hint->to, 0);
        Tap(hint->from);
        Tap(hint->to);
    }
    EXPECT_EQ(manager().currentLevel, 2) << "won when the other two boxes are done";
    EXPECT_EQ(play().movesMade, par);
}

}  // namespace
