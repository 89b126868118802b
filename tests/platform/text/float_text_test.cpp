// Floating-point numbers as text through the standard library (to_chars, to_string) and the
// engine's number formats. The same cases run natively and in the web build's test program,
// where the standard library writes through the engine's own C formatter and reader.
#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "platform/text/text_format.hpp"

namespace {

// Checks exact texts written out by hand rather than comparing against another formatter. The
// to_chars cases go through ToChars, which uses a Style and an optional precision to pick one of
// the three std::to_chars overloads and turns a failure into a readable string. The overflow test
// calls std::to_chars directly, because it needs the returned pointer and error code. The last two
// tests compare std::to_string and the platform number formats with literals in the same way.
enum class Style { Plain, Scientific, Fixed, General };

// F stays the caller's type, so a float reaches the float overload: 0.1f gives "0.1", where
// widening to double first would give "0.10000000149011612". A negative precision means none was
// given, and Plain ignores precision altogether.
template <class F>
std::string ToChars(F value, Style style, int precision = -1) {
    // Must hold the longest text asked for: the 760-place scientific case needs 767 characters.
    char buffer[1200];
    std::to_chars_result r{};
    const auto fmt = style == Style::Scientific ? std::chars_format::scientific
                     : style == Style::Fixed    ? std::chars_format::fixed
                                                : std::chars_format::general;
    // Without a format, to_chars takes the shorter of fixed and scientific, and fixed on a tie:
    // 0.0001 becomes "1e-04", but 0.0001234 stays fixed because both forms take nine characters.
    if (style == Style::Plain)
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    else if (precision < 0)
        r = std::to_chars(buffer, buffer + sizeof buffer, value, fmt);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value, fmt, precision);
    if (r.ec != std::errc{}) return "error " + std::make_error_code(r.ec).message();
    // to_chars writes no terminating NUL, so the end has to come from r.ptr.
    return std::string(buffer, r.ptr);
}

// One value with its expected text per style; a null fixed skips that check.
struct ShortestCase {
    double value;
    const char* plain;
    const char* scientific;
    const char* fixed;
    const char* general;
};

// The shortest text that reads back as the same double, in each style.
TEST(FloatText, ShortestToCharsInEveryStyle) {
    // Plain goes by length, General by exponent: it is fixed from -4 up to below 6. So 1234567 is
    // "1234567" in Plain but "1.234567e+06" in General, and 0.0001 is the other way round.
    const ShortestCase kCases[] = {
        {1234.5, "1234.5", "1.2345e+03", "1234.5", "1234.5"},
        {0.1, "0.1", "1e-01", "0.1", "0.1"},
        {100.0, "100", "1e+02", "100", "100"},
        {0.0001, "1e-04", "1e-04", "0.0001", "0.0001"},
        {1.5e-5, "1.5e-05", "1.5e-05", "0.000015", "1.5e-05"},
        {0.0001234, "0.0001234", "1.234e-04", "0.0001234", "0.0001234"},
        {123456.0, "123456", "1.23456e+05", "123456", "123456"},
        {1234567.0, "1234567", "1.234567e+06", "1234567", "1.234567e+06"},
        {999999.9, "999999.9", "9.999999e+05", "999999.9", "999999.9"},
        {1e10, "1e+10", "1e+10", "10000000000", "1e+10"},
        // A whole number in fixed is its exact value, however many digits that takes.
        {1e23, "1e+23", "1e+23", "99999999999999991611392", "1e+23"},
        {123456789012345680000.0, "123456789012345683968", "1.2345678901234568e+20",
         "123456789012345683968", "1.2345678901234568e+20"},
        {5e-324, "5e-324", "5e-324", nullptr, "5e-324"},
        {-0.0, "-0", "-0e+00", "-0", "-0"},
        {0.0, "0", "0e+00", "0", "0"},
        {-2.5, "-2.5", "-2.5e+00", "-2.5", "-2.5"},
        {std::numeric_limits<double>::infinity(), "inf", "inf", "inf", "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf", "-inf", "-inf", "-inf"},
    };
    for (const ShortestCase& c : kCases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(ToChars(c.value, Style::Plain), c.plain);
        EXPECT_EQ(ToChars(c.value, Style::Scientific), c.scientific);
        if (c.fixed != nullptr) {
            EXPECT_EQ(ToChars(c.value, Style::Fixed), c.fixed);
        }
        EXPECT_EQ(ToChars(c.value, Style::General), c.general);
    }
    EXPECT_EQ(ToChars(std::numeric_limits<double>::quiet_NaN(), Style::Plain), "nan");
}

TEST(FloatText, ShortestFloatsAreAFloatsDigits) {
    EXPECT_EQ(ToChars(12.3f, Style::Plain), "12.3");
    EXPECT_EQ(ToChars(0.1f, Style::Plain), "0.1");
    EXPECT_EQ(ToChars(1e-7f, Style::Plain), "1e-07");
    EXPECT_EQ(ToChars(16777216.f, Style::Plain), "16777216");
    EXPECT_EQ(ToChars(3.4028235e38f, Style::Plain), "3.4028235e+38");
    EXPECT_EQ(ToChars(1234567.f, Style::General), "1.234567e+06");
}

TEST(FloatText, ToCharsWithAPrecisionRoundsTheExactValueHalfToEven) {
    EXPECT_EQ(ToChars(2.5, Style::Fixed, 0), "2");
    EXPECT_EQ(ToChars(0.125, Style::Fixed, 2), "0.12");
    EXPECT_EQ(ToChars(0.15, Style::Fixed, 1), "0.1");  // a little under a half
    // 1234.5 lies exactly between 1.234e+03 and 1.235e+03, so the even last digit wins.
    EXPECT_EQ(ToChars(1234.5, Style::Scientific, 3), "1.234e+03");
    // Precision counts significant digits here, so two of them take five decimal places.
    EXPECT_EQ(ToChars(0.0001234, Style::General, 2), "0.00012");
    EXPECT_EQ(ToChars(1e-10, Style::General, 3), "1e-10");
    EXPECT_EQ(ToChars(0.1, Style::Scientific, 30), "1.000000000000000055511151231258e-01");
    EXPECT_EQ(ToChars(12.3f, Style::Fixed, 6), "12.300000");
    // The smallest double's 751 significant digits, every one of them, then zeros.
    const std::string tiny = ToChars(5e-324, Style::Scientific, 760);
    EXPECT_EQ(tiny.substr(0, 24), "4.9406564584124654417656") << tiny;
    // One digit stands before the point and 750 after it, so 760 places end in ten zeros.
    EXPECT_EQ(tiny.substr(tiny.size() - 25), "34472656250000000000e-324");
}

TEST(FloatText, ToCharsThatDoesNotFitSaysSo) {
    char small[4];
    const auto r = std::to_chars(small, small + sizeof small, 1234.5);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    // On overflow the pointer is the end of the buffer, not the end of a usable text.
    EXPECT_EQ(r.ptr, small + sizeof small);
    const auto p = std::to_chars(small, small + sizeof small, 1234.5, std::chars_format::fixed, 2);
    EXPECT_EQ(p.ec, std::errc::value_too_large);
}

TEST(FloatText, ToStringOfADouble) {
    EXPECT_EQ(std::to_string(2.5), "2.500000");
    // The value rounds to zero at six places, but the sign stays.
    EXPECT_EQ(std::to_string(-1e-7), "-0.000000");
    EXPECT_EQ(std::to_string(1e20), "100000000000000000000.000000");
    EXPECT_EQ(std::to_string(0.5f), "0.500000");
}

TEST(FloatText, TheEnginesNumberFormats) {
    EXPECT_EQ(platform::FormatNumber(12.3f, "0.#"), "12.3");
    EXPECT_EQ(platform::FormatNumber(1234.5, "#,##0.00"), "1,234.50");
    // The same value gives "0.12" through to_chars above, so the two roundings are not
    // interchangeable.
    EXPECT_EQ(platform::FormatNumber(0.125, "F2"), "0.13");  // halves away from zero
    EXPECT_EQ(platform::GeneralText(9999.f), "9999");
    EXPECT_EQ(platform::GeneralText(0.1f), "0.1");
    EXPECT_EQ(platform::GeneralText(1e7f), "1E+07");
    // A double gets 15 significant digits here, not the shortest text that reads back.
    EXPECT_EQ(platform::GeneralText(1.0 / 3), "0.333333333333333");
}

}  // namespace
