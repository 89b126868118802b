// The older CSV record reader: its loose header keys, "," only array cells and id/value mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "csv_test_helpers.hpp"
#include "platform/core/log.hpp"
#include "toolkit/csv/csv_serializer.hpp"
#include "toolkit/csv/tutorials/const_data.hpp"
#include "toolkit/csv/tutorials/example_shapes.hpp"

namespace {
using csv_test::At;
using csv_test::CatchAs;
using toolkit::CSVSerializer;

// Neither member is zero, so a record field of this type needs the explicit default it gets in
// Unit; a value-initialised Kind would match no registered member.
enum class Kind : std::int32_t { plain = 1, rare = 2 };

// The defaults are values that the header and blank-cell cases do not write, so a field still at
// -1 or "none" shows that no cell reached it. maxhp and maxHp differ only in the case of one
// letter, which lets the header tests see whether a column was found by its spelling or by its
// lower-case key.
struct Unit {
    std::int32_t maxhp = -1;
    std::int32_t maxHp = -1;
    std::int32_t score = -1;
    std::int64_t big = 0;
    float speed = 0;
    bool flag = false;
    std::string name = "none";
    Kind kind = Kind::plain;
    std::vector<std::int32_t> ids;
    std::vector<std::string> tags;
};

struct Nested {
    std::int32_t id = 0;
    Unit unit;
    std::vector<Unit> units;
};

struct NotRegistered {
    std::int32_t x = 0;
};

// SetUp calls this before each test, but the registrations sit in the initialiser of a
// function-local static, so they run once per process however many tests follow.
void Register() {
    static const bool done = [] {
        Brelt::CsvTools::Tutorials::RegisterExampleShapes();
        platform::Module& m = platform::GetModule("csv-serializer-test");
        platform::EnumType<Kind>("CsvSerializerTest.Kind", m)
            .Member("plain", Kind::plain)
            .Member("rare", Kind::rare);
        platform::RecordType<Unit>("CsvSerializerTest.Unit", m)
            .Field("maxhp", &Unit::maxhp)
            .Field("maxHp", &Unit::maxHp)
            .Field("score", &Unit::score)
            .Field("big", &Unit::big)
            .Field("speed", &Unit::speed)
            .Field("flag", &Unit::flag)
            .Field("name", &Unit::name)
            .Field("kind", &Unit::kind)
            .Field("ids", &Unit::ids)
            .Field("tags", &Unit::tags);
        platform::RecordType<Nested>("CsvSerializerTest.Nested", m)
            .Field("id", &Nested::id)
            .Field("unit", &Nested::unit)
            .Field("units", &Nested::units);
        return true;
    }();
    (void)done;
}

class CSVSerializerTest : public ::testing::Test {
protected:
    // The log is static and outlives a test, so it is emptied here; the id/value test counts its
    // entries and would otherwise see those of earlier tests.
    void SetUp() override {
        Register();
        platform::Log::Clear();
    }
};

TEST_F(CSVSerializerTest, HeaderCellsNameColumnsAsWrittenAndByTheirLowerCaseAlphanumericKey) {
    const auto units = CSVSerializer::Deserialize<Unit>("Max_HP,score\n10,3\n");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].maxhp, 10) << "Max_HP gives the key maxhp";
    EXPECT_EQ(units[0].maxHp, -1) << "a field with capitals matches only a cell written like it";
    EXPECT_EQ(units[0].score, 3);
    // The first cell enters column 0 twice, as maxHp and as maxhp. The cell "max hp" yields the
    // key maxhp again, finds it taken, and so its 5 reaches neither field.
    const auto exact = CSVSerializer::Deserialize<Unit>("maxHp,max hp,score\n4,5,6\n");
    EXPECT_EQ(exact[0].maxHp, 4);
    EXPECT_EQ(exact[0].maxhp, 4) << "the key maxhp stays with the first cell that gave it";
    const auto spaced = CSVSerializer::Deserialize<Unit>("max hp\n5\n");
    EXPECT_EQ(spaced[0].maxhp, 5);
}

TEST_F(CSVSerializerTest, EveryRowAfterTheHeaderIsARecordAndShortRowsKeepDefaults) {
    // After the header come four records: a full row, a row of three empty cells, a row with one
    // cell, and a row holding a single quoted empty cell. The line break that ends the text adds
    // no fifth.
    const auto units = CSVSerializer::Deserialize<Unit>("score,name,maxhp\n1,a,2\n,,\n3\n\"\"\n");
    ASSERT_EQ(units.size(), 4u) << "rows with an empty first cell are records too";
    EXPECT_EQ(units[0].score, 1);
    EXPECT_EQ(units[0].name, "a");
    EXPECT_EQ(units[1].score, -1) << "empty cells leave fields as they are";
    EXPECT_EQ(units[1].name, "none");
    EXPECT_EQ(units[2].score, 3);
    EXPECT_EQ(units[2].maxhp, -1);
    EXPECT_EQ(units[3].score, -1);
    EXPECT_TRUE(CSVSerializer::Deserialize<Unit>("score,name\n").empty());
}

TEST_F(CSVSerializerTest, CellsConvertToTheirFieldTypes) {
    // The quotes around 1,2,3 and a,,b keep their commas inside one cell; the comma then splits
    // that cell into array pieces. An empty piece is kept as an empty string in tags, while the
    // same gap in ids is a format error in the bad-cell cases.
    const auto units = CSVSerializer::Deserialize<Unit>(
        "score,big,speed,flag,kind,ids,tags\n"
        "2.5,9000000000,1.5,TRUE,rare,\"1,2,3\",\"a,,b\"\n"
        "3.5,-2.5,-1e-50,false,plain,7,x~y\n");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].score, 2) << "halves go to the even neighbour";
    EXPECT_EQ(units[1].score, 4);
    EXPECT_EQ(units[0].big, 9000000000);
    EXPECT_EQ(units[1].big, -2);
    EXPECT_FLOAT_EQ(units[0].speed, 1.5f);
    // -1e-50 lies far below the smallest float. The exact comparison with 0.0f also accepts a
    // negative zero.
    EXPECT_EQ(units[1].speed, 0.0f) << "too small is zero";
    EXPECT_TRUE(units[0].flag);
    EXPECT_EQ(units[0].kind, Kind::rare);
    EXPECT_EQ(units[0].ids, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(units[1].ids, std::vector<std::int32_t>{7});
    EXPECT_EQ(units[0].tags, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(units[1].tags, std::vector<std::string>{"x~y"}) << "no split at ~";
}

// The cell is a row and column counted from zero, with the header as row 0, so the first value
// under the first header is (1, 0). The name becomes part of the test's name, which GoogleTest
// requires to be unique and made of letters and digits.
struct BadCell {
    const char* name;
    std::string text;
    std::pair<std::size_t, std::size_t> cell;
};

class CSVSerializerBadCellTest : public CSVSerializerTest,
                                 public ::testing::WithParamInterface<BadCell> {};

// CatchAs lets other kinds of exception through, so a bad cell reported by a different error type
// fails here as well as one reported at the wrong place.
TEST_P(CSVSerializerBadCellTest, IsAFormatErrorAtItsCell) {
    const auto caught =
        CatchAs<platform::FormatError>([&] { CSVSerializer::Deserialize<Unit>(GetParam().text); });
    EXPECT_TRUE(caught.thrown);
    EXPECT_EQ(caught.cell, GetParam().cell) << caught.what;
}

// Both out-of-range numbers exceed 2147483647, the largest std::int32_t; the one with a fraction
// shows that the limit also holds on the rounding path. "1 " fails because cells are not trimmed,
// "Rare" because member names are matched with their case, and 1~2~3 because it stays one piece
// that is not a number.
INSTANTIATE_TEST_SUITE_P(
    Cells, CSVSerializerBadCellTest,
    ::testing::Values(BadCell{"TildeArray", "score,ids\n1,1~2~3", At(1, 1)},
                      BadCell{"NotANumber", "score\nx", At(1, 0)},
                      BadCell{"TrailingSpace", "score\n1 ", At(1, 0)},
                      BadCell{"OutOfRange", "name,score\nz,3000000000", At(1, 1)},
                      BadCell{"RoundedOutOfRange", "score\n3000000000.5", At(1, 0)},
                      BadCell{"UnknownMember", "kind\nRare", At(1, 0)},
                      BadCell{"NotABool", "name,flag\na,yes", At(1, 1)},
                      BadCell{"EmptyArrayPiece", "ids\n\"1,,2\"", At(1, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A header may name fields of record type as long as their cells are empty, since empty cells are
// skipped before conversion. The same columns fail once a cell holds text.
TEST_F(CSVSerializerTest, RecordFieldsCannotBeReadFromOneCell) {
    EXPECT_EQ(CSVSerializer::Deserialize<Nested>("id,unit,units\n1,,\n")[0].id, 1);
    EXPECT_THROW(CSVSerializer::Deserialize<Nested>("id,unit\n1,x\n"), platform::FormatError);
    EXPECT_THROW(CSVSerializer::Deserialize<Nested>("id,units\n1,x\n"), platform::FormatError);
}

TEST_F(CSVSerializerTest, HeaderAndTableErrors) {
    const auto twice = CatchAs<platform::DuplicateKeyError>(
        [] { CSVSerializer::Deserialize<Unit>("score,score\n1,2\n"); });
    EXPECT_TRUE(twice.thrown);
    EXPECT_EQ(twice.cell, At(0, 1));
    // The order of the two cells decides. Max_HP first enters its spelling and the key maxhp, so
    // the next cell's own spelling is a duplicate. In the reverse order maxhp is entered first,
    // Max_HP is a new spelling, and its already present key is passed over, so the field reads 1
    // from column 0.
    EXPECT_THROW(CSVSerializer::Deserialize<Unit>("Max_HP,maxhp\n1,2\n"),
                 platform::DuplicateKeyError)
        << "maxhp is already the key of Max_HP";
    EXPECT_EQ(CSVSerializer::Deserialize<Unit>("maxhp,Max_HP\n1,2\n")[0].maxhp, 1)
        << "a key already present is not entered again";
    EXPECT_THROW(CSVSerializer::Deserialize<Unit>(""), platform::ArgumentOutOfRangeError);
    const auto unnamed = CatchAs<platform::RuntimeError>(
        [] { CSVSerializer::Deserialize<NotRegistered>("x\n1\n"); });
    EXPECT_EQ(unnamed.what, "Full name is nil");
}

TEST_F(CSVSerializerTest, ParsesByTheSameGrammarAsTheNewerReader) {
    // The text mixes a quoted comma, empty cells, a blank line, a doubled quote, a literal
    // backslash followed by n, and both kinds of line ending. The two readers are compared with
    // each other, not with a fixed table, so a change to the grammar has to be made in both.
    const std::string text = "a,\"b,c\",,d,\n\n\"x\"\"y\"\\n,z\r\n";
    EXPECT_EQ(CSVSerializer::ParseCSV(text), Brelt::CsvTools::CsvReader::ParseCsv(text));
    EXPECT_EQ(CSVSerializer::ParseCSV("a;b", ';'), (CSVSerializer::Table{{"a", "b"}}));
}

TEST_F(CSVSerializerTest, AByteOrderMarkBeforeTheHeaderIsSkipped) {
    // A mark left in place would become part of the first cell's spelling, and maxHp, which needs
    // an exact match, would keep its -1.
    const auto units = CSVSerializer::Deserialize<Unit>("\xEF\xBB\xBF" "maxHp,score\n4,6\n");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].maxHp, 4) << "a header cell with capitals is matched only as written";
    EXPECT_EQ(units[0].score, 6);
}

TEST_F(CSVSerializerTest, IdValueModeFillsOneRecordAndLogsWhatIsMissing) {
    using Brelt::CsvTools::Tutorials::ConstData;
    // The floatarray row exists but has an empty value, so it is not reported as missing;
    // stringarray has no row at all and gives the single log entry.
    const auto data = CSVSerializer::DeserializeIdValue<ConstData>(
        "id,value\nmaxhp   ,40\ntype,boss\nintarray,\"1,2\"\nfloatarray,\n");
    EXPECT_EQ(data.maxhp, 40) << "trailing spaces of an id are ignored";
    EXPECT_EQ(data.type, "boss");
    EXPECT_EQ(data.intarray, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(data.floatarray.empty());
    // The entries are taken before the later reads, which leave more fields without a row.
    const auto entries = platform::Log::Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, platform::LogKind::Info);
    EXPECT_EQ(entries[0].text, "Miss stringarray");

    // The last two arguments are the id column and the value column, counted from zero; here they
    // are swapped to match the header. The 2 further down points past a table of two columns.
    const auto swapped = CSVSerializer::DeserializeIdValue<ConstData>("v,id\n7,maxhp\n", 1, 0);
    EXPECT_EQ(swapped.maxhp, 7);
    EXPECT_THROW(CSVSerializer::DeserializeIdValue<ConstData>("id,value\nmaxhp,1\nmaxhp,2\n"),
                 platform::DuplicateKeyError);
    EXPECT_THROW(CSVSerializer::DeserializeIdValue<ConstData>("id,value\nmaxhp,1\n", 2, 1),
                 platform::ArgumentOutOfRangeError);
}

}  // namespace
