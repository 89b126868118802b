// Tests of the CSV reader: the grammar, header keys, both modes, conversions and errors.
#include "toolkit/csv/csv_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <locale>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "csv_test_helpers.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/text/record_type.hpp"
#include "toolkit/csv/tutorials/example_shapes.hpp"

namespace Brelt::CsvTools {
// The steps that the public operations never reach in their general form.
struct CsvReaderInternals {
    // Passes the name straight on, so a test can ask for a type that no record field refers to.
    static const platform::Type& GetType(const std::string& name) {
        return CsvReader::GetType(name);
    }
    static std::vector<std::size_t> CountNumberElement(const CsvReader::Table& rows,
                                                       std::size_t rowIndex, std::size_t object,
                                                       std::size_t parent) {
        auto counted = CsvReader::CountNumberElement(rows, rowIndex, object, parent);
        // The result holds both a count and the row numbers. Checking here that they agree lets
        // the tests compare the row numbers alone.
        EXPECT_EQ(counted.count, counted.rows.size());
        return counted.rows;
    }
    static std::size_t CountNumberRowElement(const CsvReader::Table& rows, std::size_t row,
                                             std::size_t column) {
        return CsvReader::CountNumberRowElement(rows, row, column);
    }
};
}  // namespace Brelt::CsvTools

namespace {

using Brelt::CsvTools::CsvReader;
using Brelt::CsvTools::CsvReaderInternals;

// This is ten to the power of -5001 written out in digits, so its smallness cannot be told from an
// exponent.
const std::string kTinyWithoutExponentText = "0." + std::string(5000, '0') + "1";
// The case tables hold plain char pointers. This one stays valid because the string above is
// constant, lives as long as the program and is initialised first, in order of definition.
const char* const kTinyWithoutExponent = kTinyWithoutExponentText.c_str();
// The value is ten to the power of 4990: the exponent is negative and the number is huge all the
// same, so a reader that judged by the exponent's sign would take it for a tiny one.
const std::string kHugeWithNegativeExponentText = "1" + std::string(5000, '0') + "e-10";
const char* const kHugeWithNegativeExponent = kHugeWithNegativeExponentText.c_str();
using Table = CsvReader::Table;
using csv_test::At;
using csv_test::CatchAs;
using namespace Brelt::CsvTools::Tutorials;

// ---- Probe shapes ------------------------------------------------------------------------------

enum class Colour : std::uint8_t { red = 1, green = 2 };

// One field of every simple kind; `text` comes first so that a row is a record when it is set.
struct Scalars {
    std::string text;
    bool flag = false;
    char letter = '?';
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    // Defaults such as -1 here, '?' above and the single 7 below differ from zero and from empty,
    // so a field that was left alone can be told from one that was overwritten with nothing.
    std::int32_t i32 = -1;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f32 = 0;
    double f64 = 0;
    platform::NativeInt iptr;
    platform::NativeUInt uptr;
    // Starts at 0, which is none of the named members, so a named colour can only come from a
    // cell.
    Colour colour{};
    std::vector<std::int32_t> ints{7};
    std::vector<std::string> texts;
    std::vector<bool> flags;
    std::vector<Colour> colours;
};
// Names each field of Scalars, because a simple field without a header column is an error even
// when no row has a value for it. A field added to the struct and its registration needs a name
// here too.
const char* const kScalarsHeader =
    "text,flag,letter,i8,u8,i16,u16,i32,u32,i64,u64,f32,f64,iptr,uptr,colour,ints,texts,flags,"
    "colours";

struct HeaderProbe {
    std::int32_t maxHp = 0;
    // Differs from the field above in case alone. The keys "max_hp" and "maxhp" must reach
    // different fields, which a comparison that ignores case would mix up.
    std::int32_t maxhp = 0;
    std::int32_t bonusMoveSpeed = 0;
    std::int32_t box1 = 0;
};

struct Inner {
    // This default of 5 and the 9 that Outer gives its own member show which of the two a freshly
    // read nested record starts from.
    std::int32_t a = 5;
    std::vector<std::int32_t> b;
};
struct Outer {
    std::int32_t id = 0;
    Inner inner{9, {}};
    std::string name;
};

// Has no registration in RegisterProbes on purpose, so that the reader meets a type without a full
// name.
struct Unregistered {
    std::int32_t x = 0;
};
struct HoldsUnregistered {
    std::int32_t id = 0;
    Unregistered value;
};
struct HoldsUnregisteredArray {
    std::int32_t id = 0;
    std::vector<Unregistered> values;
};

// Two types under one full name: one seen directly by the reader, one only in a later module.
struct TwinSeen {
    std::int32_t id = 0;
};
// Has the same layout as TwinSeen but is a type of its own, so writing one through a description
// of the other would be an error in the language even though the bytes agree.
struct TwinHidden {
    std::int32_t id = 0;
};
struct HoldsHiddenTwin {
    std::int32_t id = 0;
    TwinHidden twin;
};

void RegisterProbes() {
    // The initialiser of a local static runs once, so every fixture can call this function and the
    // types are still registered a single time.
    static const bool done = [] {
        RegisterExampleShapes();
        platform::Module& m = platform::GetModule("csv-reader-test");
        platform::EnumType<Colour>("CsvReaderTest.Colour", m)
            .Member("red", Colour::red)
            .Member("green", Colour::green);
        platform::RecordType<Scalars>("CsvReaderTest.Scalars", m)
            .Field("text", &Scalars::text)
            .Field("flag", &Scalars::flag)
            .Field("letter", &Scalars::letter)
            .Field("i8", &Scalars::i8)
            .Field("u8", &Scalars::u8)
            .Field("i16", &Scalars::i16)
            .Field("u16", &Scalars::u16)
            .Field("i32", &Scalars::i32)
            .Field("u32", &Scalars::u32)
            .Field("i64", &Scalars::i64)
            .Field("u64", &Scalars::u64)
            .Field("f32", &Scalars::f32)
            .Field("f64", &Scalars::f64)
            .Field("iptr", &Scalars::iptr)
            .Field("uptr", &Scalars::uptr)
            .Field("colour", &Scalars::colour)
            .Field("ints", &Scalars::ints)
            .Field("texts", &Scalars::texts)
            .Field("flags", &Scalars::flags)
            .Field("colours", &Scalars::colours);
        platform::RecordType<HeaderProbe>("CsvReaderTest.HeaderProbe", m)
            .Field("maxHp", &HeaderProbe::maxHp)
            .Field("maxhp", &HeaderProbe::maxhp)
            .Field("bonusMoveSpeed", &HeaderProbe::bonusMoveSpeed)
            .Field("box1", &HeaderProbe::box1);
        // The nested name is just text: the struct is declared beside Outer, and the plus sign
        // makes it look like a type inside it.
        platform::RecordType<Inner>("CsvReaderTest.Outer+Inner", m)
            .Field("a", &Inner::a)
            .Field("b", &Inner::b);
        platform::RecordType<Outer>("CsvReaderTest.Outer", m)
            .Field("id", &Outer::id)
            .Field("inner", &Outer::inner)
            .Field("name", &Outer::name);
        platform::RecordType<HoldsUnregistered>("CsvReaderTest.HoldsUnregistered", m)
            .Field("id", &HoldsUnregistered::id)
            .Field("value", &HoldsUnregistered::value);
        platform::RecordType<HoldsUnregisteredArray>("CsvReaderTest.HoldsUnregisteredArray", m)
            .Field("id", &HoldsUnregisteredArray::id)
            .Field("values", &HoldsUnregisteredArray::values);
        // This Twin goes into the reader's own module, while the next statement puts the other
        // type under the same full name into this file's module. The test of lookup order depends
        // on that split.
        platform::RecordType<TwinSeen>("CsvReaderTest.Twin",
                                       platform::GetModule(Brelt::CsvTools::kCsvToolsModule))
            .Field("id", &TwinSeen::id);
        platform::RecordType<TwinHidden>("CsvReaderTest.Twin", m).Field("id", &TwinHidden::id);
        platform::RecordType<HoldsHiddenTwin>("CsvReaderTest.HoldsHiddenTwin", m)
            .Field("id", &HoldsHiddenTwin::id)
            .Field("twin", &HoldsHiddenTwin::twin);
        return true;
    }();
    (void)done;
}

class CsvReaderTest : public ::testing::Test {
protected:
    using Row = CsvReader::Row;

    void SetUp() override {
        // Registration comes before the log is cleared, so a test that counts entries sees none
        // from the setup.
        RegisterProbes();
        platform::Log::Clear();
    }

    // One Scalars record whose only cells are the marker text and `cell` under `key`.
    static Table OneCell(const std::string& key, const std::string& cell) {
        // The table is built cell by cell and not from a text, so a value like "1,2~3" reaches the
        // conversion whole, with no quoting needed.
        Table rows = CsvReader::ParseCsv(kScalarsHeader);
        Row row(rows[0].size());
        // A row whose first cell is empty is skipped, so without this marker an empty cell or a
        // number in a later column would yield no record. When the key is "text" itself, the loop
        // replaces the marker with the cell.
        row[0] = "r";
        for (std::size_t i = 0; i < rows[0].size(); ++i)
            if (rows[0][i] == key) row[i] = cell;
        rows.push_back(row);
        return rows;
    }
    static std::size_t ColumnOf(const std::string& key) {
        Table header = CsvReader::ParseCsv(kScalarsHeader);
        for (std::size_t i = 0; i < header[0].size(); ++i)
            if (header[0][i] == key) return i;
        // A misspelt key is recorded as a failure, and the 0 that follows just lets the function
        // return.
        ADD_FAILURE() << "no column " << key;
        return 0;
    }
};

// ---- Grammar -----------------------------------------------------------------------------------

// What a spreadsheet writes at the start of a file saved as UTF-8.
const std::string kBom = "\xEF\xBB\xBF";

struct GrammarCase {
    const char* name;
    std::string text;
    char separator;
    Table expected;
    // GoogleTest finds this function through the argument's type and prints the case's name
    // instead of its raw bytes.
    friend void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }
};

class CsvGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

// A separator ends a cell, and the end of a line adds a last cell only if there is text in it or
// it was quoted: "a,b," has two cells and "a,b,," three. A closing quotation mark ends its cell
// too and swallows one separator after it. So "\"a\",,b" gives a, an empty cell and b, and in
// "ab\"c,d\"e,f" the e starts a cell of its own.
TEST_P(CsvGrammarTest, ParsesIntoRowsOfCells) {
    const GrammarCase& c = GetParam();
    // Rows are compared with their exact number of cells, since a missing cell and an empty one
    // mean different things to the steps that read records.
    EXPECT_EQ(CsvReader::ParseCsv(c.text, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvGrammarTest,
    ::testing::Values(
        GrammarCase{"EmptyMiddleCellStays", "a,,b", ',', {{"a", "", "b"}}},
        GrammarCase{"TrailingSeparatorAddsNoCell", "a,b,", ',', {{"a", "b"}}},
        GrammarCase{"TwoTrailingSeparatorsAddOneEmptyCell", "a,b,,", ',', {{"a", "b", ""}}},
        GrammarCase{"LoneSeparatorIsOneEmptyCell", ",\nx", ',', {{""}, {"x"}}},
        GrammarCase{"BlankLinesAddNoRow", "a\n\n\nb\n", ',', {{"a"}, {"b"}}},
        GrammarCase{"CrLfLikeLf", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
        GrammarCase{"LoneCrEndsRow", "a\rb", ',', {{"a"}, {"b"}}},
        GrammarCase{"NothingTrimmed", " a , b ", ',', {{" a ", " b "}}},
        GrammarCase{"EmptyText", "", ',', {}},
        GrammarCase{"LeadingByteOrderMarkSkipped", kBom + "a,b\nc", ',', {{"a", "b"}, {"c"}}},
        GrammarCase{"ByteOrderMarkAloneIsNoRow", kBom, ',', {}},
        GrammarCase{"ByteOrderMarkElsewhereIsText", "a," + kBom + "b\n" + kBom + "c", ',',
                    {{"a", kBom + "b"}, {kBom + "c"}}},
        GrammarCase{"QuotedSeparatorAndLineBreak", "\"a,b\r\nc\",d", ',', {{"a,b\r\nc", "d"}}},
        GrammarCase{"DoubledQuote", "\"say \"\"hi\"\"\"", ',', {{"say \"hi\""}}},
        GrammarCase{"BackslashQuote", "\"say \\\"hi\\\"\"", ',', {{"say \"hi\""}}},
        GrammarCase{"BackslashNInQuotes", "\"a\\nb\"", ',', {{"a\nb"}}},
        GrammarCase{"BackslashOutsideQuotesIsPlain", "a\\nb,c\\\"", ',', {{"a\\nb", "c\\"}}},
        GrammarCase{"OtherBackslashInQuotesKept", "\"a\\tb\"", ',', {{"a\\tb"}}},
        GrammarCase{"EmptyQuotedCellBetweenSeparators", "a,\"\",b", ',', {{"a", "", "b"}}},
        GrammarCase{"EmptyQuotedCellAtLineEnd", "a,\"\"\nb", ',', {{"a", ""}, {"b"}}},
        GrammarCase{"QuoteOpensInMidCell", "ab\"c,d\"e,f", ',', {{"abc,d", "e", "f"}}},
        GrammarCase{"ClosingQuoteSwallowsOneSeparator", "\"a\",,b", ',', {{"a", "", "b"}}},
        GrammarCase{"QuotedCellThenTrailingSeparator", "\"a\",", ',', {{"a"}}},
        GrammarCase{"UnclosedQuoteRunsToTheEnd", "a,\"b\nc", ',', {{"a", "b\nc"}}},
        GrammarCase{"OtherSeparator", "a;b,c;\"d;e\"", ';', {{"a", "b,c", "d;e"}}},
        GrammarCase{"TabSeparator", "a\tb\t\tc", '\t', {{"a", "b", "", "c"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Header keys -------------------------------------------------------------------------------

TEST_F(CsvReaderTest, HeaderKeysMapFromSnakeCaseToFieldNames) {
    // An underscore is dropped and the letter after it becomes a capital, except at the start.
    // "_bonus__move_speed_" becomes bonusMoveSpeed, and "maxhp" without an underscore stays as it
    // is.
    auto records =
        CsvReader::Deserialize<HeaderProbe>("max_hp,maxhp,_bonus__move_speed_,box1\n1,2,3,4\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].maxHp, 1);
    EXPECT_EQ(records[0].maxhp, 2);
    EXPECT_EQ(records[0].bonusMoveSpeed, 3);
    EXPECT_EQ(records[0].box1, 4);
}

TEST_F(CsvReaderTest, HeaderKeysMayComeInAnyOrderAndExtraKeysAreIgnored) {
    // Values follow their header and not the order of the fields: box1 comes from column 0 and
    // maxHp from column 4, and the "x" under "unused" is never converted.
    auto records =
        CsvReader::Deserialize<HeaderProbe>("box1,unused,bonus_move_speed,maxhp,max_hp\n4,x,3,2,1");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].maxHp, 1);
    EXPECT_EQ(records[0].box1, 4);
}

struct HeaderErrorCase {
    const char* name;
    const char* header;
    std::string message;  // empty: any message
    bool outOfRange;      // otherwise the general runtime error
    // Counts from 0 within the header row. For a repeated key it is the later column:
    // "maxhp,box1,maxhp" reports 2.
    std::size_t column;
    friend void PrintTo(const HeaderErrorCase& c, std::ostream* os) { *os << c.name; }
};

class CsvHeaderErrorTest : public ::testing::TestWithParam<HeaderErrorCase> {
protected:
    // This fixture does not derive from CsvReaderTest, so it has to register the probe types for
    // itself.
    void SetUp() override { RegisterProbes(); }
};

TEST_P(CsvHeaderErrorTest, RaisesWithMessageAndPlace) {
    const HeaderErrorCase& c = GetParam();
    const std::string text = std::string(c.header) + "\n1,2,3,4\n";
    // The reading is wrapped in a lambda because the kind of error to catch depends on the case
    // and is chosen in the next statement.
    auto read = [&] { CsvReader::Deserialize<HeaderProbe>(text); };
    auto caught = c.outOfRange ? CatchAs<platform::ArgumentOutOfRangeError>(read)
                               : CatchAs<platform::RuntimeError>(read);
    ASSERT_TRUE(caught.thrown);
    // Two cases leave the text open and fix just the type and the place of the error.
    if (!c.message.empty()) {
        EXPECT_EQ(caught.what, c.message);
    }
    // The header is row 0, so an error in a key is placed there although the text also has a data
    // row.
    EXPECT_EQ(caught.cell, At(0, c.column));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvHeaderErrorTest,
    ::testing::Values(
        HeaderErrorCase{"UpperCase", "maxhp,Max_hp", "Key is not valid: Max_hp", false, 1},
        HeaderErrorCase{"UpperCaseLate", "max_hp,maxhp,bonus_move_speed,boX1",
                        "Key is not valid: boX1", false, 3},
        HeaderErrorCase{"LatinCapital", "maxhp,Été", "Key is not valid: Été", false, 1},
        HeaderErrorCase{"LatinCapitalAfterUnderscore", "max_hp,remarque_Été",
                        "Key is not valid: remarque_Été", false, 1},
        HeaderErrorCase{"GreekCapital", "maxhp,Σημείωση", "Key is not valid: Σημείωση", false, 1},
        HeaderErrorCase{"CyrillicCapital", "maxhp,заМетка", "Key is not valid: заМетка", false, 1},
        HeaderErrorCase{"NotUtf8", "maxhp,r\xC3", "Key is not valid: r\xC3", false, 1},
        HeaderErrorCase{"SameCamelCaseBeyondAscii", "a_été,a_été_", "Key is duplicate: a_été_",
                        false, 1},
        HeaderErrorCase{"SameCamelCase", "a_b,a__b", "Key is duplicate: a__b", false, 1},
        HeaderErrorCase{"SameKeyTwice", "maxhp,box1,maxhp", "Key is duplicate: maxhp", false, 2},
        HeaderErrorCase{"EmptyKey", "maxhp,,box1", "", true, 1},
        HeaderErrorCase{"OnlyUnderscores", "maxhp,__", "", true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvReaderTest, AByteOrderMarkBeforeTheHeaderIsNotPartOfTheFirstKey) {
    auto records = CsvReader::Deserialize<HeaderProbe>(
        kBom + "max_hp,maxhp,bonus_move_speed,box1\n1,2,3,4\n");
    ASSERT_EQ(records.size(), 1u);
    // Had the mark stayed in the first key, maxHp would have no column and the read would fail
    // instead of giving 1.
    EXPECT_EQ(records[0].maxHp, 1);
}

TEST(CsvReaderKeys, FieldNameOfKeyIsTheFieldTableModeFillsOrNone) {
    struct Case {
        const char* key;
        std::optional<std::string> field;
    };
    // A key with an upper-case letter anywhere, or with nothing but underscores, has no field
    // name. Beyond ASCII the same rule holds: "remarque_été" becomes "remarqueÉté", and "名前" stays
    // as it is because its characters have no case.
    for (const Case& c :
         {Case{"empty_box", "emptyBox"}, Case{"_bonus__move_speed_", "bonusMoveSpeed"},
          Case{"box1", "box1"}, Case{"Max_hp", std::nullopt}, Case{"été", "été"},
          Case{"remarque_été", "remarqueÉté"}, Case{"заметка_ёлки", "заметкаЁлки"},
          Case{"σ_ω", "σΩ"}, Case{"名前", "名前"}, Case{"Été", std::nullopt},
          Case{"__", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.key);
        // Keys that make a table read fail come back here as an empty optional, so callers can ask
        // about a key without catching anything.
        EXPECT_EQ(CsvReader::FieldNameOfKey(c.key), c.field);
    }
}

TEST_F(CsvReaderTest, KeysBeyondAsciiInLowerCaseNameColumnsThatAreIgnored) {
    // Not "aété": that would be a key of its own, not a duplicate.
    auto records = CsvReader::Deserialize<HeaderProbe>(
        "max_hp,été,maxhp,remarque_été,bonus_move_speed,名前,box1,aété\n1,x,2,y,3,z,4,w\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].maxHp, 1);
    EXPECT_EQ(records[0].box1, 4);
}

TEST_F(CsvReaderTest, FieldWithoutHeaderColumnIsAnError) {
    auto caught = CatchAs<platform::RuntimeError>(
        [] { CsvReader::Deserialize<HeaderProbe>("max_hp,maxhp,box1\n1,2,3"); });
    ASSERT_TRUE(caught.thrown);
    // The message names the field as it is declared, not the key "bonus_move_speed" that a table
    // would need.
    EXPECT_EQ(caught.what, "Key is not exist: bonusMoveSpeed");
}

TEST_F(CsvReaderTest, HeaderIsCheckedEvenWithoutRecords) {
    // The line "," is a row with one empty cell and would be skipped, so no record is ever built;
    // the bad key is reported nevertheless.
    auto caught =
        CatchAs<platform::RuntimeError>([] { CsvReader::Deserialize<HeaderProbe>("Max_hp\n,\n"); });
    EXPECT_EQ(caught.what, "Key is not valid: Max_hp");
}

// ---- Table mode --------------------------------------------------------------------------------

TEST_F(CsvReaderTest, RowsWithEmptyFirstCellAreSkipped) {
    const std::string text =
        "max_hp,maxhp,bonus_move_speed,box1\n"
        "1,1,1,1\n"
        ",2,2,2\n"
        "3,3,3,3\n";
    auto records = CsvReader::Deserialize<HeaderProbe>(text);
    // The middle row is dropped, so the record at index 1 comes from the third data row and
    // positions in the result do not match row numbers.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].maxhp, 1);
    EXPECT_EQ(records[1].maxhp, 3);
}

TEST_F(CsvReaderTest, ShortRowLeavesMissingFieldsAtDefaults) {
    // The row has two cells for twenty columns, and the other eighteen fields are left as the
    // struct initialises them.
    auto records = CsvReader::Deserialize<Scalars>(std::string(kScalarsHeader) + "\nr,true\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].flag);
    EXPECT_EQ(records[0].letter, '?');
    EXPECT_EQ(records[0].i32, -1);
    EXPECT_EQ(records[0].ints, std::vector<std::int32_t>{7});
}

TEST_F(CsvReaderTest, TextAndParsedTableGiveTheSameRecords) {
    const std::string text = "max_hp;maxhp;bonus_move_speed;box1\n1;2;3;4\n5;6;7;8";
    // The text uses semicolons, so both calls depend on the separator being passed on; with a
    // comma the header would be a single key.
    auto fromText = CsvReader::Deserialize<HeaderProbe>(text, ';');
    auto fromRows = CsvReader::Deserialize<HeaderProbe>(CsvReader::ParseCsv(text, ';'));
    ASSERT_EQ(fromText.size(), 2u);
    ASSERT_EQ(fromRows.size(), 2u);
    EXPECT_EQ(fromText[1].box1, 8);
    EXPECT_EQ(fromRows[1].box1, 8);
}

TEST_F(CsvReaderTest, HeaderOnlyGivesNoRecords) {
    EXPECT_TRUE(CsvReader::Deserialize<HeaderProbe>("max_hp,maxhp,bonus_move_speed,box1").empty());
}

TEST_F(CsvReaderTest, TextWithoutRowsIsOutOfRange) {
    // Line breaks alone make no rows, so both texts lack even the row 0 that the header is read
    // from.
    for (const char* text : {"", "\r\n\n"}) {
        auto caught = CatchAs<platform::ArgumentOutOfRangeError>(
            [&] { CsvReader::Deserialize<HeaderProbe>(text); });
        EXPECT_TRUE(caught.thrown) << ::testing::PrintToString(std::string(text));
    }
}

TEST_F(CsvReaderTest, EmptyRowOfAParsedTableIsOutOfRangeNotACrash) {
    // ParseCsv makes no row without cells, so such a row can only come from a table that the
    // caller built.
    Table rows = {{"max_hp", "maxhp", "bonus_move_speed", "box1"}, {"1", "1", "1", "1"}, {}};
    auto caught = CatchAs<platform::ArgumentOutOfRangeError>(
        [&] { CsvReader::Deserialize<HeaderProbe>(rows); });
    ASSERT_TRUE(caught.thrown);
    // Asking whether the row is to be skipped already needs its first cell, hence column 0.
    EXPECT_EQ(caught.cell, At(2, 0));
}

TEST_F(CsvReaderTest, UnregisteredRecordTypeHasNoFullName) {
    auto caught =
        CatchAs<platform::RuntimeError>([] { CsvReader::Deserialize<Unregistered>("x\n1"); });
    EXPECT_EQ(caught.what, "Full name is nil");
}

// ---- Conversions -------------------------------------------------------------------------------

struct GoodCell {
    const char* key;
    const char* cell;
    // A function for each case lets it look at the one field it is about, whatever that field's
    // type.
    std::function<void(const Scalars&)> check;
};

// Signed integers of 16 bits and more may have a decimal point; they then go through a float and
// round to the nearest whole number, halves to the even one, so 2.5 gives 2 and 3.5 gives 4. A
// float has 24 significant bits, so 16777217.0 is already 16777216 before it becomes an integer.
// Numbers too small for the field's type become zero.
TEST_F(CsvReaderTest, CellsConvertToTheirFieldTypes) {
    const std::vector<GoodCell> cases = {
        {"text", " a, b ", [](const Scalars& s) { EXPECT_EQ(s.text, " a, b "); }},
        {"flag", "true", [](const Scalars& s) { EXPECT_TRUE(s.flag); }},
        {"flag", "TRUE", [](const Scalars& s) { EXPECT_TRUE(s.flag); }},
        {"flag", "False", [](const Scalars& s) { EXPECT_FALSE(s.flag); }},
        {"letter", "x", [](const Scalars& s) { EXPECT_EQ(s.letter, 'x'); }},
        {"i8", "-128", [](const Scalars& s) { EXPECT_EQ(s.i8, -128); }},
        {"u8", "255", [](const Scalars& s) { EXPECT_EQ(s.u8, 255); }},
        {"i16", "-32768", [](const Scalars& s) { EXPECT_EQ(s.i16, -32768); }},
        {"u16", "65535", [](const Scalars& s) { EXPECT_EQ(s.u16, 65535); }},
        {"i32", "+42", [](const Scalars& s) { EXPECT_EQ(s.i32, 42); }},
        {"i32", "-2147483648", [](const Scalars& s) { EXPECT_EQ(s.i32, INT32_MIN); }},
        {"u32", "4294967295", [](const Scalars& s) { EXPECT_EQ(s.u32, UINT32_MAX); }},
        {"i64", "9223372036854775807", [](const Scalars& s) { EXPECT_EQ(s.i64, INT64_MAX); }},
        {"u64", "18446744073709551615", [](const Scalars& s) { EXPECT_EQ(s.u64, UINT64_MAX); }},
        {"f32", "1.5", [](const Scalars& s) { EXPECT_EQ(s.f32, 1.5f); }},
        {"f32", "-2e3", [](const Scalars& s) { EXPECT_EQ(s.f32, -2000.f); }},
        {"f32", ".5", [](const Scalars& s) { EXPECT_EQ(s.f32, 0.5f); }},
        {"f32", "+1.25", [](const Scalars& s) { EXPECT_EQ(s.f32, 1.25f); }},
        {"f32", "1e-50", [](const Scalars& s) { EXPECT_EQ(s.f32, 0.f); }},
        {"f64", "1e300", [](const Scalars& s) { EXPECT_EQ(s.f64, 1e300); }},
        {"f64", "1e-400", [](const Scalars& s) { EXPECT_EQ(s.f64, 0.0); }},
        // Too small for any wider type too, written either way.
        {"f64", "-1e-5000", [](const Scalars& s) { EXPECT_EQ(s.f64, 0.0); }},
        {"f64", kTinyWithoutExponent, [](const Scalars& s) { EXPECT_EQ(s.f64, 0.0); }},
        {"iptr", "-5", [](const Scalars& s) { EXPECT_EQ(s.iptr.value, -5); }},
        {"uptr", "7", [](const Scalars& s) { EXPECT_EQ(s.uptr.value, 7u); }},
        {"colour", "green", [](const Scalars& s) { EXPECT_EQ(s.colour, Colour::green); }},
        // Signed 16/32/64-bit integers with a point: through a float, halves to even.
        {"i32", "2.5", [](const Scalars& s) { EXPECT_EQ(s.i32, 2); }},
        {"i32", "3.5", [](const Scalars& s) { EXPECT_EQ(s.i32, 4); }},
        {"i32", "2.7", [](const Scalars& s) { EXPECT_EQ(s.i32, 3); }},
        {"i32", "-2.5", [](const Scalars& s) { EXPECT_EQ(s.i32, -2); }},
        {"i32", "-3.5", [](const Scalars& s) { EXPECT_EQ(s.i32, -4); }},
        {"i32", "0.5", [](const Scalars& s) { EXPECT_EQ(s.i32, 0); }},
        {"i32", "7.", [](const Scalars& s) { EXPECT_EQ(s.i32, 7); }},
        {"i16", "1.5", [](const Scalars& s) { EXPECT_EQ(s.i16, 2); }},
        {"i64", "2.5", [](const Scalars& s) { EXPECT_EQ(s.i64, 2); }},
        {"i64", "16777217.0", [](const Scalars& s) { EXPECT_EQ(s.i64, 16777216); }},
        // Arrays: split at "," and "~", empty pieces included.
        {"ints", "1~2~3",
         [](const Scalars& s) {
             EXPECT_EQ(s.ints, (std::vector{1, 2, 3}));
         }},
        {"ints", "1,2~3",
         [](const Scalars& s) {
             // Both separators work within one cell. In a text file the comma would need quotation
             // marks around the cell.
             EXPECT_EQ(s.ints, (std::vector{1, 2, 3}));
         }},
        {"ints", "5", [](const Scalars& s) { EXPECT_EQ(s.ints, std::vector{5}); }},
        {"texts", "a~~b",
         [](const Scalars& s) {
             // The empty piece in the middle is kept as an element, which is fine for texts; the
             // same gap in a list of numbers is an error.
             EXPECT_EQ(s.texts, (std::vector<std::string>{"a", "", "b"}));
         }},
        {"texts", "~",
         [](const Scalars& s) {
             // One separator makes two pieces even when both are empty, so a lone "~" is not an
             // empty list.
             EXPECT_EQ(s.texts, (std::vector<std::string>{"", ""}));
         }},
        {"flags", "true~FALSE~true",
         [](const Scalars& s) {
             EXPECT_EQ(s.flags, (std::vector{true, false, true}));
         }},
        {"colours", "red,green",
         [](const Scalars& s) {
             EXPECT_EQ(s.colours, (std::vector{Colour::red, Colour::green}));
         }},
        // An empty cell leaves the field as it was.
        {"ints", "", [](const Scalars& s) { EXPECT_EQ(s.ints, std::vector{7}); }},
        {"i32", "", [](const Scalars& s) { EXPECT_EQ(s.i32, -1); }},
    };
    for (const GoodCell& c : cases) {
        // Names the field and the cell in the failure output, since the cases of this loop share
        // the same lines.
        SCOPED_TRACE(std::string(c.key) + " <- \"" + c.cell + "\"");
        auto records = CsvReader::Deserialize<Scalars>(OneCell(c.key, c.cell));
        // Stops the test if there is no record, because the check would otherwise read past the
        // end of the vector.
        ASSERT_EQ(records.size(), 1u);
        c.check(records[0]);
    }
}

TEST_F(CsvReaderTest, CellsThatDoNotConvertAreFormatErrorsAtTheirCell) {
    // Spaces, exponents and double signs are refused in integers, and so is "-0" in an unsigned
    // one. "nan." has a point and so takes the way through a float, but must fail there. The
    // result of rounding is checked against the field's range: 40000.0 does not fit in 16 bits.
    // Elements of a list have no rounding, so "1.5~2" fails while a single 1.5 in a 16-bit field
    // gives 2.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"i32", "12x"},          {"i32", "x12"},     {"i32", " 12"},
        {"i32", "12 "},          {"i32", "1e3"},     {"i32", "0x10"},
        {"i32", "+-1"},          {"i32", "--1"},     {"i32", "+"},
        {"i32", "2147483648"},   {"i32", "1.5.2"},   {"i32", "nan."},
        {"i32", "3000000000.0"}, {"i16", "40000.0"}, {"i16", "32768"},
        {"u8", "256"},           {"u8", "-1"},       {"i8", "-129"},
        {"i8", "1.5"},           {"u32", "-1"},      {"u32", "1.5"},
        {"iptr", "1.5"},         {"u64", "-0"},      {"flag", "yes"},
        {"flag", "1"},           {"flag", " true"},  {"letter", "ab"},
        {"f32", "1,5"},          {"f32", "3.5e39"},  {"f32", "1.5f"},
        {"f64", "1e400"},        {"f64", "++1"},     {"colour", "GREEN"},
        {"colour", "Green"},     {"colour", "1"},    {"ints", "1~~2"},
        {"ints", "1.5~2"},       {"ints", "1~x"},    {"colours", "red~blue"},
        {"flags", "true~"},
        // Too large for any wider type too, even with a negative exponent.
        {"f64", "1e5000"},       {"f64", kHugeWithNegativeExponent},
    };
    for (const auto& c : cases) {
        // Plain variables, not a structured binding: clang before 16 cannot capture one.
        const char* const key = c.first;
        const char* const cell = c.second;
        SCOPED_TRACE(std::string(key) + " <- \"" + cell + "\"");
        auto caught = CatchAs<platform::FormatError>(
            [&] { CsvReader::Deserialize<Scalars>(OneCell(key, cell)); });
        ASSERT_TRUE(caught.thrown);
        // OneCell makes one data row, which is row 1 under the header, and the column is that of
        // the key: 7 for "i32".
        EXPECT_EQ(caught.cell, At(1, ColumnOf(key)));
    }
}

TEST_F(CsvReaderTest, NumbersIgnoreTheProcessLocale) {
    // Swaps the roles of point and comma, as many languages write numbers. A conversion that
    // followed the locale would stop at the point of 1234.5 or take it for a grouping mark.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale takes ownership of the facet made with new and deletes it later. The old
    // global locale is kept so that it can be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    // Declared outside the guarded call so that the result can be checked after the locale is
    // restored.
    std::vector<Scalars> records;
    // An exception is turned into a recorded failure here, so it cannot skip the next statement
    // and leave later tests with the odd locale.
    EXPECT_NO_THROW(records = CsvReader::Deserialize<Scalars>(OneCell("f64", "1234.5")));
    // Comes before the first ASSERT, which would return from the test without restoring anything.
    std::locale::global(previous);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].f64, 1234.5);
}

// ---- Nested records and record arrays ----------------------------------------------------------

TEST_F(CsvReaderTest, NestedRecordIsReadFromItsOwnColumnsOfTheSameRow) {
    // The nested record has no column of its own: its fields a and b are looked up in the same
    // header as id and name.
    auto records = CsvReader::Deserialize<Outer>("id,a,b,name\n1,2,3~4,one\n2,,,two\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].inner.a, 2);
    EXPECT_EQ(records[0].inner.b, (std::vector{3, 4}));
    EXPECT_EQ(records[0].name, "one");
    // The nested record is made afresh, so it has its own defaults, not the holder's.
    EXPECT_EQ(records[1].inner.a, 5);
}

TEST_F(CsvReaderTest, NestedRecordNeedsItsOwnHeaderColumns) {
    auto caught = CatchAs<platform::RuntimeError>(
        [] { CsvReader::Deserialize<Outer>("id,a,name\n1,2,one\n"); });
    // The missing key is one of the nested type, so leaving out a column of Inner breaks the
    // reading of Outer.
    EXPECT_EQ(caught.what, "Key is not exist: b");
}

TEST_F(CsvReaderTest, RecordFieldOfUnregisteredTypeHasNoFullName) {
    for (auto read : std::vector<std::function<void()>>{
             [] { CsvReader::Deserialize<HoldsUnregistered>("id,x\n1,2\n"); },
             [] { CsvReader::Deserialize<HoldsUnregisteredArray>("id,x\n1,2\n"); }}) {
        auto caught = CatchAs<platform::RuntimeError>(read);
        EXPECT_EQ(caught.what, "Full name is nil");
        // The fault lies in the type and not in the table, so the error carries no place.
        EXPECT_FALSE(caught.cell.has_value());
    }
}

TEST_F(CsvReaderTest, TypeNotFoundByNameIsTypeIsNull) {
    auto caught =
        CatchAs<platform::RuntimeError>([] { CsvReaderInternals::GetType("No.Such.Type"); });
    EXPECT_EQ(caught.what, "Type is null: No.Such.Type");
}

TEST_F(CsvReaderTest, TypesAreLookedUpFirstInTheReadersOwnModule) {
    // Both twins have this full name, so getting TwinSeen shows that the reader's module is
    // searched before the others.
    EXPECT_EQ(&CsvReaderInternals::GetType("CsvReaderTest.Twin"), &platform::TypeOf<TwinSeen>());
    // A field whose type's name finds another type is refused rather than written through.
    auto caught =
        CatchAs<platform::RuntimeError>([] { CsvReader::Deserialize<HoldsHiddenTwin>("id\n1\n"); });
    ASSERT_TRUE(caught.thrown);
    // The message must contain the name of the type, as that is the one clue to which field was
    // refused; the rest of its wording is free.
    EXPECT_NE(caught.what.find("CsvReaderTest.Twin"), std::string::npos);
}

// SpawnEnemy: three simple fields, then bonuses (every field of Bonus read from one cell).
constexpr const char* kSpawnHeader = "time_start,time_end,zone_id,type_id,number";

TEST_F(CsvReaderTest, RecordArrayRunsFromColumnThreeToTheFirstEmptyCell) {
    auto records = CsvReader::Deserialize<SpawnEnemyExample::SpawnEnemy>(std::string(kSpawnHeader) +
                                                                         "\n0,10,1~2,5,6,7,,8\n");
    ASSERT_EQ(records.size(), 1u);
    const auto& bonuses = records[0].bonuses;
    // Columns 3 to 5 hold 5, 6 and 7, and the empty column 6 ends the run, so the 8 after it is
    // not an element. The run may go past the header, which has just five columns here.
    ASSERT_EQ(bonuses.size(), 3u);
    EXPECT_EQ(records[0].zoneId, (std::vector{1, 2}));
    for (std::size_t k = 0; k < 3; ++k) {
        // Element k comes from column 3 + k, and its simple fields all take the value of that one
        // cell, including bonusAtk, which no header column names.
        const std::int32_t expected = static_cast<std::int32_t>(5 + k);
        EXPECT_EQ(bonuses[k].typeId, expected);
        EXPECT_EQ(bonuses[k].number, expected);
        EXPECT_EQ(bonuses[k].bonusAtk, expected);
    }
}

TEST_F(CsvReaderTest, RecordArrayStopsAtColumnFifteen) {
    std::string row = "0,10,1";
    // Each cell holds its own column number, so an element's value tells where it was read.
    for (int column = 3; column <= 15; ++column) row += "," + std::to_string(column);
    row += ",never read";  // column 16
    auto records = CsvReader::Deserialize<SpawnEnemyExample::SpawnEnemy>(std::string(kSpawnHeader) +
                                                                         "\n" + row);
    ASSERT_EQ(records.size(), 1u);
    // Columns 3 to 15 are 13 cells, and the filled cell after them is not reached.
    ASSERT_EQ(records[0].bonuses.size(), 13u);
    EXPECT_EQ(records[0].bonuses.back().typeId, 15);
}

TEST_F(CsvReaderTest, RecordArrayOnARowEndingWithoutAnEmptyCellIsOutOfRange) {
    auto caught = CatchAs<platform::ArgumentOutOfRangeError>([] {
        CsvReader::Deserialize<SpawnEnemyExample::SpawnEnemy>(std::string(kSpawnHeader) +
                                                              "\n0,10,1,5,6\n");
    });
    ASSERT_TRUE(caught.thrown);
    // Columns 3 and 4 are filled and the search for the empty cell goes on to column 5, which the
    // row does not have. A row has to end its array with an empty cell unless the array reaches
    // column 15.
    EXPECT_EQ(caught.cell, At(1, 5));
}

TEST_F(CsvReaderTest, RecordArrayWithoutHeaderColumnsIsEmpty) {
    auto records = CsvReader::Deserialize<SpawnEnemyExample::SpawnEnemy>(
        "time_start,time_end,zone_id\n0,10,1\n");
    ASSERT_EQ(records.size(), 1u);
    // The row stops right after its three simple cells, which would be out of range if elements
    // were counted. Without header columns for the element's fields no counting takes place.
    EXPECT_TRUE(records[0].bonuses.empty());
}

TEST_F(CsvReaderTest, RecordArrayElementsFillOnlyTheirSimpleFields) {
    auto groups = CsvReader::Deserialize<ShopGroupExample::ShopGroup>(
        "group_id,stage_min,stage_max,shop_type\n1,2~3,4,10,20,,\n");
    ASSERT_EQ(groups.size(), 1u);
    // The row ends in two separators: the first ends the cell with 20 and the second adds the
    // empty cell that closes the run. With a single one there would be no such cell and the read
    // would fail.
    ASSERT_EQ(groups[0].shops.size(), 2u);
    EXPECT_EQ(groups[0].shops[1].shopType, 20);
    EXPECT_EQ(groups[0].shops[1].groupRate, 20);
    // An array inside an array element is left empty, so deeper levels of this shape are not
    // filled in table mode.
    EXPECT_TRUE(groups[0].shops[1].rewardStocks.empty());
}

TEST_F(CsvReaderTest, DictionaryFieldIsANestedRecordWithNothingToFill) {
    auto records = CsvReader::Deserialize<LanguageDataExample>("key\nhello\n");
    ASSERT_EQ(records.size(), 1u);
    // The dictionary type is registered without fields, so no header column is demanded for it,
    // and "hello" only serves to keep the row from being skipped.
    EXPECT_TRUE(records[0].data.empty());
}

TEST_F(CsvReaderTest, RowElementCountingLimits) {
    // Rows 1 and 2 differ just in the closing empty cell, which decides between a count and an
    // error.
    const Table rows = {{"h"}, {"a", "b", "c", "d"}, {"a", "b", "c", "d", ""}};
    EXPECT_EQ(CsvReaderInternals::CountNumberRowElement(rows, 1, 16), 0u);
    // With the largest 32-bit value as the start, the answer is still 0; the start is compared
    // with the limit before anything is added or read.
    EXPECT_EQ(CsvReaderInternals::CountNumberRowElement(rows, 1, 2147483647), 0u);
    // Column 15 counts without any cell being read.
    EXPECT_EQ(CsvReaderInternals::CountNumberRowElement(rows, 1, 15), 1u);
    // Cells 1, 2 and 3 are filled and cell 4 is empty, which gives three elements.
    EXPECT_EQ(CsvReaderInternals::CountNumberRowElement(rows, 2, 1), 3u);
    // Row 1 has no empty cell at its end, so the count runs off the row.
    EXPECT_THROW(CsvReaderInternals::CountNumberRowElement(rows, 1, 1),
                 platform::ArgumentOutOfRangeError);
}

TEST_F(CsvReaderTest, ElementCountingStopsAtTheNextParent) {
    const Table rows = {{"parent", "child"}, {"p1", "a"}, {"", "b"}, {"", ""},
                        {"", "c"},           {"p2", "d"}, {"", "e"}};
    // From row 1 the child column is filled in rows 1, 2 and 4. Row 3 has neither cell and is
    // passed over without ending the search, while row 5 has a new parent and ends it.
    EXPECT_EQ(CsvReaderInternals::CountNumberElement(rows, 1, 1, 0),
              (std::vector<std::size_t>{1, 2, 4}));
    // The last parent has no successor, so the end of the table closes its group.
    EXPECT_EQ(CsvReaderInternals::CountNumberElement(rows, 5, 1, 0),
              (std::vector<std::size_t>{5, 6}));
    // When the object column is the parent column itself, a new parent is an element and not an
    // end, so the search runs through the whole table and finds rows 1 and 5.
    EXPECT_EQ(CsvReaderInternals::CountNumberElement(rows, 1, 0, 0),
              (std::vector<std::size_t>{1, 5}));
}

// ---- Id/value mode -----------------------------------------------------------------------------

TEST_F(CsvReaderTest, IdValueFillsFieldsByName) {
    // The spaces after "maxhp" are ignored when the id is matched. The float list needs quotation
    // marks because it is separated by a comma; the other lists use "~" and do not.
    const char* text =
        "id,value\n"
        "maxhp   ,100\n"
        "type,fire\n"
        "intarray,1~2~3\n"
        "floatarray,\"0.5,1.5\"\n"
        "stringarray,a~~b\n";
    auto data = CsvReader::DeserializeIdValue<ConstData>(text);
    EXPECT_EQ(data.maxhp, 100);
    EXPECT_EQ(data.type, "fire");
    EXPECT_EQ(data.intarray, (std::vector{1, 2, 3}));
    EXPECT_EQ(data.floatarray, (std::vector{0.5f, 1.5f}));
    EXPECT_EQ(data.stringarray, (std::vector<std::string>{"a", "", "b"}));
    // Each of the five fields has its row, so there is no message about a missing one.
    EXPECT_TRUE(platform::Log::Take().empty());
}

TEST_F(CsvReaderTest, IdValueLogsEveryMissingFieldAndKeepsItsDefault) {
    // Row 0 is a header even here; ids match exactly, case included.
    auto data = CsvReader::DeserializeIdValue<ConstData>("maxhp,1\nMaxHp,2\ntype,water\n");
    // The 1 stands in row 0, which is taken as a header whatever it holds, and "MaxHp" is another
    // name than "maxhp", so neither value arrives.
    EXPECT_EQ(data.maxhp, 0);
    EXPECT_EQ(data.type, "water");
    std::vector<std::string> logged;
    // Entries come in the order of the fields, not of the rows, because the reader goes through
    // the fields and looks for each one's id.
    for (const auto& entry : platform::Log::Take()) {
        EXPECT_EQ(entry.kind, platform::LogKind::Info);
        logged.push_back(entry.text);
    }
    EXPECT_EQ(logged, (std::vector<std::string>{"Miss maxhp", "Miss intarray", "Miss floatarray",
                                                "Miss stringarray"}));
}

TEST_F(CsvReaderTest, IdValueWithoutValueCellKeepsTheDefault) {
    // The first row has an id and no second cell, which is allowed; the second has a quoted empty
    // cell. Both fields stay as they were.
    auto data = CsvReader::DeserializeIdValue<ConstData>("id,value\nmaxhp\ntype,\"\"\n");
    EXPECT_EQ(data.maxhp, 0);
    EXPECT_EQ(data.type, "");
}

TEST_F(CsvReaderTest, IdValueColumnsCanBeChosen) {
    const Table rows = {{"note", "value", "id"}, {"x", "42", "maxhp"}, {"y", "ice", "type"}};
    // The two numbers are the id column and the value column, in that order, so the "note" column
    // is never used.
    auto data = CsvReader::DeserializeIdValue<ConstData>(rows, 2, 1);
    EXPECT_EQ(data.maxhp, 42);
    EXPECT_EQ(data.type, "ice");
}

TEST_F(CsvReaderTest, IdValueErrorsCarryTheirCell) {
    // The second id has a space at its end and still counts as the same one, since ids are trimmed
    // before they are compared. The place is that of the repetition, row 3.
    auto repeated = CatchAs<platform::DuplicateKeyError>(
        [] { CsvReader::DeserializeIdValue<ConstData>("id,value\nmaxhp,1\ntype,a\nmaxhp ,2\n"); });
    ASSERT_TRUE(repeated.thrown);
    EXPECT_EQ(repeated.cell, At(3, 0));

    // The ids are in column 1 here, and row 2 has just one cell. A missing value is tolerated, but
    // a row without its id is an error.
    auto shortRow = CatchAs<platform::ArgumentOutOfRangeError>(
        [] { CsvReader::DeserializeIdValue<ConstData>("id,value\n7,maxhp\n8\n", 1, 0); });
    ASSERT_TRUE(shortRow.thrown);
    EXPECT_EQ(shortRow.cell, At(2, 1));

    auto badValue = CatchAs<platform::FormatError>(
        [] { CsvReader::DeserializeIdValue<ConstData>("id,value\ntype,a\nmaxhp,lots\n"); });
    ASSERT_TRUE(badValue.thrown);
    // The place is the value's cell in column 1, not that of the id which chose the field.
    EXPECT_EQ(badValue.cell, At(2, 1));
}

TEST_F(CsvReaderTest, IdValueOnEmptyTextGivesDefaults) {
    auto data = CsvReader::DeserializeIdValue<ConstData>("");
    EXPECT_EQ(data.maxhp, 0);
    // There are no rows at all, yet this mode does not fail as table mode does: each of the five
    // fields is logged as missing.
    EXPECT_EQ(platform::Log::Take().size(), 5u);
}

TEST_F(CsvReaderTest, IdValueCannotPutTextIntoARecordField) {
    auto caught = CatchAs<platform::FormatError>(
        [] { CsvReader::DeserializeIdValue<LanguageDataExample>("id,value\ndata,hello\n"); });
    ASSERT_TRUE(caught.thrown);
    // The id matches a field, but a nested record cannot be made from one text, so the failure is
    // treated like any other bad value and placed at its cell.
    EXPECT_EQ(caught.cell, At(1, 1));
}

}  // namespace

namespace {

// An error's place is found from the error itself, as the std::exception it is caught as, for as
// long as it lives, and travels with its copies; other errors have none.
TEST(CsvCellErrorOf, TheErrorItselfAndItsCopiesCarryThePlace) {
    using Brelt::CsvTools::CsvCellError;
    using Brelt::CsvTools::CsvFormatError;
    using Brelt::CsvTools::CsvRuntimeError;
    // The optional lets the test destroy the first error at a chosen moment while its copy lives
    // on.
    std::optional<CsvFormatError> first;
    first.emplace("bad cell", 3, 4);
    // A second error of another type exists at the same time, so a place kept in one shared spot
    // would be overwritten by this one.
    const CsvRuntimeError other("other", 7, 8);
    // From here on the error is seen through its base class, which is all that a general catch
    // clause has.
    const std::exception& asCaught = *first;
    ASSERT_NE(CsvCellError::Of(asCaught), nullptr);
    EXPECT_EQ(CsvCellError::Of(asCaught)->row(), 3u);
    EXPECT_EQ(CsvCellError::Of(asCaught)->column(), 4u);

    CsvFormatError copy = *first;
    // The original is gone before the copy is asked, so the copy must hold the place itself and
    // not point to the first error's.
    first.reset();
    ASSERT_NE(CsvCellError::Of(copy), nullptr);
    EXPECT_EQ(CsvCellError::Of(copy)->column(), 4u);
    // Assignment replaces the place together with the message; keeping the old one would still
    // give row 3.
    copy = CsvFormatError("later", 5, 6);
    EXPECT_EQ(CsvCellError::Of(copy)->row(), 5u);
    EXPECT_EQ(CsvCellError::Of(other)->row(), 7u);

    // An error raised without a place gives a null pointer, so callers have to test the result
    // before they use it.
    EXPECT_EQ(CsvCellError::Of(platform::FormatError("no place")), nullptr);
    try {
        throw CsvFormatError("thrown", 1, 2);
    } catch (const std::exception& e) {
        // Repeats the check on an error that was really thrown, since throwing makes an exception
        // object of its own from the expression.
        ASSERT_NE(CsvCellError::Of(e), nullptr);
        EXPECT_EQ(CsvCellError::Of(e)->column(), 2u);
    }
}

}  // namespace
