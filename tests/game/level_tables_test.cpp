// Tests that the authored level tables read from their CSV layout into the level shapes.
#include "game/levels/level_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/text/record_type.hpp"
#include "toolkit/csv/csv_reader.hpp"
#include "toolkit/csv_test_helpers.hpp"

namespace {

using Brelt::CsvTools::CsvReader;
using Brelt::CsvTools::Tutorials::FirstLevels;
using Brelt::CsvTools::Tutorials::RandomLevels;
using Brelt::CsvTools::Tutorials::RegisterLevelTableShapes;

using Boxes = std::vector<std::vector<std::int32_t>>;

// Strips the wrapper struct around each box, so that whole levels compare against nested lists in
// one expectation.
Boxes BoxesOf(const FirstLevels::FirstLevelsData& level) {
    Boxes boxes;
    for (const auto& box : level.boxes) boxes.push_back(box.box1);
    return boxes;
}

class LevelTablesTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registration is repeated within one process and
    // has to bear that. Without it the reader and the registry lookups would depend on another
    // test having run first.
    void SetUp() override { RegisterLevelTableShapes(); }
};

// The addresses are compared, so a name has to lead to the very type object that TypeOf returns,
// not to an equal copy. A "+" joins a nested type to the type around it.
TEST_F(LevelTablesTest, ShapesAreRegisteredUnderTheirFullNames) {
    auto& registry = platform::TypeRegistry::Instance();
    const std::string ns = "Brelt.CsvTools.Tutorials.";
    EXPECT_EQ(registry.FindType(ns + "FirstLevels"), &platform::TypeOf<FirstLevels>());
    EXPECT_EQ(registry.FindType(ns + "FirstLevels+FirstLevelsData"),
              &platform::TypeOf<FirstLevels::FirstLevelsData>());
    EXPECT_EQ(registry.FindType(ns + "FirstLevels+Boxes"), &platform::TypeOf<FirstLevels::Boxes>());
    EXPECT_EQ(registry.FindType(ns + "RandomLevels+RandomLevelsData"),
              &platform::TypeOf<RandomLevels::RandomLevelsData>());
    std::vector<std::string> names;
    for (const auto& f : platform::TypeOf<FirstLevels::FirstLevelsData>().GetFields())
        names.push_back(f.Name());
    // Field names are compared in order as well, so moving a member in the registration shows up
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"emptyBox", "fillBox", "totalBox", "boxes"}));
}

TEST_F(LevelTablesTest, FirstLevelsReadOneBoxPerCellInEitherForm) {
    const char* text =
        "empty_box,fill_box,total_box,box1\n"
        "1,2,3,0~0~1,1~1~0,,\n"                // "~" form, ended by an empty cell
        "2,3,5,\"0,1,2\",\"2,1,0\",\"1\",,\n"  // quoted "," form
        "0,1,1,3~3~3~3,,\n";
    auto levels = CsvReader::Deserialize<FirstLevels::FirstLevelsData>(text);
    // Fatal, because the lines below index all three levels.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].fillBox, 2);
    EXPECT_EQ(levels[0].totalBox, 3);
    EXPECT_EQ(BoxesOf(levels[0]), (Boxes{{0, 0, 1}, {1, 1, 0}}));
    EXPECT_EQ(levels[1].emptyBox, 2);
    EXPECT_EQ(BoxesOf(levels[1]), (Boxes{{0, 1, 2}, {2, 1, 0}, {1}}));
    EXPECT_EQ(BoxesOf(levels[2]), (Boxes{{3, 3, 3, 3}}));
}

// Columns count from 0 here, unlike in the loader's messages, and the row below the header is row
// 1. Three counts and two boxes fill columns 0 to 4, so the read runs off at column 5; with a
// single quoted box it does so at column 4.
TEST_F(LevelTablesTest, FirstLevelsRowMustEndWithAnEmptyCell) {
    // A single trailing separator adds no cell, and a closing quote swallows the one after it,
    // so these rows end right after their last box and the box count runs off the row.
    struct Case {
        const char* row;
        std::size_t column;
    };
    for (const Case& c : {Case{"1,2,3,0~0~1,1~1~0", 5}, Case{"1,2,3,0~0~1,1~1~0,", 5},
                          Case{"1,2,3,\"0,0,1\",", 4}}) {
        SCOPED_TRACE(c.row);
        const std::string text = std::string("empty_box,fill_box,total_box,box1\n") + c.row + "\n";
        auto caught = csv_test::CatchAs<platform::ArgumentOutOfRangeError>(
            [&] { CsvReader::Deserialize<FirstLevels::FirstLevelsData>(text); });
        // Stops here if nothing was thrown, since the recorded cell only means something for a
        // caught error.
        ASSERT_TRUE(caught.thrown);
        EXPECT_EQ(caught.cell, csv_test::At(1, c.column));
    }
}

// Three counts and 13 boxes make 16 cells, columns 0 to 15, and the count of boxes ends there
// without an empty cell.
TEST_F(LevelTablesTest, FirstLevelsRowFilledToColumnFifteenNeedsNoEmptyCell) {
    // A total_box of 13 passes because CsvReader only reads the shape; the limit of 12 belongs to
    // the checks in ReadLevelTables.
    std::string row = "0,13,13";
    for (int box = 0; box < 13; ++box) row += "," + std::to_string(box % 10);
    auto levels = CsvReader::Deserialize<FirstLevels::FirstLevelsData>(
        "empty_box,fill_box,total_box,box1\n" + row + "\n");
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].boxes.size(), 13u);
    // The box at index 12 was written as 12 % 10, hence the 2. It is the cell in column 15, so
    // this shows the last column is still read.
    EXPECT_EQ(levels[0].boxes[12].box1, std::vector<std::int32_t>{2});
}

// The second row is the one compared, and its three checked counts differ from the first row's, so
// a reader that repeated row one would be caught.
TEST_F(LevelTablesTest, RandomLevelsReadTheirCounts) {
    auto levels = CsvReader::Deserialize<RandomLevels::RandomLevelsData>(
        "empty_box,fill_box,total_box,number_colors\n2,4,6,4\n2,5,7,5\n");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].fillBox, 5);
    EXPECT_EQ(levels[1].totalBox, 7);
    EXPECT_EQ(levels[1].numberColors, 5);
}

}  // namespace
