// Choosing a level's generator, the random deal and the placement of the boxes.
#include <map>

#include "game/levels/deal.hpp"

#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;
using testing_support::TablesWithFirstRows;

// Levels are checked at the edges of their ranges: 29 still reads the fixed table, 30 and 49 read
// the random table.
TEST_F(GameFixture, EachLevelRangeUsesItsOwnSource) {
    const auto& tables = testing_support::ShippedTables();
    StartAtLevel(29);
    const auto& row29 = tables.first.firstLevelsDatas[29];
    EXPECT_EQ(play().numberCols, row29.totalBox);
    EXPECT_EQ(play().maxCols, row29.fillBox);
    // A fixed level takes its colour count from the filled boxes, whereas a random row below
    // brings a count of its own.
    EXPECT_EQ(play().numberColors, row29.fillBox);

    for (int level : {30, 49}) {
        StartAtLevel(level);
        // The random table starts again from 0, so level 30 reads row 0 and level 49 reads row 19.
        const auto& row = tables.random.randomlevelsDatas[static_cast<std::size_t>(level - 30)];
        EXPECT_EQ(play().numberCols, row.totalBox) << level;
        EXPECT_EQ(play().maxCols, row.fillBox) << level;
        EXPECT_EQ(play().numberColors, row.numberColors) << level;
        // Four pieces for each filled box; the empty boxes have no part in the list.
        EXPECT_EQ(static_cast<int>(data().randomList.size()), row.fillBox * 4) << level;
    }
}

TEST_F(GameFixture, RuleLevelsDealNineColoursIntoNineOfElevenBoxes) {
    // The first two rule levels and one far beyond, to show that the numbers do not grow with the
    // level.
    for (int level : {50, 51, 200}) {
        StartAtLevel(level);
        EXPECT_EQ(play().numberCols, 11);
        EXPECT_EQ(play().maxCols, 9);
        EXPECT_EQ(play().numberColors, 9);
        EXPECT_EQ(play().maxValueCols, 4);
        // Eleven boxes at no more than six in a row need the two rows: six and five.
        EXPECT_EQ(play().maxBoxPerRow, 6);
        EXPECT_EQ(play().numberRows, 2);
        std::map<int, int> counts;
        for (int i = 0; i < 11; ++i) {
            const auto ids = pieces(i);
            EXPECT_EQ(ids.size(), i < 9 ? 4u : 0u);
            EXPECT_FALSE(box(i).isDoneBox()) << "no box starts done";
            for (int id : ids) ++counts[id];
        }
        // Nine different ids, all within 0 to 8, mean that every colour is in play. With four of
        // each, the 36 pieces can complete exactly nine boxes, the target above.
        EXPECT_EQ(counts.size(), 9u);
        for (const auto& [colour, n] : counts) {
            EXPECT_GE(colour, 0);
            EXPECT_LE(colour, 8);
            EXPECT_EQ(n, 4);
        }
    }
}

TEST_F(GameFixture, FilledBoxIHoldsTheDealsGroupFromTheEnd) {
    StartAtLevel(50);
    const auto& list = data().randomList;
    for (int i = 0; i < 9; ++i) {
        // The groups of four are handed out from the back: box 0 gets group 8, which is entries 32
        // to 35, and box 8 gets group 0. Inside a group the order is kept, from the bottom of the
        // box up.
        const int g = 9 - 1 - i;
        std::vector<int> group(list.begin() + g * 4, list.begin() + g * 4 + 4);
        EXPECT_EQ(pieces(i), group) << "box " << i;
    }
}

TEST_F(GameFixture, TheFirstLevelWinsWithOneBoxAndLevelOneWithItsFillCount) {
    Start();
    // Level 0 is held to the plain number 1, while level 1 is held to the fill count in its table
    // row.
    EXPECT_EQ(play().maxCols, 1);
    StartAtLevel(1);
    EXPECT_EQ(play().maxCols, testing_support::ShippedTables().first.firstLevelsDatas[1].fillBox);
}

TEST_F(GameFixture, AFixedRowFillsItsFirstBoxesAndLeavesTheRestEmpty) {
    // Level 1 reads the second row; the first only fills the place of level 0. The row asks for
    // five boxes with three filled, and 0~1~2~0 is read from the top, so it comes back reversed.
    StartAtLevel(1, TablesWithFirstRows({"0,2,2,0,0~0~0,,", "9,3,5,0~1~2~0,1~2~0~1,2~0~1~2,,"}));
    EXPECT_EQ(boxCount(), 5);
    EXPECT_EQ(pieces(0), (std::vector<int>{0, 2, 1, 0}));
    EXPECT_TRUE(pieces(3).empty());
    EXPECT_TRUE(pieces(4).empty());
}

TEST_F(GameFixture, TheDealKeepsItsCountsAndIsValidForManySeeds) {
    StartAtLevel(50);
    for (int seed = 0; seed < 300; ++seed) {
        // A fixed seed per round makes a failing deal repeatable.
        engine->random().SetSeed(static_cast<std::uint64_t>(seed));
        // Five boxes need 20 pieces. Colours are given out four at a time in turn, 0, 1, 2, 0, 1,
        // so 0 and 1 come eight times and 2 four times.
        play().maxCols = 5;
        play().numberColors = 3;
        data().setUpRandomList();
        const auto& list = data().randomList;
        ASSERT_EQ(list.size(), 20u);
        EXPECT_EQ(std::count(list.begin(), list.end(), 0), 8);
        EXPECT_EQ(std::count(list.begin(), list.end(), 1), 8);
        EXPECT_EQ(std::count(list.begin(), list.end(), 2), 4);
        EXPECT_TRUE(data().availableRandomList());
        // Each step of 4 is one box's group; four alike would be a box that is done before the
        // first move.
        for (std::size_t s = 0; s < list.size(); s += 4)
            EXPECT_FALSE(list[s] == list[s + 1] && list[s] == list[s + 2] && list[s] == list[s + 3]);
    }
    // More colours than boxes: only the first ones are dealt.
    play().maxCols = 4;
    // Four boxes use up four sets, so the turn ends at colour 3, and 4 and 5 are not dealt.
    play().numberColors = 6;
    data().setUpRandomList();
    for (int c : data().randomList) EXPECT_LT(c, 4);
}

TEST_F(GameFixture, ADealWithNoValidArrangementIsAnErrorNotAFrozenGame) {
    StartAtLevel(50);
    // One box and one colour can only give four alike, which the deal forbids, so a search for a
    // valid order would never end.
    play().maxCols = 1;
    play().numberColors = 1;
    EXPECT_THROW(data().setUpRandomList(), platform::RuntimeError);
    EXPECT_TRUE(game::ValidDealExists(9, 9, 4));
    // Two colours in two boxes of four can be mixed, as in 0, 0, 1, 1. The two calls below cannot:
    // one has a single colour, and in the other a box of one place is always full of one colour.
    EXPECT_TRUE(game::ValidDealExists(2, 2, 4));
    EXPECT_FALSE(game::ValidDealExists(3, 1, 4));
    EXPECT_FALSE(game::ValidDealExists(2, 2, 1));
}

TEST_F(GameFixture, AReplayOfARandomLevelDealsANewLayout) {
    StartAtLevel(50);
    // Must be a copy: LoadMap deals into the same list, and a reference would compare the new deal
    // with itself.
    const auto first = data().randomList;
    // The old level's pooled objects go back first, so that LoadMap builds on an empty board. The
    // random generator is not seeded again, so the second deal goes on from where the first left
    // it.
    engine->pool().DespawnAll();
    data().LoadMap();
    EXPECT_NE(data().randomList, first);
}

// Placement: (column, row) per box, with the spacing as a fraction of the screen width.
struct PlacementCase {
    int boxes;
    // One more than the boxes in the fuller row, which leaves the same gap at both edges as
    // between boxes. Four boxes in a row stand at 1/5, 2/5, 3/5 and 4/5 of the width.
    int spacingDivisor;
    // Columns count from 1, because column 0 would be the left edge itself.
    std::vector<std::pair<int, int>> columnAndRow;  // row 0: one row, 1: first, 2: second
    // Index into the background list: 0 for the one-row cases, 1 for the two-row ones.
    int background;
};

class PlacementTest : public GameFixture, public ::testing::WithParamInterface<PlacementCase> {};

// A level of `boxes` boxes: two filled, the rest empty.
std::string RowOf(int boxes) {
    // For 6 boxes this gives "4,2,6,0~1~0~1,1~0~1~0,,". Both filled boxes are mixed, so neither
    // starts done. It needs at least two boxes, or the first number would be negative.
    return std::to_string(boxes - 2) + ",2," + std::to_string(boxes) + ",0~1~0~1,1~0~1~0,,";
}

TEST_P(PlacementTest, BoxesSpreadEvenlyOverTheirRows) {
    const PlacementCase& c = GetParam();
    StartAtLevel(1, TablesWithFirstRows({"0,2,2,0,0~0~0,,", RowOf(c.boxes)}));
    ASSERT_EQ(boxCount(), c.boxes);
    const game::BoardEdges e = game::DataController::Edges();
    const float spacing = e.W / static_cast<float>(c.spacingDivisor);
    // Indexed by the case's row number: a single row has a height of its own, apart from the two
    // heights used when there are two rows.
    const float rowY[3] = {graphic().posRow1->position().y, graphic().posRow1_2->position().y,
                           graphic().posRow2_2->position().y};
    for (int i = 0; i < c.boxes; ++i) {
        const auto [column, row] = c.columnAndRow[static_cast<std::size_t>(i)];
        const platform::Vector3 p = box(i).gameObject().position();
        EXPECT_NEAR(p.x, e.L + spacing * static_cast<float>(column), 1e-4) << "box " << i;
        EXPECT_NEAR(p.y, rowY[row], 1e-4) << "box " << i;
        EXPECT_NEAR(p.z, e.Z, 1e-4);
        EXPECT_EQ(box(i).gameObject().localScale(), (platform::Vector3{0.35f, 0.35f, 1}));
    }
    EXPECT_EQ(graphic().background->sprite, graphic().backgroundList[static_cast<std::size_t>(c.background)]);
}

// Six boxes still fit in one row and seven split into four and three. The shorter second row keeps
// the first row's spacing, so it starts at the same left column and leaves its gap at the right.
INSTANTIATE_TEST_SUITE_P(
    Counts, PlacementTest,
    ::testing::Values(
        PlacementCase{4, 5, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0},
        PlacementCase{6, 7, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, 0},
        PlacementCase{7, 5, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}}, 1},
        PlacementCase{8, 5, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}, 1},
        PlacementCase{11, 7, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1},
                              {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 1}),
    [](const auto& info) { return std::to_string(info.param.boxes) + "Boxes"; });

// The extra box: every box placed again for the new count, with the row count kept.
struct ExtraBoxCase {
    int boxesBefore;
    // Worked out for the count after the extra box, not for boxesBefore.
    int spacingDivisor;
    std::vector<std::pair<int, int>> columnAndRow;
};

class ExtraBoxPlacementTest : public GameFixture, public ::testing::WithParamInterface<ExtraBoxCase> {};

TEST_P(ExtraBoxPlacementTest, EveryBoxIsPlacedAgainAndEveryTopPointFollows) {
    const ExtraBoxCase& c = GetParam();
    // Eleven boxes come from a rule level, so the extra box is also tried on a dealt board; the
    // smaller counts use a fixed row.
    if (c.boxesBefore == 11)
        StartAtLevel(50);
    else
        StartAtLevel(1, TablesWithFirstRows({"0,2,2,0,0~0~0,,", RowOf(c.boxesBefore)}));
    // Taken before the box is added, as 1 for the second background and 0 otherwise. It matters
    // for 6 boxes: a level that starts with 7 shows the second background, but one that grows to 7
    // must keep the first.
    const int backgroundBefore = graphic().background->sprite == graphic().backgroundList[1];
    data().AddOneBox();
    const int n = c.boxesBefore + 1;
    ASSERT_EQ(boxCount(), n);
    EXPECT_EQ(play().numberCols, n);
    // The new box goes to the end and is empty, so the indices of the others do not shift.
    EXPECT_TRUE(pieces(n - 1).empty());
    const game::BoardEdges e = game::DataController::Edges();
    const float spacing = e.W / static_cast<float>(c.spacingDivisor);
    const float rowY[3] = {graphic().posRow1->position().y, graphic().posRow1_2->position().y,
                           graphic().posRow2_2->position().y};
    for (int i = 0; i < n; ++i) {
        const auto [column, row] = c.columnAndRow[static_cast<std::size_t>(i)];
        const platform::Vector3 p = box(i).gameObject().position();
        EXPECT_NEAR(p.x, e.L + spacing * static_cast<float>(column), 1e-4) << "box " << i;
        EXPECT_NEAR(p.y, rowY[row], 1e-4) << "box " << i;
        // Each piece holds its own copy of the lift point, so moving the box is not enough: a
        // stale one would still point above the old place. The piece's parent is a slot and the
        // slot's parent is the box, hence the two steps up.
        for (const auto& m : box(i).Mimlets()) {
            EXPECT_EQ(m->Toptarget(), box(i).TopBox()->position());
            EXPECT_EQ(m->gameObject().parent()->parent(), &box(i).gameObject());
        }
    }
    EXPECT_EQ(graphic().background->sprite == graphic().backgroundList[1], backgroundBefore == 1)
        << "adding a box never changes the background";
}

// From 7 to 8 and from 11 to 12 the new box takes the free column at the end of the second row,
// column 4 at 1/5 spacing and column 6 at 1/7. From 5 to 6 the single row is spread at 1/7, just
// like a level that starts with six.
INSTANTIATE_TEST_SUITE_P(
    Counts, ExtraBoxPlacementTest,
    ::testing::Values(
        ExtraBoxCase{5, 7, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        ExtraBoxCase{6, 9, {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        ExtraBoxCase{7, 5, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        ExtraBoxCase{10, 7, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2},
                             {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        ExtraBoxCase{11, 7, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1},
                             {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}}),
    [](const auto& info) { return std::to_string(info.param.boxesBefore) + "Boxes"; });

}  // namespace
