// The web build's number readers against the host C library's, which are the reference: same
// value to the bit, same end, same ERANGE.
#include "platform/text/c_number.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The host's own reader as the estimate: correctly rounded.
double Exact(const char* text, std::size_t length) {
    return std::strtod(std::string(text, length).c_str(), nullptr);
}

// The significant digits of a decimal literal, from its first nonzero digit to its last.
int SignificantDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    const auto first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    const auto last = mantissa.find_last_of("123456789");
    int count = 0;
    for (auto i = first; i <= last; ++i) count += mantissa[i] != '.';
    return count;
}

// What ECMAScript allows Number() to do past 20 significant digits: read the rest as zeros.
double TwentyDigits(const char* text, std::size_t length) {
    std::string copy(text, length);
    int significant = 0;
    for (char& c : copy) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9' || (significant == 0 && c == '0')) continue;
        if (++significant > 20) c = '0';
    }
    return std::strtod(copy.c_str(), nullptr);
}

// Or be a unit off, either way, past 20 significant digits.
double UnitOff(const char* text, std::size_t length) {
    const double value = Exact(text, length);
    if (SignificantDigits(std::string(text, length)) <= 20) return value;
    const double direction = length % 2 == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return std::nextafter(value, direction);
}

double Ours(const char* text, char** end) {
    return platform::ReadCDouble(text, end, Exact);
}
float OursFloat(const char* text, char** end) {
    return platform::ReadCFloat(text, end, Exact);
}

template <class F>
struct Outcome {
    F value;
    long used;
    bool outOfRange;
};

template <class F, class Reader>
Outcome<F> Read(Reader read, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const F value = read(text.c_str(), &end);
    return {value, static_cast<long>(end - text.c_str()), errno == ERANGE};
}

// "-nan" reads as a NaN with its sign bit set, as C's negation asks and glibc does; musl's
// reader leaves the sign off, so elsewhere than on glibc a NaN's sign is not compared.
#if defined(__GLIBC__)
constexpr bool kNanSignsCompared = true;
#else
constexpr bool kNanSignsCompared = false;
#endif

template <class F>
bool SameBits(F a, F b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) &&
               (!kNanSignsCompared || std::signbit(a) == std::signbit(b));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool IsHex(const std::string& text) {
    const auto at = text.find_first_not_of(" \t\n\v\f\r+-");
    return at != std::string::npos &&
           (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0);
}

// ERANGE for a result that is subnormal and not exact is the library's choice in C: glibc's
// reader sets it every time, as ours does; musl's (Emscripten's, the reference where these
// tests run in the web build) only at times. musl also reads hexadecimal in its long double,
// which in WebAssembly is wider than a double, and misses ERANGE when such a text overflows a
// double or underflows it to zero. Elsewhere than on glibc neither is compared.
template <class F>
bool RangeComparable(const std::string& text, F reference) {
#if defined(__GLIBC__)
    (void)text;
    (void)reference;
    return true;
#else
    return !IsHex(text) && std::fpclassify(reference) != FP_SUBNORMAL;
#endif
}

// The host's strtof (glibc 2.36) misrounds hexadecimal subnormals (0x1a748ebp-151 comes out
// three units low), so those are checked against its long double reader, exact for up to 16
// hexadecimal digits, and the hardware's one rounding to float.
Outcome<float> ReferenceFloat(const std::string& text) {
    auto theirs = Read<float>([](const char* s, char** e) { return std::strtof(s, e); }, text);
    if (!IsHex(text) || !(theirs.value == 0 || std::fpclassify(theirs.value) == FP_SUBNORMAL))
        return theirs;
    char* end = nullptr;
    errno = 0;
    const long double wide = std::strtold(text.c_str(), &end);
    const bool wideRounded = errno == ERANGE;  // below even long double's range
    const float value = static_cast<float>(wide);
    const bool rounded = wideRounded || static_cast<long double>(value) != wide;
    return {value, static_cast<long>(end - text.c_str()),
            rounded && (value == 0 || std::fpclassify(value) == FP_SUBNORMAL)};
}

void ExpectLikeTheCLibrary(const std::string& text, bool checkFloat = true) {
    const auto ours = Read<double>(Ours, text);
    const auto theirs =
        Read<double>([](const char* s, char** e) { return std::strtod(s, e); }, text);
    // The same long double in musl drops the sign of a negative hexadecimal text that
    // underflows to zero; there only the value is compared.
    const auto same = [&](auto a, auto b) {
        return RangeComparable(text, b) || b != 0 ? SameBits(a, b) : a == b;
    };
    EXPECT_TRUE(same(ours.value, theirs.value))
        << "strtod(\"" << text << "\"): " << ours.value << " vs " << theirs.value;
    EXPECT_EQ(ours.used, theirs.used) << "strtod(\"" << text << "\")";
    if (RangeComparable(text, theirs.value)) {
        EXPECT_EQ(ours.outOfRange, theirs.outOfRange) << "strtod(\"" << text << "\")";
    }
    if (!checkFloat) return;
    const auto oursF = Read<float>(OursFloat, text);
    const auto theirsF = ReferenceFloat(text);
    EXPECT_TRUE(same(oursF.value, theirsF.value))
        << "strtof(\"" << text << "\"): " << oursF.value << " vs " << theirsF.value;
    EXPECT_EQ(oursF.used, theirsF.used) << "strtof(\"" << text << "\")";
    if (RangeComparable(text, theirsF.value)) {
        EXPECT_EQ(oursF.outOfRange, theirsF.outOfRange) << "strtof(\"" << text << "\")";
    }
}

TEST(CNumber, ReadsWhatTheCLibraryReads) {
    const char* const texts[] = {
        // plain decimals, signs, spaces, what follows
        "0",
        "-0",
        "+0",
        "1",
        "-1",
        "  \t\n42",
        "3.25",
        ".5",
        "5.",
        "-.5e1",
        "1e5",
        "1E+5",
        "1e-5",
        "12abc",
        "1e",
        "1e+",
        "1e-x",
        "1.2.3",
        "0012",
        "  +7.5 rest",
        "1,5",
        // nothing to read
        "",
        " ",
        "+",
        "-",
        ".",
        "+-1",
        "-+1",
        "--1",
        "e5",
        "x",
        " .e1",
        "abc",
        // rounding at the edges of the formats
        "0.1",
        "0.2",
        "0.30000000000000004",
        "9007199254740993",
        "9007199254740992.5",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e308",
        "1e309",
        "1e400",
        "-1e400",
        "1e-320",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1e-400",
        "-1e-400",
        "0e-999",
        "0e99999",
        "3.4028235e38",
        "3.4028236e38",
        "1.17549435e-38",
        "1e-40",
        "1e-45",
        "1e-46",
        "16777217",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000001",
        "123456789012345678901234567890123456789012345678901234567890",
        "1.00000017881393432617187499",
        "1.000000178813934326171875",
        "1.00000017881393432617187501",
        // infinities and NaN
        "inf",
        "-inf",
        "INF",
        "Infinity",
        "-infinity",
        "infinit",
        "infx",
        "in",
        "nan",
        "-nan",
        "NaN",
        "nan(123)",
        "nan(abc_1)",
        "nan(",
        "nan(1 2)",
        "nanx",
        // hexadecimal
        "0x1p3",
        "0X1P3",
        "-0x1.8p1",
        "0x.8",
        "0x8.",
        "0x1p-1074",
        "0x1.8p-1074",
        "0x1p-1075",
        "0x1.0000000000001p-1075",
        "0x1p-1030",
        "0x1.fffffffffffffp1023",
        "0x1.fffffffffffff8p1023",
        "0x1p1024",
        "0x1p-149",
        "0x1.8p-150",
        "0x1.000001p0",
        "0x1.0000011p0",
        "0x1.00000100000000000001p0",
        "0x1.ffffffp127",
        "0x123456789abcdef0123456789p0",
        "0x0.000000000000000000000001p0",
        "0x0p0",
        "0x0p-99999",
        "0x1p99999999999",
        "0x1p-99999999999",
        "0x",
        "0xg",
        "0x.",
        "0x.p1",
        "0x1p",
        "0x1p+",
        "0x1pz",
        "-0x",
        "0x1.8",
        "0xAbC.dEfp-4",
    };
    for (const char* text : texts) ExpectLikeTheCLibrary(text);
}

// Texts from a small grammar of numbers and near-numbers, many at the formats' edges.
TEST(CNumber, ReadsRandomTextsLikeTheCLibrary) {
    std::mt19937_64 random(20261224);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto digits = [&](int most, const char* alphabet, int size) {
        std::string out;
        for (int i = pick(most + 1); i > 0; --i) out += alphabet[pick(size)];
        return out;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (pick(4) == 0) text += " ";
        if (pick(3) == 0) text += pick(2) ? "-" : "+";
        const bool hex = pick(3) == 0;
        if (hex) {
            text += "0x";
            text += digits(8, "0123456789abcdefABCDEF", 22);
            if (pick(2)) text += "." + digits(8, "0123456789abcdef", 16);
            if (pick(3))
                text += std::string(pick(2) ? "p" : "P") + (pick(2) ? "-" : "") +
                        std::to_string(pick(1200));
        } else {
            text += digits(25, "0123456789", 10);
            if (pick(2)) text += "." + digits(25, "0123456789", 10);
            if (pick(3))
                text += std::string(pick(2) ? "e" : "E") +
                        (pick(2)   ? "-"
                         : pick(2) ? "+"
                                   : "") +
                        std::to_string(pick(400));
        }
        if (pick(4) == 0) text += digits(3, "x.e+-p9 ", 8);
        ExpectLikeTheCLibrary(text);
    }
}

// Hexadecimal subnormals, where the host's strtod (glibc 2.36) rounds wrong and misses ERANGE;
// the values are Python's float.fromhex.
TEST(CNumber, RoundsHexadecimalSubnormalsOnce) {
    struct Case {
        const char* text;
        double value;
        bool outOfRange;
    };
    const Case cases[] = {
        {"0x1.000000096c0808000000p-1030", 0x0.01000000096c1p-1022, true},
        {"0x1.000000000000080000000p-1047", 0x0.0000008p-1022, true},
        {"0x1.7f7877ce2c3ae80000000p-1023", 0x0.bfbc3be7161d7p-1022, true},
        {"0x1.0000000000000800000000001p-1074", 0x0.0000000000001p-1022, true},
        {"0x1.8p-1075", 0x0.0000000000001p-1022, true},
        {"0x1.80000000000000000000001p-1075", 0x0.0000000000001p-1022, true},
        {"0x0.0000000000000000001p-1000", 0.0, true},
        {"0x1.fffffffffffff7ffffffffffp-1023", 0x1p-1022, false},
        {"0x1.8p-1030", 0x0.018p-1022, false},
    };
    for (const auto& c : cases) {
        const auto ours = Read<double>(Ours, c.text);
        EXPECT_TRUE(SameBits(ours.value, c.value)) << c.text;
        EXPECT_EQ(ours.used, static_cast<long>(std::strlen(c.text))) << c.text;
        EXPECT_EQ(ours.outOfRange, c.outOfRange) << c.text;
    }
}

// Past 16 hexadecimal digits only the sticky bit is left to tell halves apart; the host's strtod
// rounds those right among normal numbers.
TEST(CNumber, ReadsLongHexadecimalTextsLikeTheCLibrary) {
    std::mt19937_64 random(1224);
    const char* const hex = "0123456789abcdef";
    for (int i = 0; i < 5000; ++i) {
        std::string text = "0x1";
        const int zeros = static_cast<int>(random() % 20);
        text += "." + std::string(static_cast<std::size_t>(random() % 14), '0');
        for (int d = static_cast<int>(random() % 20); d > 0; --d) text += hex[random() % 16];
        text += std::string(static_cast<std::size_t>(zeros), '0') + (random() % 2 ? "1" : "0");
        text += "p" + std::to_string(static_cast<int>(random() % 2040) - 1020);
        ExpectLikeTheCLibrary(text, false);
    }
}

// Long decimals at and beside the boundaries between values, read through estimates that are
// off in the ways a browser may be: the result is still the correctly rounded one.
TEST(CNumber, SettlesEstimatesThatAreOffPastTwentyDigits) {
    std::mt19937_64 random(24122026);
    const char* const edges[] = {
        "1.000000059604644775390625",             // halfway between two floats: even
        "1.00000005960464477539062500000000001",  // just above it
        "1.00000005960464477539062499999999999",  // just below it
        "9007199254740993.0000000000000000000001",
        "9007199254740992.9999999999999999999999",
        "9007199254740993",
        "2."
        "470328229206232720882843964341106861825299013071623822127928412503377536351043759326499181"
        "808179961898982823477228588654633283551779698981993873980053909390631503565951557022639229"
        "085839244910518443593180284993653615250031937045767824921936562366986365848075700158576926"
        "990370631192827955855133292783433840935197801553124659726357957462276646527282722005637400"
        "648549997709659947045402082816622623785739345073633900796776193057750674017632467360096895"
        "134053553745851666113422376667860416215968046191446729184030053005753084904876539171138659"
        "164623952491262365388187963623937328042389101867234849766823508986338858792562830275599565"
        "752445550725518931369083625477918694866799496832404970582102851318545139621383772282614543"
        "76934125320985913276672363281255",
        "1.797693134862315807937289714053e308",
        "1.7976931348623158079372897140531e308",
        "1.7976931348623158079372897140529e308",
        "4.9406564584124654417656879286822137236505980e-324",
        "3.40282356779733661637539395458142568448e38",
        "3.40282356779733661637539395458142568449e38",
        "1."
        "401298464324817070923729583289916131280261941876515771757068283889791082685860601486638188"
        "36212158203125e-45",
        "7."
        "006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941"
        "81060791015625e-46",
        "7."
        "006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941"
        "81060791015626e-46",
    };
    std::vector<std::string> texts(std::begin(edges), std::end(edges));
    for (int i = 0; i < 3000; ++i) {
        // A value near a double or float boundary, written with many digits.
        const double base = std::ldexp(static_cast<double>(random() >> 11) + 0.5,
                                       static_cast<int>(random() % 200) - 100 - 53);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", 20 + static_cast<int>(random() % 20), base);
        texts.emplace_back(buffer);
        const float f = static_cast<float>(random() >> 40) * 0x1p-10f;
        std::snprintf(buffer, sizeof buffer, "%.*e", 20 + static_cast<int>(random() % 15),
                      (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2);
        texts.emplace_back(buffer);
    }
    for (const auto& text : texts) {
        for (platform::DecimalToDouble estimate : {&TwentyDigits, &UnitOff}) {
            char* end = nullptr;
            errno = 0;
            const double ours = platform::ReadCDouble(text.c_str(), &end, estimate);
            const bool oursRange = errno == ERANGE;
            errno = 0;
            const double theirs = std::strtod(text.c_str(), nullptr);
            EXPECT_TRUE(SameBits(ours, theirs)) << text << ": " << ours << " vs " << theirs;
            if (RangeComparable(text, theirs)) {
                EXPECT_EQ(oursRange, errno == ERANGE) << text;
            }
            EXPECT_EQ(end, text.c_str() + text.size()) << text;
            const float oursF = platform::ReadCFloat(text.c_str(), nullptr, estimate);
            EXPECT_TRUE(SameBits(oursF, std::strtof(text.c_str(), nullptr))) << "float " << text;
        }
    }
}

TEST(CNumber, LeavesErrnoAloneWhenInRange) {
    errno = EDOM;
    EXPECT_EQ(platform::ReadCDouble("2.5", nullptr, Exact), 2.5);
    EXPECT_EQ(errno, EDOM);
}

}  // namespace
