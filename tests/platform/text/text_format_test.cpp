// Number patterns, standard number formats and reading whole numbers, in the platform's one
// culture.
#include "platform/text/text_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/errors.hpp"

namespace {

// Two tables and a few single checks pin down number formatting and whole-number parsing. Each row
// of a table becomes its own test: the parameterised body reads the row, makes one call and
// compares the result with the text or value the row holds. Rows are independent and share no
// state, so a new case needs only a new row. Inputs a table cannot express, such as 64-bit
// extremes and thrown errors, have tests of their own.
struct NumberCase {
    double value;
    bool single;  // as a float
    const char* format;
    std::string expected;
};

class NumberFormatTest : public ::testing::TestWithParam<NumberCase> {};

// The value is stored as a double for both kinds; the cast is what selects float formatting, and
// with it the shorter precision.
TEST_P(NumberFormatTest, FollowsThePattern) {
    const NumberCase& c = GetParam();
    const std::string text = c.single
                                 ? platform::FormatNumber(static_cast<float>(c.value), c.format)
                                 : platform::FormatNumber(c.value, c.format);
    EXPECT_EQ(text, c.expected) << c.value << " with \"" << c.format << "\"";
}

// Rounding comes before the choice of sign and section: -0.04 under "0.#" gives "0" with no minus,
// and 0.001 under "0.0;-0.0;nil" takes the zero section. In "0,.0" the comma before the point
// divides by 1000, so 12345 becomes 12.3. 16777217 is 16777216 as a float, then 16777220 at seven
// digits. "F2" gives 2.67 because the double nearest 2.675 lies just below it.
INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberFormatTest,
    ::testing::Values(
        // "0.#": at most one decimal, no trailing zero, halves away from zero.
        NumberCase{12.3, true, "0.#", "12.3"}, NumberCase{12.0, true, "0.#", "12"},
        NumberCase{0.25, false, "0.#", "0.3"}, NumberCase{-0.25, false, "0.#", "-0.3"},
        NumberCase{-0.04, false, "0.#", "0"}, NumberCase{999.9, true, "0.#", "999.9"},
        NumberCase{0.5, false, "#.#", ".5"},
        NumberCase{1234567.0, false, "#,##0.00", "1,234,567.00"},
        NumberCase{12345.0, false, "0,.0", "12.3"}, NumberCase{0.256, false, "0%", "26%"},
        NumberCase{5.0, false, "000", "005"}, NumberCase{12345.0, false, "00", "12345"},
        NumberCase{-5.0, false, "0;(0)", "(5)"}, NumberCase{0.0, false, "0;(0);zero", "zero"},
        NumberCase{0.001, false, "0.0;-0.0;nil", "nil"}, NumberCase{5.0, false, "abc", "abc"},
        NumberCase{5.0, false, R"(\#0)", "#5"}, NumberCase{7.0, false, "0' units'", "7 units"},
        // Floats are taken to 7 significant digits first, doubles to 15.
        NumberCase{0.1 + 0.2, false, "0.####################", "0.3"},
        NumberCase{16777217.0, true, "0", "16777220"},
        // Standard formats.
        NumberCase{2.675, false, "F2", "2.67"}, NumberCase{2.5, false, "F0", "3"},
        NumberCase{-1234.5678, false, "N2", "-1,234.57"}, NumberCase{0.1234, false, "P1", "12.3 %"},
        NumberCase{1234.5, false, "E2", "1.23E+003"},
        NumberCase{1234.5, false, "e", "1.234500e+003"}, NumberCase{0.0001, false, "G", "0.0001"},
        NumberCase{0.00001, false, "G", "1E-05"},
        NumberCase{123456789.0, true, "G", "1.234568E+08"},
        NumberCase{1234.5, false, "G3", "1.23E+03"}, NumberCase{1e15, false, "g", "1e+15"},
        NumberCase{123.0, false, "", "123"}));

TEST(NumberFormat, IntegersAreExactAndHexadecimalKeepsTheirWidth) {
    // Written as a subtraction because 9223372036854775808 alone does not fit a signed 64-bit
    // integer.
    EXPECT_EQ(platform::FormatNumber(std::int64_t{-9223372036854775807 - 1}, ""),
              "-9223372036854775808");
    // Above the signed 64-bit maximum, so this fails if the value passes through a signed type.
    EXPECT_EQ(platform::FormatNumber(std::uint64_t{10000000000000000000u}, "G"),
              "10000000000000000000");
    EXPECT_EQ(platform::FormatNumber(std::int64_t{42}, "D5"), "00042");
    // The same -1 in 32 and in 8 bits: eight hex digits against two, which shows that each
    // argument keeps its own type.
    const platform::FormatArg hex[] = {-1, std::int8_t{-1}, 255u};
    EXPECT_EQ(platform::CompositeFormat("{0:X}|{1:x}|{2:X4}", hex), "FFFFFFFF|ff|00FF");
    // "D" is for integers only, so a fractional value is refused rather than rounded.
    EXPECT_THROW(platform::FormatNumber(1.5, "D"), platform::FormatError);
    EXPECT_THROW(platform::FormatNumber(1.5, "F100"), platform::FormatError);
}

// An empty value means the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<std::int32_t> value;
};

class ParseInt32Test : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseInt32Test, ReadsDecimalIntegersOnly) {
    EXPECT_EQ(platform::TryParseInt32(GetParam().text), GetParam().value) << GetParam().text;
}

// Blanks around the number and leading zeros are accepted, blanks inside it are not. Both 32-bit
// limits parse, and one past the upper limit is refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInt32Test,
    ::testing::Values(ParseCase{"12", 12}, ParseCase{" -7 ", -7}, ParseCase{"+3", 3},
                      ParseCase{"\t08\n", 8}, ParseCase{"2147483647", 2147483647},
                      ParseCase{"-2147483648", -2147483647 - 1}, ParseCase{"2147483648", {}},
                      ParseCase{"", {}}, ParseCase{" ", {}}, ParseCase{"-", {}},
                      ParseCase{"1 2", {}}, ParseCase{"1.0", {}}, ParseCase{"0x1", {}},
                      ParseCase{"+-1", {}}, ParseCase{"99999999999999999999999", {}}));

TEST(ParseInt32, TellsTooLargeFromNotANumber) {
    // One past the maximum is well-formed but out of range, hence a different error type from the
    // malformed "12a" below.
    EXPECT_THROW(platform::ParseInt32("2147483648"), platform::ArgumentOutOfRangeError);
    EXPECT_THROW(platform::ParseInt32("12a"), platform::FormatError);
}

}  // namespace
