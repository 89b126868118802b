// The level tables packed into numbers, as the browser build takes them: the shipped tables come
// back exactly as their CSV reads, and a damaged run is refused rather than read past its end.
#include "game/levels/level_tables_pack.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/levels/level_table_loader.hpp"
#include "game/scene/gameplay_scene.hpp"
#include "platform/core/errors.hpp"

namespace {

// Takes the capacity from SceneDesign, so the shipped tables are read with the game's own limit
// and not with a number repeated here.
game::LevelTables Shipped() {
    return game::ReadLevelTables(game::BuiltinFirstLevelsCsv(), "first_levels.csv",
                                 game::BuiltinRandomLevelsCsv(), "random_levels.csv",
                                 game::SceneDesign::maxValueCols);
}

TEST(LevelTablesPack, TheShippedTablesComeBackAsTheirCsvReads) {
    const game::LevelTables read = Shipped();
    const std::vector<std::int32_t> packed = game::PackLevelTables(read);
    EXPECT_TRUE(game::UnpackLevelTables(packed) == read);
}

// The expected run spells out the layout. 2 counts the fixed levels; 1 2 3 are the first one's
// counts, 2 its boxes; 3 3 1 2 is a box of three pieces and 0 an empty box; 0 0 0 0 is the second
// level without boxes. Then 1 counts the dealt rows and 2 9 11 9 is that row.
TEST(LevelTablesPack, EmptyBoxesAndEmptyTablesSurvive) {
    game::LevelTables tables;
    EXPECT_TRUE(game::UnpackLevelTables(game::PackLevelTables(tables)) == tables);
    tables.first.firstLevelsDatas.push_back({1, 2, 3, {{{3, 1, 2}}, {{}}}});
    tables.first.firstLevelsDatas.push_back({0, 0, 0, {}});
    tables.random.randomlevelsDatas.push_back({2, 9, 11, 9});
    const auto packed = game::PackLevelTables(tables);
    EXPECT_EQ(packed, (std::vector<std::int32_t>{2, 1, 2, 3, 2, 3, 3, 1, 2, 0, 0, 0, 0, 0, 1, 2, 9,
                                                 11, 9}));
    EXPECT_TRUE(game::UnpackLevelTables(packed) == tables);
}

// The failure is not fatal, so a loop over many runs reports each accepted one.
void ExpectRefused(const std::vector<std::int32_t>& numbers, const std::string& needle) {
    try {
        game::UnpackLevelTables(numbers);
        ADD_FAILURE() << "accepted a run of " << numbers.size() << " numbers";
    } catch (const platform::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
}

// Tries each proper prefix, from the empty run to the one lacking just its last number.
TEST(LevelTablesPack, EveryShortenedRunIsRefused) {
    const auto packed = game::PackLevelTables(Shipped());
    for (std::size_t n = 0; n < packed.size(); ++n) {
        SCOPED_TRACE(n);
        ExpectRefused({packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n)},
                      "packed level tables");
    }
}

// Positions count from 0. In the second run the 0 means no fixed levels, one dealt row fills
// numbers 1 to 5, and the 7 at number 6 is left over. In the fourth, a box claims 5 pieces where 2
// numbers remain.
TEST(LevelTablesPack, BadCountsAndTrailingNumbersAreRefused) {
    ExpectRefused({-1, 0}, "negative count -1 at number 0");
    ExpectRefused({0, 1, 2, 9, 11, 9, 7}, "past its last row, at number 6");
    ExpectRefused({2147483647, 0}, "counts 2147483647 at number 0 with only 1 numbers left");
    ExpectRefused({1, 1, 2, 3, 1, 5, 1, 0}, "counts 5 at number 5 with only 2 numbers left");
    ExpectRefused({1, 1, 2}, "ends at number 3, inside a row");
}

}  // namespace
