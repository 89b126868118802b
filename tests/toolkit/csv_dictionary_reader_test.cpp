// Row and column dictionaries from CSV text and from text assets of the content folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/content.hpp"
#include "platform/core/errors.hpp"
#include "toolkit/csv/csv_dictionary_reader.hpp"

namespace {
using toolkit::CSVReader;
using Row = CSVReader::RowDictionary;
using Rows = std::vector<Row>;

// Pins down how CSV text becomes dictionaries: Read and ReadSpecialSplit make one per data row,
// and ReadPro makes one list of cells per header cell. Tables of small texts cover line ends,
// quotes, blank lines and repeated headers, and single tests cover where the entry points differ.
// The later tests load by asset name, for which a fixture creates a temporary folder and makes it
// the content root. That root is shared by the whole process, so the fixture has to clear it again
// after each test.
struct RowsCase {
    const char* name;
    std::string text;
    // A row with too few cells lacks the key, while an empty cell gives the key with an empty
    // text. The comparison tells these apart: under "a,b" the line "4" has no "b", but "1," has an
    // empty one.
    Rows expected;
};

class ReadRowsTest : public ::testing::TestWithParam<RowsCase> {};

// Both readers must agree on each text. In "a,b\n,\n\n1,\n,,,\n" the lines of nothing but commas
// and the empty line are dropped, so one row is left, with "1" and an empty text.
TEST_P(ReadRowsTest, MakesOneDictionaryPerDataRow) {
    const RowsCase& c = GetParam();
    EXPECT_EQ(CSVReader::Read(platform::TextAsset{"t", c.text}), c.expected);
    EXPECT_EQ(CSVReader::ReadSpecialSplit(c.text), c.expected)
        << "the same keys when none has spaces";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadRowsTest,
    ::testing::Values(RowsCase{"Plain",
                               "id,name\n1,a\n2,b",
                               {{{"id", "1"}, {"name", "a"}}, {{"id", "2"}, {"name", "b"}}}},
                      RowsCase{"CrLfAndFinalBreak",
                               "id,name\r\n1,a\r\n2,b\r\n",
                               {{{"id", "1"}, {"name", "a"}}, {{"id", "2"}, {"name", "b"}}}},
                      RowsCase{"EveryLineEnd",
                               "id\n1\r2\r\n3\n\r4",
                               {{{"id", "1"}}, {{"id", "2"}}, {{"id", "3"}}, {{"id", "4"}}}},
                      RowsCase{"HeaderOnly", "id,name\n", {}},
                      RowsCase{"NoLineBreak", "id,name", {}}, RowsCase{"Empty", "", {}},
                      RowsCase{"ExtraCellsIgnoredFewerGiveFewerKeys",
                               "a,b\n1,2,3\n4",
                               {{{"a", "1"}, {"b", "2"}}, {{"a", "4"}}}},
                      RowsCase{"QuotesTrimmedPipeIsComma",
                               "a,b\n\"x|y\",\"\"q\"\"",
                               {{{"a", "x,y"}, {"b", "q"}}}},
                      RowsCase{"InnerQuotesStay", "a\nsay \"hi\" now", {{{"a", "say \"hi\" now"}}}},
                      RowsCase{"LinesOfCommasAndEmptyLinesSkipped",
                               "a,b\n,\n\n1,\n,,,\n",
                               {{{"a", "1"}, {"b", ""}}}},
                      RowsCase{"QuotedEmptyIsNotSkipped", "a\n\"\"", {{{"a", ""}}}},
                      RowsCase{"LaterEqualKeyWins", "k,k\n1,2", {{{"k", "2"}}}},
                      RowsCase{"ByteOrderMarkSkipped",
                               "\xEF\xBB\xBF" "id,name\n1,a",
                               {{{"id", "1"}, {"name", "a"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CSVReader, SpecialSplitLowerCasesAndTrimsKeysButReadKeepsThem) {
    const std::string text = " Name ,Score\nann,3";
    // The second argument asks for lower-case keys; the trimming happens without it too, as the
    // next check shows.
    EXPECT_EQ(CSVReader::ReadSpecialSplit(text, true), (Rows{{{"name", "ann"}, {"score", "3"}}}));
    EXPECT_EQ(CSVReader::Read(text), (Rows{{{"Name", "ann"}, {"Score", "3"}}}));
    // The overload for a text asset leaves header cells untouched, so " Name " keeps its spaces
    // here while the overload for plain text trims it.
    EXPECT_EQ(CSVReader::Read(platform::TextAsset{"t", text}),
              (Rows{{{" Name ", "ann"}, {"Score", "3"}}}));
}

TEST(CSVReader, AnyCellExpressionSplitsAndABadOneIsAFormatError) {
    EXPECT_EQ(CSVReader::ReadSpecialSplit("a;b\n1;2", false, ";"),
              (Rows{{{"a", "1"}, {"b", "2"}}}));
    // The expression itself takes the spaces around the comma, so "1 ,  2" gives "1" and "2"
    // without any trimming of cells.
    EXPECT_EQ(CSVReader::ReadSpecialSplit("a , b\n1 ,  2", false, R"(\s*,\s*)"),
              (Rows{{{"a", "1"}, {"b", "2"}}}));
    EXPECT_EQ(CSVReader::ReadSpecialSplit("ab\n12", false, ""), (Rows{{{"a", "1"}, {"b", "2"}}}))
        << "a match of nothing splits between characters";
    // A ready-made std::regex is accepted as well. The pipe has to be escaped, since a bare one
    // means a choice between two empty patterns. It splits the line before the step that turns a
    // pipe inside a cell into a comma.
    EXPECT_EQ(CSVReader::ReadSpecialSplit("a|b\n1|2", false, std::regex(R"(\|)")),
              (Rows{{{"a", "1"}, {"b", "2"}}}));
    // The unclosed bracket is an error of the expression, and callers meet it as the platform's
    // FormatError rather than as std::regex_error.
    EXPECT_THROW(CSVReader::ReadSpecialSplit("a\n1", false, "("), platform::FormatError);
}

struct ColumnsCase {
    const char* name;
    std::string text;
    CSVReader::ColumnDictionary expected;
};

class ReadColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

// The lists are not aligned by row. In "a,b,a\n1,2,3\n\n4" the first row gives "1" and "3" to a
// and "2" to b, the blank line gives a an empty text, and the last line gives it "4", so a has
// four entries and b one.
TEST_P(ReadColumnsTest, MakesOneListPerHeaderCell) {
    const ColumnsCase& c = GetParam();
    EXPECT_EQ(CSVReader::ReadPro(platform::TextAsset{"t", c.text}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadColumnsTest,
    ::testing::Values(
        ColumnsCase{"FinalBreakAddsAnEmptyCellToTheFirstColumn",
                    "a,b\n1,\"x|y\"\n2,3\n",
                    {{"a", {"1", "2", ""}}, {"b", {"x,y", "3"}}}},
        ColumnsCase{"RepeatedHeadersShareOneList",
                    "a,b,a\n1,2,3\n\n4",
                    {{"a", {"1", "3", "", "4"}}, {"b", {"2"}}}},
        ColumnsCase{"HeaderAloneReadsAsNothing", "a,,b", {}},
        ColumnsCase{"HeaderAndItsLineBreak", "a,b\n", {{"a", {""}}, {"b", {}}}},
        ColumnsCase{"Empty", "", {}},
        ColumnsCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF" "id\n1", {{"id", {"1"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The header "a,,b" alone reads as an empty result; the error comes once a data row has a cell for
// the column without a name.
TEST(CSVReader, ColumnsRefuseACellUnderAnEmptyHeaderCell) {
    EXPECT_THROW(CSVReader::ReadPro(platform::TextAsset{"t", "a,,b\n1,2,3"}),
                 platform::KeyNotFoundError);
}

// A content folder of its own for each test.
class ContentFolder : public ::testing::Test {
protected:
    // The content folder is one level below the test's own directory, so a test can also place
    // files just outside it.
    std::filesystem::path root;
    void SetUp() override {
        // Parameterised tests have names such as "Name/0", and the slash would make another
        // directory level.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / ("mimlet-content-" + test) / "content";
        std::filesystem::create_directories(root / "sub");
        // The folder exists by now, so the root never points at a missing directory while a test
        // runs.
        platform::Content::SetRoot(root);
    }
    void TearDown() override {
        platform::Content::SetRoot(std::nullopt);
        // Removing the parent also takes away files that a test wrote beside the content folder.
        std::filesystem::remove_all(root.parent_path());
    }
    void Write(const std::filesystem::path& path, const std::string& text) {
        // Binary mode keeps each "\n" as it is on every platform. The temporary stream closes at
        // the end of the statement, so the text is on disk before a reader opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(ContentFolder, ReadProLoadsTheAssetByNameWithOrWithoutItsExtension) {
    // The three files cover an asset found through ".csv", one found through ".txt" and one whose
    // name has no extension at all.
    Write(root / "levels.csv", "id,size\n1,4\n2,6");
    Write(root / "notes.txt", "k\nv");
    Write(root / "exact", "e\n1");
    using Columns = CSVReader::ColumnDictionary;
    EXPECT_EQ(CSVReader::ReadPro("levels"), (Columns{{"id", {"1", "2"}}, {"size", {"4", "6"}}}));
    EXPECT_EQ(CSVReader::ReadPro("levels.csv"), CSVReader::ReadPro("levels"));
    EXPECT_EQ(CSVReader::ReadPro("notes"), (Columns{{"k", {"v"}}}));
    EXPECT_EQ(CSVReader::ReadPro("exact"), (Columns{{"e", {"1"}}}));
    const platform::TextAsset asset = platform::Content::LoadTextAsset("notes");
    // The asset carries the name it was asked for, without the ".txt" of the file.
    EXPECT_EQ(asset.name, "notes");
    EXPECT_EQ(asset.text, "k\nv");
}

TEST_F(ContentFolder, AMissingAssetIsANullReferenceNamingIt) {
    try {
        CSVReader::ReadPro("nothing");
        FAIL() << "no error";
    } catch (const platform::AssetNotFoundError& e) {
        // The name is looked for with its quotation marks, so the message has to quote exactly
        // what was asked for.
        EXPECT_NE(std::string(e.what()).find("\"nothing\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(CSVReader::ReadPro("sub"), platform::NullReferenceError) << "a folder is no asset";
    platform::Content::SetRoot(std::nullopt);
    // The file is written to the old folder after the root was cleared, so a lookup that still
    // remembered that folder would succeed and fail the test.
    Write(root / "levels.csv", "a\n1");
    EXPECT_THROW(CSVReader::ReadPro("levels"), platform::AssetNotFoundError) << "no content folder";
}

class RefusedNameTest : public ContentFolder, public ::testing::WithParamInterface<std::string> {};

// The files that some of the names would reach are really there, so the error cannot come from a
// failed search; it has to come from the check of the name itself.
TEST_P(RefusedNameTest, NamesThatCouldLeaveTheFolderAreRefusedBeforeAnyLookup) {
    Write(root / "sub" / "inner.csv", "a\n1");
    Write(root.parent_path() / "outside.csv", "a\n1");
    EXPECT_THROW(CSVReader::ReadPro(GetParam()), platform::InvalidAssetNameError);
}

// The last name has a null character inside, so its length of 10 is given: without it the string
// would end at "inner", which is an ordinary name.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values("", "..", "../outside", "sub/inner", "sub\\inner",
                                           "/etc/passwd", "a..b", std::string("inner\0.csv", 10)));

}  // namespace
