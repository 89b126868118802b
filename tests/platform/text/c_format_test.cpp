// The C formatter against the host C library's vsnprintf: the same text and the same count, at
// every buffer size; and what it refuses, it refuses without writing past what it knows. In the
// web build's test program the host's is Emscripten's C library, not the engine's stand-in.
#include "platform/text/c_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

struct Written {
    int count;
    std::string text;
};

using Formatter = int (*)(char*, std::size_t, const char*, std::va_list);

// The largest buffer a case asks for.
constexpr std::size_t kMostSize = 1200;

// A formatter into a buffer of `size`, which is filled with '#' first, so that a write past the
// NUL shows. The buffer is a fixed one with the size checked against it, so that an optimizer
// that follows `size` into the C library's formatter sees a bound that fits.
Written Into(Formatter formatter, std::size_t size, const char* format, ...) {
    std::array<char, kMostSize + 4> buffer;
    if (size > kMostSize) {
        ADD_FAILURE() << "buffer of " << size << " asked for; the most is " << kMostSize;
        return {-2, {}};
    }
    buffer.fill('#');
    std::va_list args;
    va_start(args, format);
    const int n = formatter(buffer.data(), size, format, args);
    va_end(args);
    return {n, std::string(buffer.data(), size + 4)};
}

template <class... A>
Written Ours(std::size_t size, const char* format, A... args) {
    return Into(platform::FormatC, size, format, args...);
}
template <class... A>
Written Theirs(std::size_t size, const char* format, A... args) {
    return Into(std::vsnprintf, size, format, args...);
}

// Every case at every buffer size from 0 to past its length.
#define EXPECT_LIKE_LIBC(format, ...)                                                           \
    do {                                                                                        \
        const Written whole = Theirs(kMostSize, format, __VA_ARGS__);                           \
        for (std::size_t size = 0; size <= static_cast<std::size_t>(whole.count) + 1; ++size) { \
            const Written ours = Ours(size, format, __VA_ARGS__);                               \
            const Written theirs = Theirs(size, format, __VA_ARGS__);                           \
            EXPECT_EQ(ours.count, theirs.count) << format << " size " << size;                  \
            EXPECT_EQ(ours.text, theirs.text) << format << " size " << size;                    \
        }                                                                                       \
    } while (false)

TEST(CFormat, WholeNumbersAsTheCLibraryWritesThem) {
    EXPECT_LIKE_LIBC("%d|%i|%u", 0, -7, 42u);
    EXPECT_LIKE_LIBC("%d %d", INT_MIN, INT_MAX);
    EXPECT_LIKE_LIBC("%ld %lld %lu %llu", LONG_MIN, LLONG_MIN, ULONG_MAX, ULLONG_MAX);
    EXPECT_LIKE_LIBC("%hhd %hhu %hd %hu", 300, 300, 70000, 70000);
    EXPECT_LIKE_LIBC("%jd %zu %td %zd %tu %tx", INTMAX_MIN, SIZE_MAX, PTRDIFF_MIN,
                     static_cast<std::ptrdiff_t>(-3), static_cast<std::ptrdiff_t>(-1),
                     static_cast<std::ptrdiff_t>(-2));
    EXPECT_LIKE_LIBC("%x %X %o %#x %#X %#o %#o", 0xbeefu, 0xbeefu, 8u, 0xbeefu, 0xbeefu, 8u, 0u);
    EXPECT_LIKE_LIBC("%#x|%#.0x|%#.0o|%.0d|%.0u|%5.0d|", 0u, 0u, 0u, 0, 0u, 0);
    EXPECT_LIKE_LIBC("%+d %+d % d % d %+ d", 5, -5, 5, -5, 5);
    EXPECT_LIKE_LIBC("[%8d][%-8d][%08d][%-08d][%+08d][% 08d]", -42, -42, -42, -42, 42, 42);
    EXPECT_LIKE_LIBC("[%.5d][%8.5d][%-8.5d][%08.5d][%.5x][%#10.5x][%#010x]", -42, -42, -42, -42,
                     0xabu, 0xabu, 0xabu);
    EXPECT_LIKE_LIBC("[%*d][%-*d][%*d][%.*d][%.*d][%*.*d]", 6, 1, 6, 1, -6, 1, 4, 7, -4, 7, 7, 3,
                     9);
    EXPECT_LIKE_LIBC("\\u%04x\\u%04x <U+%.4X>", 0xd83du, 0xde00u, 0x1fu);
}

TEST(CFormat, CharactersStringsAndPercents) {
    EXPECT_LIKE_LIBC("%c%c%c|%3c|%-3c|", 'a', 0xe9, '0', 'b', 'c');
    EXPECT_LIKE_LIBC("%s|%10s|%-10s|%.3s|%10.3s|%.0s|%.*s|", "mimlet", "mimlet", "mimlet", "mimlet",
                     "mimlet", "x", 2, "mimlet");
    EXPECT_LIKE_LIBC("unspecified %s error %d, %% done", "generic", 22);
    // A width on %% is undefined in C: glibc writes the %, musl refuses; ours writes it.
    EXPECT_EQ(Ours(16, "%5%|").text.substr(0, 3), std::string("%|\0", 3));
    EXPECT_LIKE_LIBC("%s", "");
    EXPECT_LIKE_LIBC("no conversions at all%s", "");
}

TEST(CFormat, APrecisionBoundsWhatIsRead) {
    const char unterminated[3] = {'a', 'b', 'c'};
    const Written w = Ours(16, "%.3s|", unterminated);
    EXPECT_EQ(w.count, 4);
    EXPECT_EQ(w.text.substr(0, 5), std::string("abc|\0", 5));
}

TEST(CFormat, ANullStringIsWrittenAsNull) {
    const Written w = Ours(16, "%s", static_cast<const char*>(nullptr));
    EXPECT_EQ(w.count, 6);
    EXPECT_EQ(w.text.substr(0, 6), "(null)");
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(CFormat, FloatingNumbersAsTheCLibraryWritesThem) {
    EXPECT_LIKE_LIBC("%f|%e|%g|%F|%E|%G", 1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5);
    // Exact halves go to the even neighbour; what only looks like a half is rounded by its
    // exact binary value (0.15 is a little under, 0.35 a little over).
    EXPECT_LIKE_LIBC("%.0f %.0f %.0f %.0f %.0f %.2f %.2f %.1f %.1f", 0.5, 1.5, 2.5, 3.5, -0.5,
                     0.125, 0.375, 0.15, 0.35);
    EXPECT_LIKE_LIBC("%.0e %.0e %.2e %.3g %.1g", 2.5, 35.0, 1.125e-7, 1.0625, 0.95);
    EXPECT_LIKE_LIBC("%f %e %g %.0e %#.0e %#.0f %#g %+f % e", 0.0, -0.0, 0.0, 0.0, 0.0, -0.0, 0.0,
                     0.0, -0.0);
    EXPECT_LIKE_LIBC("[%f][%F][%e][%E][%g][%G][%f][%+F][%05f][%-6e]", kInf, kInf, -kInf, -kInf,
                     kNan, kNan, -kNan, kNan, kInf, -kInf);
    EXPECT_LIKE_LIBC("[%10.3f][%-10.3f][%010.3f][%+.2e][% g][%+010g][%-+10g][%010f][%#010.0f]",
                     3.14159, -3.14159, -3.14159, 31415.9, 2.0, -2.5, 2.5, -1e-7, 9.5);
    // %g: fixed from 10^-4 up to below 10^precision, counted after rounding; trailing zeros go
    // unless #.
    EXPECT_LIKE_LIBC("%g %g %g %g %g %g %g %g", 100000.0, 999999.5, 1e6, 1e-4, 9.99995e-5, 1e-5,
                     123456789.0, 0.0001234567);
    EXPECT_LIKE_LIBC("%.0g %.1g %#.3g %#g %.10g %#.0g %.20g %G", 123.0, 0.95, 1.0, 100.0, 1.0 / 3,
                     5.0, 0.1, 1e-10);
    EXPECT_LIKE_LIBC("%.*f|%*.*e|%lf|%le|%.*g", 3, 2.0 / 3, 12, 4, -1e-300, 1.5, 1.5, -1, 2.0 / 3);
    EXPECT_LIKE_LIBC("%g %e %.17g %.17g", DBL_MAX, DBL_MIN, 5e-324, 2.2250738585072009e-308);
}

TEST(CFormat, FloatingDigitsAreExactToTheLast) {
    // The longest expansions there are: the largest double's 309 digits, and the 1074 places of
    // the smallest subnormal.
    EXPECT_LIKE_LIBC("%f", DBL_MAX);
    EXPECT_LIKE_LIBC("%.1074f", 5e-324);
    EXPECT_LIKE_LIBC("%.1100e", 0x1.fffffffffffffp-1022);
    EXPECT_LIKE_LIBC("%.800g", 0x1.fffffffffffffp-1);
    EXPECT_LIKE_LIBC("%.60f|%.40e|%.2000g", 0.1, 1e23, 0.1);
}

// Random bit patterns (every kind of double, subnormals and all) and random decimals with few
// digits (where the halves are), at random precisions, in every conversion.
TEST(CFormat, RandomFloatingNumbersAsTheCLibraryWritesThem) {
    std::mt19937_64 random(2024);
    const char* const kFormats[] = {"%.*f", "%.*e", "%.*g", "%#.*g", "%.*E", "%+.*F", "%#.*e"};
    for (int i = 0; i < 20000; ++i) {
        double value = 0;
        if (i % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } else {
            const double digits = static_cast<double>(random() % 100000);
            value = digits * std::pow(10.0, static_cast<int>(random() % 30) - 20);
        }
        const int precision = static_cast<int>(random() % 24) - 1;  // -1: as if none were given
        const char* format = kFormats[random() % std::size(kFormats)];
        const Written ours = Ours(512, format, precision, value);
        const Written theirs = Theirs(512, format, precision, value);
        ASSERT_EQ(ours.text, theirs.text)
            << format << " precision " << precision << " value " << Theirs(64, "%a", value).text;
        ASSERT_EQ(ours.count, theirs.count);
    }
}

TEST(CFormat, ConversionsItDoesNotKnowAreRefused) {
    for (const char* format : {"ab%a", "ab%A", "ab%Lf", "ab%hf", "ab%p", "ab%n", "ab%lc", "ab%ls",
                               "ab%q", "ab%", "ab%5"}) {
        errno = 0;
        const Written w = Ours(16, format, 1.5);
        EXPECT_EQ(w.count, -1) << format;
        EXPECT_EQ(errno, EINVAL) << format;
        EXPECT_EQ(w.text.substr(0, 3), std::string("ab\0", 3)) << format;
    }
}

TEST(CFormat, TooLongATextIsRefusedWithoutWritingIt) {
    errno = 0;
    Written w = Ours(8, "%*d%d", INT_MAX, 1, 2);
    EXPECT_EQ(w.count, -1);
    EXPECT_EQ(errno, EOVERFLOW);
    EXPECT_EQ(w.text, std::string("       \0####", 12));
    errno = 0;
    w = Ours(8, "%.99999999999999999999999d", 1);
    EXPECT_EQ(w.count, -1);
    EXPECT_EQ(errno, EOVERFLOW);
    w = Ours(8, "%*d", INT_MAX, 1);
    EXPECT_EQ(w.count, INT_MAX);
    errno = 0;
    w = Ours(8, "%.*f", INT_MAX, 1.0);
    EXPECT_EQ(w.count, -1);
    EXPECT_EQ(errno, EOVERFLOW);
    EXPECT_EQ(w.text, std::string("1.00000\0####", 12));
    // A precision past what can be written is fine where %g trims the zeros it would give.
    w = Ours(64, "%.99999999999999999999g", 0.5);
    EXPECT_EQ(w.count, 3);
}

}  // namespace
