// C's vsnprintf for numbers, characters and strings.
#include "platform/text/c_format.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {
namespace {

// The text so far: written while there is room, counted all the way, up to one past INT_MAX,
// where the count stops (the text is then refused as too long).
class Sink {
public:
    static constexpr std::size_t kLimit = std::size_t{INT_MAX} + 1;

    Sink(char* out, std::size_t size) : out_(out), room_(size > 0 ? size - 1 : 0) {}

    void Put(char c) { Repeat(c, 1); }
    void Put(const char* text, std::size_t n) {
        n = Counted(n);
        const std::size_t fits = Fits(n);
        if (fits > 0) std::memcpy(out_ + length_, text, fits);
        length_ += n;
    }
    // Cheap however large `n` is: only what fits is written.
    void Repeat(char c, std::size_t n) {
        n = Counted(n);
        const std::size_t fits = Fits(n);
        if (fits > 0) std::memset(out_ + length_, c, fits);
        length_ += n;
    }
    // Ends the text with its NUL, where the room allows.
    void Close(std::size_t size) {
        if (size > 0) out_[length_ < room_ ? length_ : room_] = '\0';
    }
    std::size_t length() const { return length_; }

private:
    std::size_t Counted(std::size_t n) const { return n < kLimit - length_ ? n : kLimit - length_; }
    std::size_t Fits(std::size_t n) const {
        return length_ < room_ ? (n < room_ - length_ ? n : room_ - length_) : 0;
    }

    char* out_;
    std::size_t room_;
    std::size_t length_ = 0;
};

struct Directive {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    std::size_t width = 0;
    bool precise = false;  // a precision is given
    std::size_t precision = 0;
};

enum class Length { None, Char, Short, Long, LongLong, Max, Size, Difference };

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of digits as a count; saturates rather than wraps, so "%99999999999d" asks for a width
// too large to write, which the length check then refuses.
std::size_t Digits(const char*& at) {
    std::size_t n = 0;
    for (; IsDigit(*at); ++at)
        n = n > SIZE_MAX / 10 - 9 ? SIZE_MAX : n * 10 + static_cast<std::size_t>(*at - '0');
    return n;
}

std::uintmax_t UnsignedArg(Length length, std::va_list& args) {
    switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(args, unsigned int));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(args, unsigned int));
        case Length::Long:
            return va_arg(args, unsigned long);
        case Length::LongLong:
            return va_arg(args, unsigned long long);
        case Length::Max:
            return va_arg(args, std::uintmax_t);
        case Length::Size:
            return va_arg(args, std::size_t);
        case Length::Difference:
            // The unsigned type of ptrdiff_t's width, as C reads it for %tu.
            return static_cast<std::make_unsigned_t<std::ptrdiff_t>>(va_arg(args, std::ptrdiff_t));
        case Length::None:
            break;
    }
    return va_arg(args, unsigned int);
}

std::intmax_t SignedArg(Length length, std::va_list& args) {
    switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(args, int));
        case Length::Short:
            return static_cast<short>(va_arg(args, int));
        case Length::Long:
            return va_arg(args, long);
        case Length::LongLong:
            return va_arg(args, long long);
        case Length::Max:
            return va_arg(args, std::intmax_t);
        case Length::Size:
            // The signed type of size_t's width, as C reads it for %zd.
            return static_cast<std::make_signed_t<std::size_t>>(va_arg(args, std::size_t));
        case Length::Difference:
            return va_arg(args, std::ptrdiff_t);
        case Length::None:
            break;
    }
    return va_arg(args, int);
}

// The field: padding before it unless left-justified (zeros after the sign or prefix with the
// 0 flag), the sign or prefix, the precision's zeros, the body, then padding when left-justified.
void Field(Sink& sink, const Directive& directive, const char* prefix, std::size_t prefixLength,
           std::size_t zeros, const char* body, std::size_t bodyLength) {
    const std::size_t content = prefixLength + zeros + bodyLength;
    const std::size_t pad = directive.width > content ? directive.width - content : 0;
    if (!directive.left && !directive.zero) sink.Repeat(' ', pad);
    sink.Put(prefix, prefixLength);
    if (!directive.left && directive.zero) sink.Repeat('0', pad);
    sink.Repeat('0', zeros);
    sink.Put(body, bodyLength);
    if (directive.left) sink.Repeat(' ', pad);
}

void Integer(Sink& sink, Directive directive, char conversion, Length length, std::va_list& args) {
    const bool isSigned = conversion == 'd' || conversion == 'i';
    std::uintmax_t magnitude = 0;
    char prefix[2];
    std::size_t prefixLength = 0;
    if (isSigned) {
        const std::intmax_t v = SignedArg(length, args);
        magnitude = v < 0 ? 0 - static_cast<std::uintmax_t>(v) : static_cast<std::uintmax_t>(v);
        if (v < 0)
            prefix[prefixLength++] = '-';
        else if (directive.plus)
            prefix[prefixLength++] = '+';
        else if (directive.space)
            prefix[prefixLength++] = ' ';
    } else {
        magnitude = UnsignedArg(length, args);
    }
    const unsigned base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' ? 16 : 10;
    const char* digits = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char body[3 * sizeof(std::uintmax_t)];
    std::size_t at = sizeof body;
    for (std::uintmax_t v = magnitude; v != 0; v /= base) body[--at] = digits[v % base];
    const std::size_t bodyLength = sizeof body - at;
    // A precision asks for that many digits at least, and turns the 0 flag off; zero itself
    // with precision 0 is written as no digits at all.
    std::size_t least = 1;
    if (directive.precise) {
        least = directive.precision;
        directive.zero = false;
    }
    std::size_t zeros = least > bodyLength ? least - bodyLength : 0;
    if (directive.alternate && base == 8 && zeros == 0 && (bodyLength == 0 || body[at] != '0'))
        zeros = 1;
    if (directive.alternate && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
    }
    Field(sink, directive, prefix, prefixLength, zeros, body + at, bodyLength);
}

// ---- Floating point: written from the exact decimal value of the double, then rounded half to
// even on those digits, as the C library does in its default rounding mode.

// A whole number in base 10^9, least significant limb first: up to 10^1074, the largest the
// digits of a double's fraction reach.
class BigDecimal {
public:
    static constexpr std::uint32_t kBase = 1000000000;

    explicit BigDecimal(std::uint64_t value) {
        for (; value != 0; value /= kBase)
            limb_[size_++] = static_cast<std::uint32_t>(value % kBase);
    }
    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t x = std::uint64_t{limb_[i]} * factor + carry;
            limb_[i] = static_cast<std::uint32_t>(x % kBase);
            carry = x / kBase;
        }
        for (; carry != 0; carry /= kBase)
            limb_[size_++] = static_cast<std::uint32_t>(carry % kBase);
    }
    // Writes exactly `width` digits ending at out + width, zeros first; the number fits in them.
    void Write(char* out, int width) const {
        std::memset(out, '0', static_cast<std::size_t>(width));
        int at = width;
        for (int i = 0; i < size_ && at > 0; ++i)
            for (std::uint32_t v = limb_[i], n = 0; n < 9 && at > 0; ++n, v /= 10)
                out[--at] = static_cast<char>('0' + v % 10);
    }
    // The number of digits, without leading zeros.
    int Length() const {
        if (size_ == 0) return 0;
        int n = 9 * (size_ - 1);
        for (std::uint32_t v = limb_[size_ - 1]; v != 0; v /= 10) ++n;
        return n;
    }

private:
    std::uint32_t limb_[124] = {};
    int size_ = 0;
};

// A finite magnitude as decimal digits: value = 0.d1 d2 d3 ... x 10^point, with no leading or
// trailing zero digit, and no digit at all for zero.
struct ExactDecimal {
    // A double's whole part has at most 309 digits, its fraction at most 1074 (16 of them
    // before its leading zeros go).
    char digit[1100];
    int length = 0;
    int point = 0;

    explicit ExactDecimal(double magnitude) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &magnitude, sizeof bits);
        const int field = static_cast<int>(bits >> 52) & 0x7ff;
        std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
        int exponent = -1074;  // value = mantissa x 2^exponent
        if (field != 0) {
            mantissa |= std::uint64_t{1} << 52;
            exponent = field - 1075;
        }
        if (mantissa == 0) return;
        for (; (mantissa & 1) == 0 && exponent < 0; mantissa >>= 1) ++exponent;
        // The whole part: mantissa x 2^exponent, or mantissa's bits above the point.
        const int fractionBits = exponent < 0 ? -exponent : 0;
        BigDecimal whole(fractionBits >= 64 ? 0 : mantissa >> fractionBits);
        for (int left = exponent; left > 0; left -= 29)
            whole.Multiply(std::uint32_t{1} << std::min(left, 29));
        length = whole.Length();
        whole.Write(digit, length);
        point = length;
        // The fraction r / 2^k has exactly k decimal digits: those of r x 5^k.
        if (fractionBits > 0) {
            static constexpr std::uint32_t kFives[] = {
                1,     5,      25,      125,     625,      3125,      15625,
                78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};
            BigDecimal fraction(fractionBits >= 64
                                    ? mantissa
                                    : mantissa & ((std::uint64_t{1} << fractionBits) - 1));
            for (int left = fractionBits; left > 0; left -= 13)
                fraction.Multiply(kFives[std::min(left, 13)]);
            fraction.Write(digit + length, fractionBits);
            length += fractionBits;
        }
        int leading = 0;
        while (digit[leading] == '0') ++leading;
        std::memmove(digit, digit + leading, static_cast<std::size_t>(length - leading));
        length -= leading;
        point -= leading;
        TrimZeros();
    }

    // Keeps the digits before index `keep` (which may be negative or past the end), rounding
    // half to even.
    void RoundTo(long long keep) {
        if (keep >= length) return;
        if (keep < 0) {
            length = 0;  // less than a tenth of the last place kept
            return;
        }
        const int at = static_cast<int>(keep);
        const bool odd = at > 0 && (digit[at - 1] - '0') % 2 == 1;
        const bool up = digit[at] > '5' || (digit[at] == '5' && (at + 1 < length || odd));
        length = at;
        if (up) {
            int i = at - 1;
            while (i >= 0 && digit[i] == '9') --i;
            if (i < 0) {
                digit[0] = '1';
                length = 1;
                ++point;
            } else {
                ++digit[i];
                length = i + 1;
            }
        }
        TrimZeros();
    }

    void TrimZeros() {
        while (length > 0 && digit[length - 1] == '0') --length;
    }
};

// A floating field's body: a few runs of digits, zeros and single characters, written once its
// whole length is known. The length saturates, as the sink's count does.
class Pieces {
public:
    void Text(const char* text, std::size_t n) { Add({text, n, 0}); }
    void Repeat(char c, std::size_t n) { Add({nullptr, n, c}); }
    std::size_t length() const { return length_; }
    void WriteTo(Sink& sink) const {
        for (int i = 0; i < count_; ++i) {
            if (piece_[i].text != nullptr)
                sink.Put(piece_[i].text, piece_[i].n);
            else
                sink.Repeat(piece_[i].c, piece_[i].n);
        }
    }

private:
    struct Piece {
        const char* text;
        std::size_t n;
        char c;
    };
    void Add(Piece piece) {
        if (piece.n == 0) return;
        piece_[count_++] = piece;
        length_ = piece.n < Sink::kLimit - std::min(length_, Sink::kLimit) ? length_ + piece.n
                                                                           : Sink::kLimit;
    }

    Piece piece_[8];
    int count_ = 0;
    std::size_t length_ = 0;
};

// Past this many digits of precision nothing more is rounded: the rest are zeros.
constexpr std::size_t kExactDigits = 1200;

long long Clamped(std::size_t precision) {
    return static_cast<long long>(std::min(precision, kExactDigits));
}

// %f: `precision` digits after the point; `trim` leaves out the fraction's trailing zeros (%g).
void Fixed(Pieces& body, ExactDecimal& d, std::size_t precision, bool alternate, bool trim) {
    d.RoundTo(d.point + Clamped(precision));
    if (d.length == 0 || d.point <= 0) {
        body.Repeat('0', 1);
    } else {
        const int shown = std::min(d.point, d.length);
        body.Text(d.digit, static_cast<std::size_t>(shown));
        body.Repeat('0', static_cast<std::size_t>(d.point - shown));
    }
    std::size_t fraction = precision;
    if (trim)
        fraction = std::min(
            fraction,
            static_cast<std::size_t>(d.length > 0 && d.length > d.point ? d.length - d.point : 0));
    if (fraction > 0 || alternate) body.Repeat('.', 1);
    const std::size_t leading =
        d.length > 0 && d.point < 0 ? std::min(static_cast<std::size_t>(-d.point), fraction) : 0;
    body.Repeat('0', leading);
    const int start = std::max(d.point, 0);
    const std::size_t n = std::min(
        static_cast<std::size_t>(d.length > start ? d.length - start : 0), fraction - leading);
    body.Text(d.digit + start, n);
    body.Repeat('0', fraction - leading - n);
}

// %e: one digit, `precision` after the point, and the exponent into `exponentText` (8 bytes).
void Scientific(Pieces& body, ExactDecimal& d, std::size_t precision, bool alternate, bool trim,
                bool upper, char* exponentText) {
    d.RoundTo(Clamped(precision) + 1);
    body.Repeat(d.length == 0 ? '0' : d.digit[0], 1);
    const std::size_t after = static_cast<std::size_t>(d.length > 1 ? d.length - 1 : 0);
    const std::size_t fraction = trim ? std::min(precision, after) : precision;
    if (fraction > 0 || alternate) body.Repeat('.', 1);
    const std::size_t n = std::min(after, fraction);
    body.Text(d.digit + 1, n);
    body.Repeat('0', fraction - n);
    int exponent = d.length == 0 ? 0 : d.point - 1;
    std::size_t at = 0;
    exponentText[at++] = upper ? 'E' : 'e';
    exponentText[at++] = exponent < 0 ? '-' : '+';
    if (exponent < 0) exponent = -exponent;
    if (exponent >= 100) exponentText[at++] = static_cast<char>('0' + exponent / 100);
    exponentText[at++] = static_cast<char>('0' + exponent / 10 % 10);
    exponentText[at++] = static_cast<char>('0' + exponent % 10);
    body.Text(exponentText, at);
}

void Floating(Sink& sink, Directive directive, char conversion, std::va_list& args) {
    const double value = va_arg(args, double);
    const bool upper = conversion == 'F' || conversion == 'E' || conversion == 'G';
    char prefix[1] = {};
    std::size_t prefixLength = 0;
    if (std::signbit(value))
        prefix[prefixLength++] = '-';
    else if (directive.plus)
        prefix[prefixLength++] = '+';
    else if (directive.space)
        prefix[prefixLength++] = ' ';
    // The body points into these, so they live until it is written.
    const bool finite = !std::isnan(value) && !std::isinf(value);
    ExactDecimal d(finite ? std::fabs(value) : 0.0);
    char exponentText[8];
    Pieces body;
    const std::size_t precision = directive.precise ? directive.precision : 6;
    if (!finite) {
        body.Text(std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        directive.zero = false;
    } else {
        const char kind = static_cast<char>(conversion | 0x20);
        if (kind == 'f') {
            Fixed(body, d, precision, directive.alternate, false);
        } else if (kind == 'e') {
            Scientific(body, d, precision, directive.alternate, false, upper, exponentText);
        } else {
            // %g: %e's exponent at `significant` digits picks the style; the digits are the same.
            const std::size_t significant = precision == 0 ? 1 : precision;
            ExactDecimal probe = d;
            probe.RoundTo(Clamped(significant));
            const int exponent = probe.length == 0 ? 0 : probe.point - 1;
            const bool trim = !directive.alternate;
            if (exponent >= -4 &&
                (exponent < 0 || static_cast<std::size_t>(exponent) < significant)) {
                const std::size_t places =
                    significant - 1 > SIZE_MAX - 4 ? SIZE_MAX : significant - 1 - exponent;
                Fixed(body, d, places, directive.alternate, trim);
            } else {
                Scientific(body, d, significant - 1, directive.alternate, trim, upper,
                           exponentText);
            }
        }
    }
    const std::size_t content = std::min(prefixLength + body.length(), Sink::kLimit);
    const std::size_t pad = directive.width > content ? directive.width - content : 0;
    if (!directive.left && !directive.zero) sink.Repeat(' ', pad);
    sink.Put(prefix, prefixLength);
    if (!directive.left && directive.zero) sink.Repeat('0', pad);
    body.WriteTo(sink);
    if (directive.left) sink.Repeat(' ', pad);
}

}  // namespace

int FormatC(char* out, std::size_t size, const char* format, std::va_list given) noexcept {
    // A copy of its own: where va_list is an array, the parameter is a pointer, and the helpers
    // that take arguments need the list itself.
    std::va_list args;
    va_copy(args, given);
    Sink sink(out, size);
    const char* at = format;
    bool refused = false;
    while (*at != '\0' && !refused) {
        if (*at != '%') {
            sink.Put(*at++);
            continue;
        }
        ++at;
        Directive directive;
        for (;; ++at) {
            if (*at == '-')
                directive.left = true;
            else if (*at == '+')
                directive.plus = true;
            else if (*at == ' ')
                directive.space = true;
            else if (*at == '#')
                directive.alternate = true;
            else if (*at == '0')
                directive.zero = true;
            else
                break;
        }
        if (*at == '*') {
            ++at;
            const int w = va_arg(args, int);
            if (w < 0) directive.left = true;
            directive.width = static_cast<std::size_t>(w < 0 ? -static_cast<long long>(w) : w);
        } else {
            directive.width = Digits(at);
        }
        if (*at == '.') {
            ++at;
            if (*at == '*') {
                ++at;
                const int p = va_arg(args, int);
                directive.precise = p >= 0;  // a negative one is as if none were given
                directive.precision = p >= 0 ? static_cast<std::size_t>(p) : 0;
            } else {
                directive.precise = true;
                directive.precision = Digits(at);
            }
        }
        Length length = Length::None;
        if (at[0] == 'h' && at[1] == 'h')
            length = Length::Char, at += 2;
        else if (at[0] == 'h')
            length = Length::Short, ++at;
        else if (at[0] == 'l' && at[1] == 'l')
            length = Length::LongLong, at += 2;
        else if (at[0] == 'l')
            length = Length::Long, ++at;
        else if (at[0] == 'j')
            length = Length::Max, ++at;
        else if (at[0] == 'z')
            length = Length::Size, ++at;
        else if (at[0] == 't')
            length = Length::Difference, ++at;
        const char conversion = *at;
        if (conversion != '\0') ++at;
        if (directive.left) directive.zero = false;
        switch (conversion) {
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                Integer(sink, directive, conversion, length, args);
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                // A double, with or without l; a long double (L) is not read.
                if (length != Length::None && length != Length::Long) {
                    refused = true;
                    break;
                }
                Floating(sink, directive, conversion, args);
                break;
            case 'c':
                if (length != Length::None) {
                    refused = true;
                    break;
                }
                {
                    const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                    directive.zero = false;
                    Field(sink, directive, nullptr, 0, 0, &c, 1);
                }
                break;
            case 's':
                if (length != Length::None) {
                    refused = true;
                    break;
                }
                {
                    const char* text = va_arg(args, const char*);
                    if (text == nullptr) text = "(null)";
                    // A precision bounds what is read, not only what is written: the text need not
                    // end within it.
                    std::size_t n = 0;
                    while ((!directive.precise || n < directive.precision) && text[n] != '\0') ++n;
                    directive.zero = false;
                    Field(sink, directive, nullptr, 0, 0, text, n);
                }
                break;
            case '%':
                sink.Put('%');
                break;
            default:
                refused = true;
                break;
        }
    }
    va_end(args);
    sink.Close(size);
    if (refused) {
        errno = EINVAL;
        return -1;
    }
    if (sink.length() >= Sink::kLimit) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int>(sink.length());
}

}  // namespace platform
