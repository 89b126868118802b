// The level tables: the shipped ones load, and a broken one names its file, row and column.
#include <gtest/gtest.h>

#include "game/levels/level_table_loader.hpp"
#include "platform/core/log.hpp"

namespace {

// Only the first box has a header name; a row's further boxes sit in the cells after it, past the
// end of the header. The newline is part of the string, so a header passed in its place has to
// bring its own.
const char* const kFirstHeader = "empty_box,fill_box,total_box,box1\n";

// 30 fixed levels: the tutorial, then a plain two-colour level; either row can be replaced.
std::string FirstTable(const std::string& replacedRow1 = "", const std::string& replacedRow0 = "",
                       const std::string& header = kFirstHeader) {
    // An empty replacement means "use the default row", so a really empty row cannot be passed in
    // this way. The header is row 1 of the file, so level 0 is row 2.
    std::string t = header + (replacedRow0.empty() ? std::string("0,2,2,0,0~0~0,,") : replacedRow0) + "\n";
    // Starting at 1 gives 29 more rows and 30 levels in all. The replaced row is level 1, which is
    // row 3 of the file; that is the row most faults below are expected in.
    for (int i = 1; i < 30; ++i)
        t += (i == 1 && !replacedRow1.empty() ? replacedRow1 : std::string("1,2,3,0~1~0~1,1~0~1~0,,")) + "\n";
    return t;
}

// Twenty rows is the least the loader takes, as the "too few rows" case shows. The replaceable row
// is row 2 of its file, but messages call it level 30, because dealt levels are numbered on from
// the 30 fixed ones.
std::string RandomTable(const std::string& replacedRow0 = "") {
    std::string t = "empty_box,fill_box,total_box,number_colors\n";
    for (int i = 0; i < 20; ++i) t += (i == 0 && !replacedRow0.empty() ? replacedRow0 : std::string("2,7,9,7")) + "\n";
    return t;
}

// An error in either table would throw out of ReadLevelTables, so reaching the expectations is
// already part of the check. The last argument is the box capacity: a box may hold up to 4 pieces,
// and 4 of one colour make it done.
TEST(LevelTables, TheShippedTablesKeepEveryBound) {
    const auto tables = game::ReadLevelTables(game::BuiltinFirstLevelsCsv(), "first",
                                              game::BuiltinRandomLevelsCsv(), "random", 4);
    EXPECT_GE(tables.first.firstLevelsDatas.size(), 30u);
    EXPECT_GE(tables.random.randomlevelsDatas.size(), 20u);
    const auto& tutorial = tables.first.firstLevelsDatas[0];
    // Fatal on purpose: with another count the test stops here instead of indexing boxes[1] below.
    ASSERT_EQ(tutorial.totalBox, 2);
    EXPECT_EQ(tutorial.boxes[1].box1.size(), 3u) << "the tutorial drops on a box of three";
}

// One broken pair of tables and the place its first fault must name. Rows and columns count from
// 1. Column 0 marks a fault of the header row as a whole, such as a missing column, and row 0 with
// column 0 a fault of the whole table, such as too few rows.
struct BadRow {
    const char* what;
    std::string first, random;
    int row, column;
    // A fragment of the fault's text, file name and place included, so a case can pin as much or
    // as little of the message as it needs.
    const char* needle;
};

class BrokenTable : public ::testing::TestWithParam<BadRow> {};

// Only the first fault is compared, so a case stays valid when its broken row breaks further
// rules, as long as the expected fault is reported first.
TEST_P(BrokenTable, IsRefusedWithItsPlace) {
    const BadRow& c = GetParam();
    // FAIL returns from the test when nothing is thrown. An exception of another type is not
    // caught here and is reported by the test framework as a failure.
    try {
        game::ReadLevelTables(c.first, "first_levels.csv", c.random, "random_levels.csv", 4);
        FAIL() << "accepted: " << c.what;
    } catch (const game::LevelTableError& e) {
        ASSERT_FALSE(e.faults().empty());
        const auto& f = e.faults()[0];
        EXPECT_EQ(f.row, c.row) << e.what();
        EXPECT_EQ(f.column, c.column) << e.what();
        EXPECT_NE(f.ToString().find(c.needle), std::string::npos) << f.ToString();
    }
}

// Box k of a row sits in column 4 + k. With "1,3,4" and two boxes, columns 4 and 5 are filled, so
// the missing third box is reported at column 6. Counts are rounded before they are checked:
// fill_box 3.5 becomes 4 and finds only 2 boxes, and total_box 12.6 becomes 13, above the limit of
// 12. In the "multiple of 4" case the boxes hold three pieces of colour 0 and five of colour 1, so
// neither colour comes out even.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenTable,
    ::testing::Values(
        BadRow{"a cell that is not a number", FirstTable("1,x,3,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 2, "first_levels.csv, row 3, column 2"},
        BadRow{"too many boxes", FirstTable("1,2,13,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 3, "total_box"},
        BadRow{"fill above total", FirstTable("0,3,2,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 2, "fill_box"},
        BadRow{"too few filled boxes", FirstTable("1,3,4,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 6, "filled boxes"},
        BadRow{"a colour id above 9", FirstTable("1,2,3,0~1~0~12,1~0~1~0,,"), RandomTable(), 3, 4, "colour id 12"},
        BadRow{"a box over capacity", FirstTable("1,2,3,0~1~0~1~0,1~0~1,,"), RandomTable(), 3, 4, "capacity"},
        BadRow{"pieces that make no full boxes", FirstTable("1,2,3,0~1~0~1,1~0~1~1,,"), RandomTable(), 3, 4, "multiple of 4"},
        BadRow{"every filled box starts done", FirstTable("1,2,3,0~0~0~0,1~1~1~1,,"), RandomTable(), 3, 4, "every filled box starts done"},
        BadRow{"a tutorial box that starts done", FirstTable("", "0,2,2,0~0~0~0,0~0~0,,"), RandomTable(), 2, 4, "level 0: box 0 starts done (4 pieces of colour 0); the tutorial"},
        BadRow{"a fill_box that rounds past its boxes", FirstTable("1,3.5,4,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 6, "has 2 filled boxes, fill_box says 4"},
        BadRow{"a total_box that rounds out of range", FirstTable("1,2,12.6,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 3, "total_box must be between 1 and 12"},
        BadRow{"fill_box 0", FirstTable("3,0,3,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 2, "fill_box must be between 1 and total_box"},
        BadRow{"an empty fill_box", FirstTable("1,,3,0~1~0~1,1~0~1~0,,"), RandomTable(), 3, 2, "level 1: fill_box is empty"},
        BadRow{"a tutorial with one box", FirstTable("", "0,1,1,0~0~0,,"), RandomTable(), 2, 3, "level 0: the tutorial needs total_box 2"},
        BadRow{"a tutorial drop box of four", FirstTable("", "0,2,2,0,0~0~0~1,,"), RandomTable(), 2, 5, "box 1, where the piece is dropped, must hold exactly three"},
        BadRow{"a tutorial lift that completes nothing", FirstTable("", "0,2,2,1,0~0~0,,"), RandomTable(), 2, 5, "must complete box 1"},
        BadRow{"a header key in capitals", "Empty_box,fill_box,total_box,box1\n", RandomTable(), 1, 1, "Key is not valid: Empty_box"},
        BadRow{"a header without fill_box", FirstTable("1,3,0~1~0~1,1~0~1~0,,", "0,2,0,0~0~0,,", "empty_box,total_box,box1\n"), RandomTable(), 1, 0, "first_levels.csv, row 1: the header row has no column fill_box"},
        BadRow{"a header without box1", FirstTable("1,2,3", "0,2,2", "empty_box,fill_box,total_box\n"), RandomTable(), 1, 0, "the header row has no column box1"},
        BadRow{"a random header without number_colors", FirstTable(), "empty_box,fill_box,total_box\n2,7,9\n", 1, 0, "random_levels.csv, row 1: the header row has no column number_colors"},
        BadRow{"an empty random fill_box", FirstTable(), RandomTable("2,,9,7"), 2, 2, "level 30: fill_box is empty"},
        BadRow{"a random row with no valid deal", FirstTable(), RandomTable("0,2,2,1"), 2, 2, "never end"},
        BadRow{"too many colours", FirstTable(), RandomTable("2,7,9,11"), 2, 4, "number_colors"},
        BadRow{"too few rows", FirstTable(), "empty_box,fill_box,total_box,number_colors\n2,7,9,7\n", 0, 0, "at least 20"}),
    [](const auto& info) {
        // The test framework accepts only ASCII letters, digits and underscores in a case name,
        // and each name once per suite. Two descriptions that differ only in punctuation would
        // therefore collide.
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The mark stands directly before the first header key, so a reader that kept it would no longer
// see "empty_box" there. That is why emptyBox is the field compared in both tables.
TEST(LevelTables, TablesSavedWithAByteOrderMarkLoad) {
    const std::string bom = "\xEF\xBB\xBF";
    const auto tables = game::ReadLevelTables(bom + FirstTable(), "first_levels.csv",
                                              bom + RandomTable(), "random_levels.csv", 4);
    EXPECT_EQ(tables.first.firstLevelsDatas.size(), 30u);
    EXPECT_EQ(tables.first.firstLevelsDatas[0].emptyBox, 0);
    EXPECT_EQ(tables.random.randomlevelsDatas[0].emptyBox, 2);
}

// CheckLevelTables returns its faults, warnings among them, where ReadLevelTables throws, so the
// whole list can be compared in order. In the random row, 1 filled box and 1 colour allow just one
// deal, four equal pieces; that box would start done, so no mixed deal exists.
TEST(LevelTables, EveryFaultIsReportedOnItsOwnLine) {
    // An empty fill_box and a decimal total_box on one row: both are named, and the rules that
    // would only restate the missing count are not.
    const auto faults = game::CheckLevelTables(FirstTable("1,,3.5,0~1~0~1,1~0~1~0,,"), "first",
                                               RandomTable("2,1,9,1"), "random", 4);
    std::vector<std::string> lines;
    // ToString does not tell a warning from an error, so the prefix puts the difference into the
    // compared lines.
    for (const auto& f : faults) lines.push_back((f.IsWarning() ? "warning: " : "") + f.ToString());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "first, row 3, column 2: level 1: fill_box is empty; it needs a whole number",
                         "warning: first, row 3, column 3: level 1: total_box 3.5 is not a whole "
                         "number; it is read as 4",
                         "random, row 2, column 2: level 30: no deal of 1 boxes from 1 colours "
                         "leaves every box mixed; the deal would never end"}));
}

// Tables the CSV reader reads into levels that can be played start the game, with a warning
// where what it reads may not be what was meant.
struct PlayableRow {
    const char* what;
    std::string first, random;
    int level;                   // whose row is looked at
    int fillBox, totalBox, colours;  // as read; colours only for a dealt row
    // Full texts in the order they are reported; an empty list means the tables must load without
    // a word.
    std::vector<std::string> warnings;
};

class PlayableTable : public ::testing::TestWithParam<PlayableRow> {};

// The same tables go through both entry points: the check must return the expected warnings and
// nothing worse, and the load must succeed and log those same texts.
TEST_P(PlayableTable, StartsAsTheReaderReadsIt) {
    const PlayableRow& c = GetParam();
    const auto faults = game::CheckLevelTables(c.first, "first_levels.csv", c.random,
                                               "random_levels.csv", 4);
    std::vector<std::string> warnings;
    for (const auto& f : faults) {
        // Anything but a warning would make the load further down throw, so this line names the
        // culprit first.
        EXPECT_TRUE(f.IsWarning()) << f.ToString();
        warnings.push_back(f.ToString());
    }
    EXPECT_EQ(warnings, c.warnings);

    // Drops what earlier calls logged, so that Take below returns only the entries of this load.
    platform::Log::Clear();
    const auto tables = game::ReadLevelTables(c.first, "first_levels.csv", c.random,
                                              "random_levels.csv", 4);
    std::vector<std::string> logged;
    for (const auto& e : platform::Log::Take())
        if (e.kind == platform::LogKind::Warning) logged.push_back(e.text);
    EXPECT_EQ(logged, c.warnings) << "the game's log holds the same warnings";
    // Levels 0 to 29 index the fixed table directly; from 30 on the index starts again in the
    // random table, so level 30 is its row 0.
    if (c.level < 30) {
        const auto& row = tables.first.firstLevelsDatas.at(static_cast<std::size_t>(c.level));
        EXPECT_EQ(row.fillBox, c.fillBox);
        EXPECT_EQ(row.totalBox, c.totalBox);
    } else {
        const auto& row = tables.random.randomlevelsDatas.at(static_cast<std::size_t>(c.level - 30));
        EXPECT_EQ(row.fillBox, c.fillBox);
        EXPECT_EQ(row.totalBox, c.totalBox);
        EXPECT_EQ(row.numberColors, c.colours);
    }
}

// Row 7 of the file is level 5.
std::string FirstTableWithRow7(const std::string& row) {
    // The row is swapped by its place in the text, since FirstTable can replace only levels 0 and
    // 1.
    std::string t = FirstTable();
    std::size_t at = 0;
    for (int line = 1; line < 7; ++line) at = t.find('\n', at) + 1;
    // The replaced range stops before the newline, which stays in place and keeps the following
    // row on its own line.
    return t.replace(at, t.find('\n', at) - at, row);
}

INSTANTIATE_TEST_SUITE_P(
    Read, PlayableTable,
    ::testing::Values(
        PlayableRow{"a box that starts done", FirstTableWithRow7("2,3,5,2~2~2~2,0~1~0~1,1~0~1~0,,"), RandomTable(), 5, 3, 5, 0,
                    {"first_levels.csv, row 7, column 4: level 5: box 0 starts done (4 pieces of colour 2); it stays done and counts towards the win"}},
        PlayableRow{"whole numbers with a decimal point", FirstTableWithRow7("2.0,3.0,5.0,0~1~2~1,1~0~2~0,2~0~1~2,,"), RandomTable(), 5, 3, 5, 0, {}},
        PlayableRow{"a half read to the even neighbour below", FirstTableWithRow7("2,2.5,3,0~1~0~1,1~0~1~0,,"), RandomTable(), 5, 2, 3, 0,
                    {"first_levels.csv, row 7, column 2: level 5: fill_box 2.5 is not a whole number; it is read as 2"}},
        PlayableRow{"a half read to the even neighbour above", FirstTableWithRow7("2,2,3.5,0~1~0~1,1~0~1~0,,"), RandomTable(), 5, 2, 4, 0,
                    {"first_levels.csv, row 7, column 3: level 5: total_box 3.5 is not a whole number; it is read as 4"}},
        PlayableRow{"dealt counts that are not whole", FirstTable(), RandomTable("2.7,9.5,11,8.5"), 30, 10, 11, 8,
                    {"random_levels.csv, row 2, column 1: level 30: empty_box 2.7 is not a whole number; it is read as 3",
                     "random_levels.csv, row 2, column 2: level 30: fill_box 9.5 is not a whole number; it is read as 10",
                     "random_levels.csv, row 2, column 4: level 30: number_colors 8.5 is not a whole number; it is read as 8"}},
        PlayableRow{"columns no field reads, named beyond ASCII",
                    FirstTable("", "", "empty_box,fill_box,total_box,box1,remarque_été,名前,été\n"), RandomTable(), 1, 2, 3, 0, {}}),
    [](const auto& info) {
        // Follows the same naming rule as the Faults suite above.
        std::string n = info.param.what;
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The counterpart of the accepted header with "été": the ban on capitals reaches past ASCII, while
// lower-case letters there pass. The text is compared whole, so it also fixes the place, column 5,
// and the key printed unchanged.
TEST(LevelTables, AHeaderKeyWithACapitalBeyondAsciiIsRefusedByTheReader) {
    try {
        game::ReadLevelTables(FirstTable("", "", "empty_box,fill_box,total_box,box1,Été\n"),
                              "first_levels.csv", RandomTable(), "random_levels.csv", 4);
        FAIL();
    } catch (const game::LevelTableError& e) {
        EXPECT_EQ(std::string(e.what()), "first_levels.csv, row 1, column 5: Key is not valid: Été");
    }
}

TEST(LevelTables, ARowEndingRightAfterItsLastBoxIsAnErrorWithItsPlace) {
    // The reader counts box cells until an empty one; a row must end with one.
    std::string t = FirstTable("1,2,3,0~1~0~1,1~0~1~0");
    try {
        game::ReadLevelTables(t, "first_levels.csv", RandomTable(), "random_levels.csv", 4);
        FAIL();
    } catch (const game::LevelTableError& e) {
        EXPECT_EQ(e.faults()[0].row, 3) << e.what();
    }
}

}  // namespace
