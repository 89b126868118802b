// Steps of the keyboard focus between points by the rows they stand in.
#include "platform/ui/focus_rows.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {
constexpr float kTolerance = 48;

// Seven boxes as two rows stand them (y up): four above, three below, the lower row's points
// between the upper ones'; one of the upper row sits a few pixels off its row's line.
const std::vector<platform::Vector2> kTwoRows = {
    {216, 1200}, {432, 1203}, {648, 1200}, {864, 1200},  // 0-3
    {270, 700}, {540, 700}, {810, 700},                   // 4-6
};

TEST(FocusRows, RowsGoTopDownAndLeftToRightWhateverTheListOrder) {
    const std::vector<platform::Vector2> shuffled = {{600, 100}, {100, 900}, {300, 100}, {500, 910}};
    EXPECT_EQ(Rows(shuffled, kTolerance), (std::vector<std::vector<int>>{{1, 3}, {2, 0}}));
    EXPECT_EQ(ReadingOrder(shuffled, kTolerance), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(Rows(kTwoRows, kTolerance), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6}}));
}

TEST(FocusRows, SidewaysStepsGoInReadingOrderAndUpAndDownCrossToTheNearestPoint) {
    struct Case {
        int from;
        Step step;
        int to;
    };
    const Case cases[] = {
        {1, Step::Right, 2}, {1, Step::Left, 0},
        {3, Step::Right, 4}, {4, Step::Left, 3},  // past a row's end into the next, and back
        {0, Step::Left, 0}, {6, Step::Right, 6},  // the first and the last point hold
        {0, Step::Down, 4}, {3, Step::Down, 6},
        {1, Step::Down, 5},  // 432 lies 162 from 270 and 108 from 540
        {4, Step::Up, 0}, {6, Step::Up, 3},
        {5, Step::Up, 1},    // 540 lies 108 from 432 and from 648: the left one
        {2, Step::Up, 2}, {5, Step::Down, 5},  // no row beyond the top or the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepByRows(kTwoRows, c.from, c.step, kTolerance), c.to)
            << "from " << c.from << " step " << static_cast<int>(c.step);
}

TEST(FocusRows, AFocusOffTheListStartsAtTheFirstAndNoPointsGiveNone) {
    EXPECT_EQ(StepByRows(kTwoRows, 7, Step::Right, kTolerance), 0);
    EXPECT_EQ(StepByRows(kTwoRows, -1, Step::Down, kTolerance), 0);
    EXPECT_EQ(StepByRows({}, 0, Step::Right, kTolerance), -1);
}

}  // namespace
}  // namespace platform
