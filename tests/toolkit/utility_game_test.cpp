// Pausing, the internet check, composite formatting, compact dates and K/M/B/T.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/errors.hpp"
#include "platform/text/text_format.hpp"
#include "toolkit/utility_game.hpp"

namespace {
using platform::FormatArg;
using toolkit::UtilityGame;

// Starts unreachable, so a test has to switch the connection on explicitly.
struct Online : platform::Device {
    bool reachable = false;
    bool InternetReachable() const override { return reachable; }
};

// The first engine ends its life while the game is paused, and nothing calls UnPauseGame before
// the last check. The cleared flag must therefore come from the change of engine.
TEST(UtilityGame, PauseStopsGameTimeAndTheFlagFollowsAndANewRunStartsUnpaused) {
    {
        platform::Engine engine;
        UtilityGame::PauseGame();
        EXPECT_TRUE(UtilityGame::IsGamePause);
        EXPECT_EQ(engine.time().timeScale, 0);
        // Half a second at a time scale of 0 adds nothing to the game time.
        engine.Tick(0.5);
        EXPECT_EQ(engine.time().time, 0) << "game time stands still";
        UtilityGame::UnPauseGame();
        EXPECT_FALSE(UtilityGame::IsGamePause);
        EXPECT_EQ(engine.time().timeScale, 1);
        UtilityGame::PauseGame();
    }
    platform::Engine next;
    EXPECT_FALSE(UtilityGame::IsGamePause);
}

TEST(UtilityGame, NoInternetOnlyWhenTheDeviceReachesNothing) {
    platform::Engine engine;
    Online device;
    engine.SetDevice(&device);
    EXPECT_TRUE(UtilityGame::IsNoneConnectInternet());
    // Changing the field is enough to change the answer, so the reachability is asked of the
    // device on each call rather than remembered from SetDevice.
    device.reachable = true;
    EXPECT_FALSE(UtilityGame::IsNoneConnectInternet());
}

// Named gives its text through a ToString member and Streamed through a stream operator, the two
// ways in which these tests let a custom type supply its text.
struct Named {
    std::string ToString() const { return "named"; }
};
struct Streamed {};
std::ostream& operator<<(std::ostream& os, const Streamed&) {
    return os << "streamed";
}
struct Counting {
    // A pointer, so that copies of the object share one counter and the const ToString can still
    // raise it.
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "counted";
    }
};

TEST(UtilityGameFormat, WritesEveryKindOfArgumentByItsTextForm) {
    enum class Colour { Red = 3 };
    EXPECT_EQ(UtilityGame::Format("{0}|{1}|{2}|{3}|{4}|{5}", 42, -7LL, 3000000000u, 'x', true,
                                  std::string("text")),
              "42|-7|3000000000|x|true|text");
    // A float is written with up to 7 significant digits and a double with up to 15. Widening 0.1f
    // to double first would bring out its rounding error, as 0.100000001490116.
    EXPECT_EQ(UtilityGame::Format("{0}|{1}|{2}", 0.1f, 1.0 / 3, 1e20f),
              "0.1|0.333333333333333|1E+20");
    // A null argument becomes empty text, whereas a null format string is an error.
    EXPECT_EQ(UtilityGame::Format("[{0}][{1}]", nullptr, static_cast<const char*>(nullptr)),
              "[][]");
    EXPECT_EQ(UtilityGame::Format("{0} {1} {2}", Named{}, Streamed{}, Colour::Red),
              "named streamed 3");
    EXPECT_EQ(UtilityGame::Format("{0}", std::numeric_limits<double>::quiet_NaN()), "NaN");
    // Negative zero loses its sign in the text.
    EXPECT_EQ(UtilityGame::Format("{0} {1}", -std::numeric_limits<float>::infinity(), -0.0),
              "-Infinity 0");
}

struct FormatCase {
    const char* format;
    std::string expected;
};

class CompositeFormatTest : public ::testing::TestWithParam<FormatCase> {};

// All rows share four arguments: 0 is 5, 1 is "ab", 2 is 1234.5 and 3 is -3. Index 4 is therefore
// the first one out of range.
TEST_P(CompositeFormatTest, FormatsWithIndexAlignmentAndFormat) {
    EXPECT_EQ(UtilityGame::Format(GetParam().format, 5, "ab", 1234.5, -3), GetParam().expected);
}

// A positive width pads on the left, a negative one on the right, and a width that is too small
// cuts nothing off. F0 turns 1234.5 into 1235, so halves round away from zero, and D3 counts
// digits without the sign, giving -003. Text ignores a numeric format. Blanks are accepted after
// the index, as in "{0 , -3 }", but not before it, as in "{ 0}".
INSTANTIATE_TEST_SUITE_P(
    Placeholders, CompositeFormatTest,
    ::testing::Values(
        FormatCase{"{0} and {1}", "5 and ab"}, FormatCase{"{1}{1}{0}", "abab5"},
        FormatCase{"no placeholders", "no placeholders"}, FormatCase{"", ""},
        FormatCase{"{{0}} {{{0}}}", "{0} {5}"},
        FormatCase{"[{1,4}][{1,-4}][{1,1}]", "[  ab][ab  ][ab]"},
        FormatCase{"[{0 , -3 }]", "[5  ]"}, FormatCase{"{2:N1}", "1,234.5"},
        FormatCase{"{2:F0}|{3:D3}|{0:X2}", "1235|-003|05"}, FormatCase{"{2,10:0.00}", "   1234.50"},
        FormatCase{"{1:0.00}", "ab"}, FormatCase{"{2:'{{x}}'0}", "{x}1235"},
        // Every failure is the one fixed text.
        FormatCase{"{4}", "Error Content!"}, FormatCase{"{0", "Error Content!"},
        FormatCase{"0}", "Error Content!"}, FormatCase{"{}", "Error Content!"},
        FormatCase{"{-1}", "Error Content!"}, FormatCase{"{ 0}", "Error Content!"},
        FormatCase{"{a}", "Error Content!"}, FormatCase{"{0,x}", "Error Content!"},
        FormatCase{"{0:0{}", "Error Content!"}, FormatCase{"{1000000}", "Error Content!"},
        FormatCase{"{0,1000000}", "Error Content!"}, FormatCase{"{2:D}", "Error Content!"},
        FormatCase{"{0:Q}", "Error Content!"}, FormatCase{"{0:0.0E+0}", "Error Content!"},
        FormatCase{"{0:'open}", "Error Content!"}));

TEST(UtilityGameFormat, AnAbsentFormatOrArgumentListOrAThrowingArgumentIsErrorContent) {
    const std::vector<FormatArg> args{1, 2};
    EXPECT_EQ(UtilityGame::Format(std::nullopt, std::span<const FormatArg>(args)),
              "Error Content!");
    EXPECT_EQ(UtilityGame::Format(std::string_view("{0}"), std::nullopt), "Error Content!");
    EXPECT_EQ(UtilityGame::Format(std::string_view("{1}"), std::span<const FormatArg>(args)), "2");
    EXPECT_EQ(UtilityGame::Format(static_cast<const char*>(nullptr), 1), "Error Content!");
    // Throws an int, which is not derived from std::exception, so a handler for standard
    // exceptions alone would let it escape.
    struct Throws {
        std::string ToString() const { throw 7; }
    };
    EXPECT_EQ(UtilityGame::Format("{0}", Throws{}), "Error Content!");
}

// Building a FormatArg must not call ToString. The counter reaches 1 only when a placeholder names
// the argument, and a format that skips it leaves the counter there.
TEST(UtilityGameFormat, ArgumentsAreTurnedIntoTextOnlyWhenFormatted) {
    int calls = 0;
    const Counting counting{&calls};
    const FormatArg arg(counting);
    EXPECT_EQ(arg.kind(), FormatArg::Kind::Custom);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(UtilityGame::Format("{0}", counting), "counted");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UtilityGame::Format("{1}", counting, 2), "2");
    EXPECT_EQ(calls, 1) << "an argument that no placeholder names is never written";
}

// The fields are fixed in width: four digits of year, then two each for month, day, hour, minute
// and second. Whatever follows the first 14 characters is not read.
TEST(UtilityGame, ConvertStringTimeReadsSixFixedFieldsAndIgnoresTheRest) {
    const platform::DateTime t = UtilityGame::ConvertStringTime("20210305143000 and more");
    EXPECT_EQ(t, platform::DateTime(2021, 3, 5, 14, 30, 0));
    EXPECT_EQ(UtilityGame::ConvertStringTime("99991231235959"),
              platform::DateTime(9999, 12, 31, 23, 59, 59));
}

TEST(UtilityGame, ConvertStringTimeRaisesThePlatformsErrors) {
    // Thirteen characters leave the seconds one digit short, which is a range error rather than a
    // format error.
    EXPECT_THROW(UtilityGame::ConvertStringTime("2021030514300"),
                 platform::ArgumentOutOfRangeError);
    // The fifth character is a letter O, not a zero, so the month is not a number.
    EXPECT_THROW(UtilityGame::ConvertStringTime("2021O305143000"), platform::FormatError);
    EXPECT_THROW(UtilityGame::ConvertStringTime("20210230120000"),
                 platform::ArgumentOutOfRangeError)
        << "30 February";
    EXPECT_THROW(UtilityGame::ConvertStringTime("20211305120000"),
                 platform::ArgumentOutOfRangeError);
    EXPECT_THROW(UtilityGame::ConvertStringTime("20210305246000"),
                 platform::ArgumentOutOfRangeError);
}

struct KmtCase {
    float num;
    std::string expected;
};

class ConvertKmtTest : public ::testing::TestWithParam<KmtCase> {};

TEST_P(ConvertKmtTest, CutsToOneDecimalOfItsUnit) {
    EXPECT_EQ(UtilityGame::ConvertKMT(GetParam().num), GetParam().expected) << GetParam().num;
}

// Below 10000, negatives included, the number keeps its plain text with no unit. From there on it
// is divided and cut, not rounded: 999999 gives 999.999 and so 999.9K, and 10050 gives 10.05,
// whose zero decimal is dropped to leave 10K. 999999936 is the largest float below a billion, so
// it tests the edge between M and B. T is the largest unit, which makes 1e15 read as 1000T.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ConvertKmtTest,
    ::testing::Values(KmtCase{9999, "9999"}, KmtCase{9999.5f, "9999.5"}, KmtCase{0, "0"},
                      KmtCase{-50000, "-50000"}, KmtCase{-123456789.0f, "-1.234568E+08"},
                      KmtCase{10000, "10K"}, KmtCase{10050, "10K"}, KmtCase{12345, "12.3K"},
                      KmtCase{12000, "12K"}, KmtCase{999999, "999.9K"}, KmtCase{1000000, "1M"},
                      KmtCase{1250000, "1.2M"}, KmtCase{999999936, "999.9M"}, KmtCase{1e9f, "1B"},
                      KmtCase{2.75e12f, "2.7T"}, KmtCase{1e15f, "1000T"},
                      KmtCase{std::numeric_limits<float>::infinity(), "Infinity"},
                      KmtCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}));

}  // namespace
