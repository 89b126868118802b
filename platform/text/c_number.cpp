// C's number readers in 64-bit arithmetic: hexadecimal exactly, decimal through an estimate
// that is checked against the text wherever it could be off.
#include "platform/text/c_number.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "0x" counts as a prefix only when a hexadecimal digit follows it (after an optional point);
// otherwise the number read is the "0" before the x.
bool StartsHex(const char* s) {
    if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    return HexValue(s[2]) >= 0 || (s[2] == '.' && HexValue(s[3]) >= 0);
}

// The binary exponent after 'p', if digits follow it; clamped far beyond any format's range, so
// that a text of a million digits cannot overflow it.
const char* ReadBinaryExponent(const char* s, long long& exponent) {
    if (*s != 'p' && *s != 'P') return s;
    const char* p = s + 1;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!IsDigit(*p)) return s;
    long long value = 0;
    for (; IsDigit(*p); ++p)
        if (value < 100'000'000) value = value * 10 + (*p - '0');
    exponent = negative ? -value : value;
    return p;
}

template <class F>
struct Format {
    static constexpr int kDigits = std::numeric_limits<F>::digits;                 // 53 or 24
    static constexpr int kMinExponent = std::numeric_limits<F>::min_exponent - 1;  // -1022, -126
    static constexpr int kMaxExponent = std::numeric_limits<F>::max_exponent - 1;  // 1023, 127
};

// A hexadecimal number, rounded to nearest even once, from its exact digits: up to 16 are kept
// in an integer, any further nonzero one only sets a sticky bit below them.
template <class F>
F ReadHex(const char* s, const char** stop, bool& outOfRange) {
    std::uint64_t mantissa = 0;
    long long exponent = 0;  // of the mantissa's lowest bit
    bool sticky = false;
    const char* p = s + 2;
    auto take = [&](int digit, bool fraction) {
        if ((mantissa >> 60) == 0) {
            mantissa = mantissa * 16 + static_cast<std::uint64_t>(digit);
            if (fraction) exponent -= 4;
        } else {
            sticky = sticky || digit != 0;
            if (!fraction) exponent += 4;
        }
    };
    for (; HexValue(*p) >= 0; ++p) take(HexValue(*p), false);
    if (*p == '.')
        for (++p; HexValue(*p) >= 0; ++p) take(HexValue(*p), true);
    long long written = 0;
    p = ReadBinaryExponent(p, written);
    *stop = p;
    if (mantissa == 0) return F(0);
    exponent += written;

    using Fmt = Format<F>;
    const int top = 63 - __builtin_clzll(mantissa);
    const long long magnitude = top + exponent;  // the value lies in [2^magnitude, 2^(magnitude+1))
    if (magnitude > Fmt::kMaxExponent) {
        outOfRange = true;
        return std::numeric_limits<F>::infinity();
    }
    // The weight of the last bit the format keeps: a full significand, or fewer when subnormal.
    const long long lastBit =
        (magnitude >= Fmt::kMinExponent ? magnitude : Fmt::kMinExponent) - (Fmt::kDigits - 1);
    const long long shift = lastBit - exponent;
    std::uint64_t kept = mantissa;
    bool inexact = sticky;
    if (shift > 0) {
        std::uint64_t dropped = 0, half = 0;
        if (shift < 64) {
            dropped = mantissa & ((std::uint64_t{1} << shift) - 1);
            half = std::uint64_t{1} << (shift - 1);
            kept = mantissa >> shift;
        } else {
            dropped = mantissa;
            half = shift == 64 ? std::uint64_t{1} << 63 : 0;
            kept = 0;
        }
        inexact = inexact || dropped != 0;
        const bool above = shift <= 64 && (dropped > half || (dropped == half && sticky));
        const bool tie = shift <= 64 && dropped == half && !sticky;
        if (above || (tie && (kept & 1) != 0)) ++kept;
    } else {
        kept = mantissa << -shift;  // fewer digits than the format holds: exact
    }
    // kept is at most 2^digits, so both steps are exact; only a carry past the top can overflow.
    const F value =
        static_cast<F>(std::ldexp(static_cast<double>(kept), static_cast<int>(lastBit)));
    if (std::isinf(value))
        outOfRange = true;
    else if (inexact && (value == 0 || std::fpclassify(value) == FP_SUBNORMAL))
        outOfRange = true;
    return value;
}

// Letters compared without case, for "inf", "infinity" and "nan".
bool StartsWithWord(const char* p, const char* word) {
    for (; *word != '\0'; ++p, ++word)
        if ((*p | 0x20) != *word) return false;
    return true;
}

// "inf", "infinity", "nan" or "nan(letters, digits, underscores)"; null when none.
template <class F>
const char* ReadSpecial(const char* p, F& value) {
    if (StartsWithWord(p, "inf")) {
        value = std::numeric_limits<F>::infinity();
        return p + (StartsWithWord(p + 3, "inity") ? 8 : 3);
    }
    if (!StartsWithWord(p, "nan")) return nullptr;
    value = std::numeric_limits<F>::quiet_NaN();
    const char* stop = p + 3;
    if (*stop != '(') return stop;
    for (const char* q = stop + 1;; ++q) {
        if (*q == ')') return q + 1;
        const char c = static_cast<char>(*q | 0x20);
        if (!IsDigit(*q) && *q != '_' && (c < 'a' || c > 'z')) return stop;
    }
}

// A decimal literal as read: where it starts and ends, and its value as 0.D × 10^point, D being
// its significant digits, `count` of them, from `first` to `last` in the text (a point between
// them is skipped). No significant digit: zero.
struct Decimal {
    const char* begin = nullptr;
    const char* stop = nullptr;
    const char* first = nullptr;
    const char* last = nullptr;
    long long count = 0;
    long long point = 0;
};

// digits [. digits] [e [sign] digits], with a digit before the exponent; the exponent counts only
// when a digit follows its letter and sign.
bool ScanDecimal(const char* s, Decimal& out) {
    out = Decimal{};
    out.begin = s;
    const char* p = s;
    bool anyDigit = false, pastPoint = false;
    long long integerDigits = 0;  // significant ones, before the point
    for (;; ++p) {
        if (*p == '.' && !pastPoint) {
            pastPoint = true;
            continue;
        }
        if (!IsDigit(*p)) break;
        anyDigit = true;
        if (out.first == nullptr) {
            if (*p == '0') {
                if (pastPoint) --out.point;
                continue;
            }
            out.first = p;
        }
        if (*p != '0') out.last = p;
        if (!pastPoint) ++integerDigits;
    }
    if (!anyDigit) return false;
    out.stop = p;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negative = false;
        if (*q == '+' || *q == '-') negative = *q++ == '-';
        if (IsDigit(*q)) {
            long long exponent = 0;
            for (; IsDigit(*q); ++q)
                if (exponent < 100'000'000) exponent = exponent * 10 + (*q - '0');
            out.point += negative ? -exponent : exponent;
            out.stop = q;
        }
    }
    if (out.first == nullptr) {
        out.point = 0;
        return true;
    }
    out.point += integerDigits;
    for (const char* d = out.first; d <= out.last; ++d) out.count += IsDigit(*d) ? 1 : 0;
    return true;
}

// A finite positive value as m·2^e, m a whole number below 2^53.
void Split(double value, std::uint64_t& m, int& e) {
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);  // in [0.5, 1)
    m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e = exponent - 53;
}

// Base 10^9 limbs, least significant first.
void Multiply(std::vector<std::uint32_t>& big, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : big) {
        carry += static_cast<std::uint64_t>(limb) * factor;
        limb = static_cast<std::uint32_t>(carry % 1'000'000'000);
        carry /= 1'000'000'000;
    }
    if (carry != 0) big.push_back(static_cast<std::uint32_t>(carry));
}

// The sign of x − m·2^e, exactly (m > 0), by writing the binary value out in decimal. Only texts
// that fall on or next to a rounding boundary come here, which ordinary numbers never do.
int CompareExactly(const Decimal& x, std::uint64_t m, int e) {
    if (x.count == 0) return -1;
    std::vector<std::uint32_t> big;
    for (; m != 0; m /= 1'000'000'000) big.push_back(static_cast<std::uint32_t>(m % 1'000'000'000));
    for (int i = 0; i < e; ++i) Multiply(big, 2);
    for (int i = 0; i < -e; ++i) Multiply(big, 5);  // m·2^e = m·5^-e · 10^e
    std::string digits;
    for (auto limb = big.rbegin(); limb != big.rend(); ++limb) {
        char chunk[9];
        std::uint32_t rest = *limb;
        for (int i = 8; i >= 0; --i, rest /= 10) chunk[i] = static_cast<char>('0' + rest % 10);
        digits.append(chunk, 9);
    }
    const auto lead = digits.find_first_not_of('0');
    const long long point = static_cast<long long>(digits.size() - lead) + (e < 0 ? e : 0);
    if (x.point != point) return x.point < point ? -1 : 1;
    std::size_t i = lead;
    for (const char* d = x.first; d <= x.last; ++d) {
        if (!IsDigit(*d)) continue;
        const char theirs = i < digits.size() ? digits[i] : '0';
        if (*d != theirs) return *d < theirs ? -1 : 1;
        ++i;
    }
    return digits.find_first_not_of('0', i) == std::string::npos ? 0 : -1;
}

// The sign of x − (a + b)/2 for adjacent finite values 0 ≤ a < b; b may be the infinity past the
// largest value, whose boundary is that value plus half its last place.
template <class F>
int CompareWithMidpoint(const Decimal& x, F a, F b) {
    std::uint64_t ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (std::isinf(b)) {
        Split(static_cast<double>(a), ma, ea);
        const int step =
            std::numeric_limits<F>::digits == 53 ? 0 : 53 - std::numeric_limits<F>::digits;
        return CompareExactly(x, 2 * ma + (std::uint64_t{1} << step), ea - 1);
    }
    if (a == 0) {
        Split(static_cast<double>(b), mb, eb);
        return CompareExactly(x, mb, eb - 1);
    }
    Split(static_cast<double>(a), ma, ea);
    Split(static_cast<double>(b), mb, eb);
    if (ea > eb) ma <<= (ea - eb), ea = eb;
    if (eb > ea) mb <<= (eb - ea);
    return CompareExactly(x, ma + mb, ea - 1);
}

// Of two adjacent values, the one whose last significand bit is 0 (infinity counts as even).
template <class F>
F Even(F a, F b) {
    using Bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    Bits bits = 0;
    std::memcpy(&bits, &a, sizeof a);
    return bits % 2 == 0 ? a : b;
}

// From a neighbour of the right answer (or the answer) to the answer, for a positive x.
template <class F>
F Settle(const Decimal& x, F value) {
    const F infinity = std::numeric_limits<F>::infinity();
    for (int step = 0; step < 4; ++step) {
        if (std::isinf(value)) {
            const F largest = std::numeric_limits<F>::max();
            const int side = CompareWithMidpoint(x, largest, infinity);
            if (side > 0 || (side == 0 && Even(largest, infinity) == infinity)) return value;
            value = largest;
            continue;
        }
        const F above = std::nextafter(value, infinity);
        const int up = CompareWithMidpoint(x, value, above);
        if (up > 0 || (up == 0 && Even(value, above) == above)) {
            value = above;
            continue;
        }
        if (value == 0) return value;
        const F below = std::nextafter(value, F(0));
        const int down = CompareWithMidpoint(x, below, value);
        if (down < 0 || (down == 0 && Even(below, value) == below)) {
            value = below;
            continue;
        }
        return value;
    }
    return value;
}

// The correctly rounded double of a positive x. Whole numbers of up to 15 digits times a power
// of ten up to 10^22 are exact in doubles, so one operation rounds them right. The rest goes to
// `estimate`: ECMAScript's Number() is correctly rounded up to 20 significant digits and may be
// a unit off past them, so those are settled here.
double DecimalDouble(const Decimal& x, DecimalToDouble estimate) {
    if (x.count == 0) return 0;
    if (x.count <= 15) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t whole = 0;
        for (const char* d = x.first; d <= x.last; ++d)
            if (IsDigit(*d)) whole = whole * 10 + static_cast<std::uint64_t>(*d - '0');
        const long long scale = x.point - x.count;
        if (scale >= 0 && scale <= 22) return static_cast<double>(whole) * kPowers[scale];
        if (scale < 0 && scale >= -22) return static_cast<double>(whole) / kPowers[-scale];
    }
    const double value = estimate(x.begin, static_cast<std::size_t>(x.stop - x.begin));
    return x.count <= 20 ? value : Settle(x, value);
}

// The float of x, from its correctly rounded double: the same as rounding x once, except when
// that double lies exactly halfway between two floats, where x itself decides.
float DecimalFloat(const Decimal& x, double value) {
    const float nearest = static_cast<float>(value);
    if (static_cast<double>(nearest) == value || std::isinf(value)) return nearest;
    const float infinity = std::numeric_limits<float>::infinity();
    const float other =
        std::nextafter(nearest, static_cast<double>(nearest) < value ? infinity : -infinity);
    const float low = std::fmin(nearest, other), high = std::fmax(nearest, other);
    const double middle =
        std::isinf(high)
            ? static_cast<double>(low) + std::ldexp(1.0, std::numeric_limits<float>::max_exponent -
                                                             std::numeric_limits<float>::digits - 1)
            : (static_cast<double>(low) + static_cast<double>(high)) / 2;
    return value == middle ? Settle(x, nearest) : nearest;
}

template <class F>
F ReadDecimal(const char* s, const char** stop, bool& outOfRange, DecimalToDouble estimate) {
    F value = 0;
    if (const char* special = ReadSpecial(s, value)) return *stop = special, value;
    Decimal x;
    if (!ScanDecimal(s, x)) return *stop = nullptr, F(0);
    *stop = x.stop;
    const double wide = DecimalDouble(x, estimate);
    if constexpr (std::is_same_v<F, float>)
        value = DecimalFloat(x, wide);
    else
        value = wide;
    if (std::isinf(value)) {
        outOfRange = true;
    } else if (value == 0) {
        outOfRange = x.count != 0;
    } else if (std::fpclassify(value) == FP_SUBNORMAL) {
        std::uint64_t m = 0;
        int e = 0;
        Split(static_cast<double>(value), m, e);
        outOfRange = CompareExactly(x, m, e) != 0;
    }
    return value;
}
template <class F>
F Read(const char* text, char** end, DecimalToDouble estimate) noexcept {
    // nextafter and the estimate may set errno on their way (stepping to an infinity or a
    // subnormal); only the reader's own verdict may show.
    const int callersErrno = errno;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const char* stop = nullptr;
    bool outOfRange = false;
    const F value = StartsHex(p) ? ReadHex<F>(p, &stop, outOfRange)
                                 : ReadDecimal<F>(p, &stop, outOfRange, estimate);
    errno = callersErrno;
    if (stop == nullptr) {
        if (end != nullptr) *end = const_cast<char*>(text);
        return F(0);
    }
    if (end != nullptr) *end = const_cast<char*>(stop);
    if (outOfRange) errno = ERANGE;
    return negative ? -value : value;
}

}  // namespace

double ReadCDouble(const char* text, char** end, DecimalToDouble estimate) noexcept {
    return Read<double>(text, end, estimate);
}
float ReadCFloat(const char* text, char** end, DecimalToDouble estimate) noexcept {
    return Read<float>(text, end, estimate);
}

}  // namespace platform
