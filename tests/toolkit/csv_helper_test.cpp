// Groups of row dictionaries by an integer or text tag, and ids out of file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "toolkit/csv/csv_helper.hpp"

namespace {
using toolkit::CSVHelper;
using Row = CSVHelper::Row;

// Rows named by "n"; a tag cell only when `tag` is given (an empty text is an empty cell).
std::vector<Row> Rows(const std::vector<std::pair<const char*, const char*>>& rows) {
    std::vector<Row> out;
    for (const auto& [name, tag] : rows) {
        Row row{{"n", name}};
        // A null pointer leaves the key out of the row, while an empty text stores an empty cell;
        // the grouping has to treat both as untagged.
        if (tag != nullptr) row["tag"] = tag;
        out.push_back(row);
    }
    return out;
}

// The names of each group's rows.
std::vector<std::string> Shape(const std::vector<CSVHelper::Group>& groups) {
    std::vector<std::string> shape;
    for (const auto& group : groups) {
        std::string names;
        for (const Row& row : group) names += row.at("n");
        shape.push_back(names);
    }
    return shape;
}

struct GroupCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows;
    // The integer and the text grouping have separate expectations because they can differ: " 7",
    // "07" and "7 " are one number but three texts.
    std::vector<std::string> byNumber;
    std::vector<std::string> byText;
};

class GroupTest : public ::testing::TestWithParam<GroupCase> {};

// A new group starts where a row's tag differs from the current one. A row without a tag stays in
// the current group, and untagged rows at the start join the first tagged one, so a, b(1), c, d,
// e(2) gives "abcd" and "e". Groups are runs and not sets: the tags 5 5 6 5 make three.
TEST_P(GroupTest, CutsWhereTheTagChanges) {
    const GroupCase& c = GetParam();
    // The two functions differ in name by the case of the first letter alone: this one compares
    // integers and the next one text.
    EXPECT_EQ(Shape(CSVHelper::getListGroupCSV(Rows(c.rows), "tag")), c.byNumber);
    EXPECT_EQ(Shape(CSVHelper::GetListGroupCSV(Rows(c.rows), "tag")), c.byText);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, GroupTest,
    ::testing::Values(
        GroupCase{"Runs",
                  {{"a", "1"}, {"b", "1"}, {"c", "2"}, {"d", "2"}, {"e", "3"}},
                  {"ab", "cd", "e"},
                  {"ab", "cd", "e"}},
        GroupCase{"LeadingAndInnerUntagged",
                  {{"a", nullptr}, {"b", "1"}, {"c", ""}, {"d", "  "}, {"e", "2"}},
                  {"abcd", "e"},
                  {"abcd", "e"}},
        GroupCase{"ATagComingBackStartsAnotherGroup",
                  {{"a", "5"}, {"b", "5"}, {"c", "6"}, {"d", "5"}},
                  {"ab", "c", "d"},
                  {"ab", "c", "d"}},
        GroupCase{"NumbersCompareByValueTextExactly",
                  {{"a", " 7"}, {"b", "07"}, {"c", "7 "}},
                  {"abc"},
                  {"a", "b", "c"}},
        // -1 is a tag like any other.
        GroupCase{"MinusOne", {{"a", "-1"}, {"b", "-1"}, {"c", "2"}}, {"ab", "c"}, {"ab", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CSVHelper, WithoutAnyTagTheIntegerGroupingFailsAndTheTextGroupingWarns) {
    const std::vector<Row> untagged = Rows({{"a", nullptr}, {"b", " "}});
    try {
        CSVHelper::getListGroupCSV(untagged, "tag");
        FAIL() << "no error";
    } catch (const platform::RuntimeError& e) {
        // The message is compared in full, so changing its wording breaks this test.
        EXPECT_STREQ(e.what(), "result must not null");
    }
    EXPECT_THROW(CSVHelper::getListGroupCSV({}, "tag"), platform::RuntimeError);
    // Clearing the log first leaves just the warning of the next call to be counted.
    platform::Log::Clear();
    EXPECT_EQ(Shape(CSVHelper::GetListGroupCSV(untagged, "tag")), std::vector<std::string>{"ab"});
    const auto entries = platform::Log::Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, platform::LogKind::Warning);
    // The text reports a count of 0 although the call returns one group that holds all the rows.
    EXPECT_EQ(entries[0].text, "Load Group csv count = 0");
    EXPECT_EQ(CSVHelper::GetListGroupCSV({}, "tag").size(), 1u) << "one empty group";
}

TEST(CSVHelper, ATagThatIsNoIntegerIsAFormatError) {
    EXPECT_THROW(CSVHelper::getListGroupCSV(Rows({{"a", "x"}}), "tag"), platform::FormatError);
    EXPECT_THROW(CSVHelper::getListGroupCSV(Rows({{"a", "1.5"}}), "tag"), platform::FormatError);
    // This is a well-formed integer that does not fit in 32 bits, and it has an error type of its
    // own, apart from text that is no number.
    EXPECT_THROW(CSVHelper::getListGroupCSV(Rows({{"a", "99999999999"}}), "tag"),
                 platform::ArgumentOutOfRangeError);
}

// The name is split at underscores and the piece after the first one is read as an integer.
// "a_3_b" gives 3 whatever follows, and "_-4" has an empty first piece, which does no harm.
TEST(CSVHelper, TheIdOfAFileNameIsItsSecondPiece) {
    EXPECT_EQ(CSVHelper::GetIdFromFileName("level_12"), 12);
    EXPECT_EQ(CSVHelper::GetIdFromFileName("level_07"), 7);
    EXPECT_EQ(CSVHelper::GetIdFromFileName("a_3_b"), 3);
    EXPECT_EQ(CSVHelper::GetIdFromFileName("_-4"), -4);
    // Without an underscore there is no second piece, which is a different error from a second
    // piece that is empty or no number.
    EXPECT_THROW(CSVHelper::GetIdFromFileName("level12"), platform::ArgumentOutOfRangeError);
    EXPECT_THROW(CSVHelper::GetIdFromFileName("level_"), platform::FormatError);
    EXPECT_THROW(CSVHelper::GetIdFromFileName("level_x_1"), platform::FormatError);
}

}  // namespace
