// Composite formatting, number formatting and integer parsing, on exact decimal digits.
#include "platform/text/text_format.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/errors.hpp"

namespace platform {
namespace {

// |value| = 0.d1 d2 d3 ... × 10^exponent, with no leading or trailing zero digits; zero has no
// digits at all.
struct Decimal {
    // This flag outlives the digits when rounding empties them, so read the sign through SignOf,
    // which ignores it for zero.
    bool negative = false;
    std::string digits;
    // 123.45 is digits "12345" with exponent 3, 1200 is "12" with exponent 4, and 0.05 is "5" with
    // exponent -1.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// None marks a finite value; only then does Number::value hold the number to print.
enum class Special { None, NaN, PositiveInfinity, NegativeInfinity };

// A number about to be formatted.
struct Number {
    Special special = Special::None;
    Decimal value;
    bool integer = false;
    int bytes = 0;             // integers: width in bytes
    // A signed value narrower than 64 bits arrives here sign-extended, so Hexadecimal masks it
    // down to `bytes` before printing.
    std::uint64_t bits = 0;    // integers: two's complement bits, for hexadecimal
    // FromFloating sets 7 or 15 through its callers. Besides the general form, FormatPattern
    // rounds to this many digits before it picks a section.
    int defaultPrecision = 0;  // general form: 0 means every digit
};

// Restores the Decimal invariant after digits were built or changed. Each leading zero removed
// lowers the exponent by one, while trailing zeros go without touching it: "0500" with exponent 4
// becomes "5" with exponent 3, still 500.
void Normalize(Decimal& d) {
    std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    // With the point placed after the last digit, the exponent equals the digit count; this must
    // be read before Normalize strips trailing zeros.
    d.exponent = static_cast<int>(d.digits.size());
    Normalize(d);
    return d;
}

// The exact decimal expansion of a finite double.
Decimal FromDouble(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    // Zero leaves with no digits and exponent 0, as the invariant asks; a negative zero keeps its
    // flag, which SignOf later ignores.
    if (value == 0) return d;
    // 767 significant digits cover the longest exact expansion of a double.
    char buffer[900];
    // One digit before the point and 780 after it exceed the longest expansion, so nothing is
    // rounded here and the surplus is zeros that Normalize removes. The mantissa, point and
    // exponent take fewer than 800 characters, which fits the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 780);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    d.digits.push_back(text[0]);
    // Position 1 holds the point, so the remaining digits run from position 2 up to the 'e'.
    d.digits.append(text.substr(2, e - 2));
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus has to be stepped over first.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // Scientific text puts one digit before the point and Decimal puts none, hence the extra one:
    // 1.5e+00 becomes 0.15 × 10^1.
    d.exponent = exponent + 1;
    Normalize(d);
    return d;
}

// Keeps the digits before position `keep` (counted from the first digit; may be negative or past
// the end), rounding half away from zero on the exact digits.
void RoundAt(Decimal& d, int keep) {
    // Positions past the last digit are implied zeros, so there is nothing to round away.
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped position lies left of the first digit and is therefore zero, so the value
    // always rounds to zero. 0.004 to one decimal has exponent -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        Normalize(d);
        return;
    }
    // One digit settles it: 5 or more means the dropped part is at least half, whatever follows. A
    // keep of 0 is valid too, so 0.6 to no decimals looks at the '6' and rounds up to 1.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carry leftwards through the nines; i ends at -1 if every kept digit was a nine or none
        // was kept.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[static_cast<std::size_t>(i)] += 1;
        } else {
            // The carry ran out of digits, so the number grows by one place. 9.99 to one decimal
            // keeps "99", turns it into "00", then "100" with exponent 2, which is 10.
            d.digits.insert(d.digits.begin(), '1');
            d.exponent += 1;
        }
    }
    // Rounding can leave trailing zeros or no digits at all, and IsZero relies on the latter being
    // normalized.
    Normalize(d);
}

void RoundToSignificant(Decimal& d, int significant) {
    RoundAt(d, significant);
}
void RoundToDecimals(Decimal& d, int decimals) {
    // The first `exponent` digits stand before the point, so this keeps them plus the wanted
    // decimals. The result is negative for small values, which RoundAt accepts.
    RoundAt(d, d.exponent + decimals);
}

// The integer part's digits ("" for none) and exactly `decimals` decimal digits, of a value
// already rounded to that many decimals.
std::string IntegerDigits(const Decimal& d) {
    if (d.exponent <= 0) return "";
    std::string out = d.digits.substr(0, static_cast<std::size_t>(d.exponent));
    // Puts back the trailing zeros that Normalize removed: "12" with exponent 4 gives "1200".
    out.resize(static_cast<std::size_t>(d.exponent), '0');
    return out;
}
std::string DecimalDigits(const Decimal& d, int decimals) {
    std::string out;
    for (int k = 0; k < decimals; ++k) {
        const int index = d.exponent + k;  // position in digits of the (k+1)-th decimal
        // Positions outside the stored digits are zeros. For 0.05 the exponent is -1, so the first
        // decimal reads index -1 and yields '0', and the second reads index 0 and yields '5'.
        out += index >= 0 && index < static_cast<int>(d.digits.size())
                   ? d.digits[static_cast<std::size_t>(index)]
                   : '0';
    }
    return out;
}

std::string Grouped(const std::string& integer) {
    std::string out;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += integer[i];
        // Counting from the right puts the separators at thousands: in 1234567 a comma follows the
        // digits with 6 and 3 digits after them, giving 1,234,567.
        const std::size_t fromRight = n - 1 - i;
        if (fromRight > 0 && fromRight % 3 == 0) out += ',';
    }
    return out;
}

// Call this after rounding, so that -0.001 shown with two decimals comes out as 0.00 without a
// minus sign.
std::string SignOf(const Decimal& d) {
    return d.negative && !d.IsZero() ? "-" : "";
}

std::string SpecialText(Special s) {
    switch (s) {
        case Special::NaN:
            return "NaN";
        case Special::PositiveInfinity:
            return "Infinity";
        case Special::NegativeInfinity:
            return "-Infinity";
        case Special::None:
            break;
    }
    return "";
}

std::string Fixed(Decimal d, int decimals, bool group) {
    // Rounding comes first because it can lengthen the integer part and decide the sign: 999.996
    // with two decimals becomes 1000.00, grouped as 1,000.00. `d` is a copy, so the caller's value
    // stays exact.
    RoundToDecimals(d, decimals);
    std::string integer = IntegerDigits(d);
    if (integer.empty()) integer = "0";
    std::string out = SignOf(d) + (group ? Grouped(integer) : integer);
    if (decimals > 0) out += "." + DecimalDigits(d, decimals);
    return out;
}

// The sign is always written and zeros pad up to `minDigits`: exponent 5 with three digits gives
// E+005.
std::string ExponentText(int exponent, int minDigits, char letter) {
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

std::string Scientific(Decimal d, int decimals, char letter) {
    // One digit stands before the point, so `decimals` + 1 significant digits are kept: 12345.678
    // with two decimals becomes 1.23E+004.
    RoundToSignificant(d, decimals + 1);
    // A zero Decimal has exponent 0, and subtracting one would print it as E-001.
    const int exponent = d.IsZero() ? 0 : d.exponent - 1;
    std::string mantissa = d.digits;
    // Fills in stripped zeros, and supplies the whole mantissa when the value is zero.
    mantissa.resize(static_cast<std::size_t>(decimals) + 1, '0');
    std::string out = SignOf(d) + mantissa.substr(0, 1);
    if (decimals > 0) out += "." + mantissa.substr(1);
    return out + ExponentText(exponent, 3, letter);
}

std::string General(Decimal d, int precision, char letter) {
    // Round before the exponent is examined, since a carry can change the form: 999999.6 with
    // precision 6 becomes 1E+06 rather than 1000000.
    if (precision > 0) RoundToSignificant(d, precision);
    if (d.IsZero()) return "0";
    const int exponent = d.exponent - 1;
    // Without a precision (integers) every digit is shown in fixed form.
    const int limit = precision > 0 ? precision : std::numeric_limits<int>::max();
    std::string out = SignOf(d);
    // Fixed form covers exponents from -4 up to one below the precision. 0.0001 stays fixed and
    // 0.00001 becomes 1E-05; with precision 15, 1e15 becomes 1E+15.
    if (exponent > -5 && exponent < limit) {
        const std::string integer = IntegerDigits(d);
        out += integer.empty() ? "0" : integer;
        // Exactly the stored digits right of the point, with no padding. It is negative when the
        // integer part ends in stripped zeros, as for 1200, and then no point is written.
        const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
        if (decimals > 0) out += "." + DecimalDigits(d, decimals);
        return out;
    }
    out += d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    return out + ExponentText(exponent, 2, letter);
}

std::string Hexadecimal(const Number& n, int minDigits, bool upper) {
    std::uint64_t bits = n.bits;
    // Drops the sign extension: -1 with a width of 2 bytes prints FFFF. Eight bytes skip the mask
    // because shifting a 64-bit value by 64 is undefined.
    if (n.bytes < 8) bits &= (std::uint64_t{1} << (8 * n.bytes)) - 1;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // The body runs once even for zero, so zero gives "0" and not empty text.
    do {
        out.insert(out.begin(), alphabet[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < minDigits)
        out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    return out;
}

[[noreturn]] void BadFormat(std::string_view format, const char* why) {
    throw FormatError("Format string \"" + std::string(format) + "\" is not valid: " + why);
}

// A standard format is one letter and 0 to 99 as the precision; nullopt for a pattern.
struct Standard {
    char letter;
    std::optional<int> precision;
};
std::optional<Standard> ParseStandard(std::string_view format) {
    if (format.empty()) return Standard{'G', std::nullopt};
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return std::nullopt;
    const std::string_view rest = format.substr(1);
    // A letter followed by anything but digits is a pattern, so "km" is literal text there. A lone
    // letter counts as standard, and FormatStandard refuses it if it is unknown.
    for (char c : rest)
        if (c < '0' || c > '9') return std::nullopt;
    if (rest.empty()) return Standard{letter, std::nullopt};
    // Two digits at most, which also keeps the sum below from overflowing.
    if (rest.size() > 2) BadFormat(format, "the precision is above 99");
    int precision = 0;
    for (char c : rest) precision = precision * 10 + (c - '0');
    return Standard{letter, precision};
}

std::string FormatStandard(const Number& n, const Standard& s, std::string_view format) {
    const char upper = static_cast<char>(s.letter >= 'a' ? s.letter - 'a' + 'A' : s.letter);
    const bool lower = s.letter >= 'a';
    switch (upper) {
        case 'D':
            if (!n.integer) BadFormat(format, "D is for integers only");
            {
                std::string digits = IntegerDigits(n.value);
                if (digits.empty()) digits = "0";
                // The precision is a minimum digit count that leaves out the sign: -5 with D3
                // gives -005.
                const int width = s.precision.value_or(0);
                if (static_cast<int>(digits.size()) < width)
                    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
                return SignOf(n.value) + digits;
            }
        case 'X':
            if (!n.integer) BadFormat(format, "X is for integers only");
            return Hexadecimal(n, s.precision.value_or(0), !lower);
        case 'E':
            return Scientific(n.value, s.precision.value_or(6), lower ? 'e' : 'E');
        case 'F':
            return Fixed(n.value, s.precision.value_or(2), false);
        case 'N':
            return Fixed(n.value, s.precision.value_or(2), true);
        case 'P': {
            Decimal d = n.value;
            // Moving the exponent by two multiplies by 100 without any rounding, so 0.1234 prints
            // as 12.34 %. Zero is left alone to keep its exponent at 0.
            if (!d.IsZero()) d.exponent += 2;
            return Fixed(d, s.precision.value_or(2), true) + " %";
        }
        case 'G': {
            // G0 behaves like plain G and takes the type's default, which for integers means every
            // digit.
            const int precision =
                s.precision && *s.precision > 0 ? *s.precision : n.defaultPrecision;
            return General(n.value, precision, lower ? 'e' : 'E');
        }
        default:
            break;
    }
    BadFormat(format, "unknown standard format letter");
}

// One section of a pattern, read into its parts.
struct Pattern {
    struct Token {
        enum class Type { IntDigit, DecDigit, Point, Literal } type;
        char placeholder = 0;  // '0' or '#'
        std::string text;
    };
    std::vector<Token> tokens;
    // Placeholder counts. They must be complete before output starts, because ApplyPattern aligns
    // integer digits from the right.
    int intDigits = 0, decDigits = 0;
    // From this placeholder to the point each place is filled, even where a later one is '#'. -1
    // means no integer digit is forced.
    int firstIntZero = -1;  // index among the integer digits of the first '0'
    // Decimals up to this place are always shown; trailing zeros after it are dropped.
    int lastDecZero = -1;   // index among the decimal digits of the last '0'
    bool group = false;
    int scale = 0;     // thousands divided away
    int percents = 0;  // hundreds multiplied in
};

// Quotes and escapes are followed just as ParsePattern follows them, so a ';' inside literal text
// does not split. The result has at least one section, possibly empty, and its views point into
// `format`.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            // Skips the escaped character; at the end of the text this only ends the loop, and
            // ParsePattern reports the error.
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    if (sections.size() > 3) sections.resize(3);
    return sections;
}

// `section` is what gets read, while `format` is the whole string and serves only the error
// messages.
Pattern ParsePattern(std::string_view section, std::string_view format) {
    Pattern p;
    bool afterPoint = false;
    // Commas before the point: how many have an integer digit after them (grouping) and how many
    // trail the integer digits (scaling) are only known at the point or the end.
    int pendingCommas = 0;
    const auto settleCommas = [&] {
        p.scale += pendingCommas;
        pendingCommas = 0;
    };
    // Joins neighbouring literal characters into one token.
    auto literal = [&](std::string text) {
        if (!p.tokens.empty() && p.tokens.back().type == Pattern::Token::Type::Literal)
            p.tokens.back().text += text;
        else
            p.tokens.push_back({Pattern::Token::Type::Literal, 0, std::move(text)});
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '0' || c == '#') {
            if (afterPoint) {
                if (c == '0') p.lastDecZero = p.decDigits;
                p.tokens.push_back({Pattern::Token::Type::DecDigit, c, {}});
                ++p.decDigits;
            } else {
                // Commas between integer digits turn on grouping and are then used up, so they do
                // not scale. "#,##0" groups, "0,," divides by a million, and "#,##0," does both
                // grouping and one division by a thousand.
                if (pendingCommas > 0 && p.intDigits > 0) p.group = true;
                pendingCommas = 0;
                if (c == '0' && p.firstIntZero < 0) p.firstIntZero = p.intDigits;
                p.tokens.push_back({Pattern::Token::Type::IntDigit, c, {}});
                ++p.intDigits;
            }
        } else if (c == '.') {
            if (afterPoint) continue;
            // Commas with no integer digit before them have no effect.
            if (p.intDigits > 0) settleCommas();
            pendingCommas = 0;
            afterPoint = true;
            p.tokens.push_back({Pattern::Token::Type::Point, 0, {}});
        } else if (c == ',') {
            if (!afterPoint) ++pendingCommas;
        } else if (c == '%') {
            // The percent sign both scales the value and appears in the output.
            ++p.percents;
            literal("%");
        } else if (c == '\\') {
            if (i + 1 >= section.size()) BadFormat(format, "it ends with an escape character");
            literal(std::string(1, section[++i]));
        } else if (c == '\'' || c == '"') {
            const std::size_t close = section.find(c, i + 1);
            if (close == std::string_view::npos) BadFormat(format, "a quote is not closed");
            literal(std::string(section.substr(i + 1, close - i - 1)));
            i = close;
        } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '0' || ((section[i + 1] == '+' || section[i + 1] == '-') &&
                                              i + 2 < section.size() && section[i + 2] == '0'))) {
            BadFormat(format, "scientific pattern notation is not supported");
        } else {
            literal(std::string(1, c));
        }
    }
    // Without a point, the end of the section is where trailing commas become scaling.
    if (!afterPoint && p.intDigits > 0) settleCommas();
    return p;
}

// `d` must already be scaled and rounded to `p.decDigits`, since digits beyond that are simply not
// printed. The sign goes ahead of everything, including leading literals.
std::string ApplyPattern(const Pattern& p, Decimal d, bool showSign) {
    const std::string sign = showSign ? SignOf(d) : "";
    // A section without placeholders prints its literals and not the number.
    if (p.intDigits == 0 && p.decDigits == 0) {
        std::string out = sign;
        for (const auto& t : p.tokens)
            if (t.type == Pattern::Token::Type::Literal) out += t.text;
        return out;
    }
    std::string integer = IntegerDigits(d);
    // "#0##" has its first zero at index 1 of 4, so at least three integer digits are written and
    // 7 becomes 007.
    const int minInt = p.firstIntZero < 0 ? 0 : p.intDigits - p.firstIntZero;
    if (static_cast<int>(integer.size()) < minInt)
        integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    std::string decimals = DecimalDigits(d, p.decDigits);
    // "0.0##" keeps one decimal at least: 1.5 yields "500", which is trimmed back to "5".
    const std::size_t minDec = static_cast<std::size_t>(p.lastDecZero + 1);
    while (decimals.size() > minDec && decimals.back() == '0') decimals.pop_back();

    std::string out = sign;
    const int n = static_cast<int>(integer.size());
    auto emitDigit = [&](int index) {  // index into `integer`
        out += integer[static_cast<std::size_t>(index)];
        const int fromRight = n - 1 - index;
        if (p.group && fromRight > 0 && fromRight % 3 == 0) out += ',';
    };
    int intSeen = 0, decSeen = 0;
    // False for a pattern such as ".00", where no placeholder can carry the integer digits; the
    // point then writes them, so 12.5 gives 12.50.
    bool integerShown = p.intDigits > 0;
    for (const auto& t : p.tokens) {
        switch (t.type) {
            case Pattern::Token::Type::IntDigit: {
                const int fromRight = p.intDigits - 1 - intSeen;
                // 12345 with "00-00" has one digit too many; it goes out before the first
                // placeholder, and the rest align from the right, giving 123-45.
                if (intSeen == 0)  // digits beyond the placeholders all go at the first one
                    for (int index = 0; index < n - p.intDigits; ++index) emitDigit(index);
                // A '#' place left of the number's first digit writes nothing.
                if (fromRight < n) emitDigit(n - 1 - fromRight);
                ++intSeen;
                break;
            }
            case Pattern::Token::Type::Point:
                if (!integerShown) {
                    for (int index = 0; index < n; ++index) emitDigit(index);
                    integerShown = true;
                }
                // The point disappears along with its decimals, so "0.##" shows 3 as 3.
                if (!decimals.empty()) out += '.';
                break;
            case Pattern::Token::Type::DecDigit:
                if (static_cast<std::size_t>(decSeen) < decimals.size())
                    out += decimals[static_cast<std::size_t>(decSeen)];
                ++decSeen;
                break;
            case Pattern::Token::Type::Literal:
                out += t.text;
                break;
        }
    }
    return out;
}

Decimal Scaled(const Pattern& p, Decimal d) {
    // Each percent adds two powers of ten and each scaling comma removes three: 5000000 with "0,,"
    // prints as 5. Zero keeps exponent 0.
    if (!d.IsZero()) d.exponent += 2 * p.percents - 3 * p.scale;
    return d;
}

std::string FormatPattern(const Number& n, std::string_view format) {
    const std::vector<std::string_view> sections = SplitSections(format);
    Decimal value = n.value;
    // Cuts off the binary tail before section choice and final rounding. The double nearest 2.675
    // lies slightly below it, so F2 gives 2.67, while "0.00" first gets 2.675 back and gives 2.68.
    if (!n.integer) RoundToSignificant(value, n.defaultPrecision);
    const bool negative = value.negative && !value.IsZero();
    std::size_t chosen = 0;
    // An empty or absent negative section falls back to the first one, which then shows a minus
    // sign.
    if (negative && sections.size() >= 2 && !sections[1].empty()) chosen = 1;
    if (value.IsZero() && sections.size() >= 3 && !sections[2].empty()) chosen = 2;

    const Pattern pattern = ParsePattern(sections[chosen], format);
    Decimal d = Scaled(pattern, value);
    RoundToDecimals(d, pattern.decDigits);
    // A nonzero value can still round to zero under the chosen section: 0.004 with
    // "0.00;-0.00;none" prints none.
    if (d.IsZero() && chosen != 2 && sections.size() >= 3 && !sections[2].empty()) {
        const Pattern zero = ParsePattern(sections[2], format);
        // Starts again from the unscaled value, because the zero section has its own percents,
        // commas and decimals.
        Decimal z = Scaled(zero, value);
        RoundToDecimals(z, zero.decDigits);
        return ApplyPattern(zero, z, false);
    }
    // Only the first section gets an automatic minus. The negative section supplies its own
    // marking, so -5 with "0;(0)" prints (5).
    return ApplyPattern(pattern, d, chosen == 0);
}

std::string Format(const Number& n, std::string_view format) {
    if (n.special != Special::None) {
        // A format that would be refused for a finite value is refused here too.
        if (auto standard = ParseStandard(format)) FormatStandard(Number{}, *standard, format);
        return SpecialText(n.special);
    }
    if (auto standard = ParseStandard(format)) return FormatStandard(n, *standard, format);
    return FormatPattern(n, format);
}

Number FromInteger(std::int64_t value, int bytes) {
    Number n;
    n.integer = true;
    n.bytes = bytes;
    n.bits = static_cast<std::uint64_t>(value);
    // Negating as unsigned is defined even for the lowest 64-bit value, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    n.value = FromUnsigned(magnitude, value < 0);
    return n;
}

Number FromUnsignedInteger(std::uint64_t value, int bytes) {
    Number n;
    n.integer = true;
    n.bytes = bytes;
    n.bits = value;
    n.value = FromUnsigned(value, false);
    return n;
}

Number FromFloating(double value, int precision) {
    Number n;
    n.defaultPrecision = precision;
    if (std::isnan(value))
        n.special = Special::NaN;
    else if (std::isinf(value))
        n.special = value > 0 ? Special::PositiveInfinity : Special::NegativeInfinity;
    else
        n.value = FromDouble(value);
    return n;
}

bool IsWhite(char c) {
    // The range runs from tab to carriage return, covering line feed, vertical tab and form feed,
    // and does not depend on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Composite formatting's own numbers: index and alignment.
[[noreturn]] void BadComposite(std::string_view format, const char* why) {
    throw FormatError("Composite format \"" + std::string(format) + "\" is not valid: " + why);
}

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// readNumber checks this after each digit, so its value stays far below the limit of int while it
// grows.
constexpr int kCompositeLimit = 1'000'000;

}  // namespace

std::string FormatArg::ToText() const {
    return ToText({});
}

// Only the numeric kinds use `format`; the others ignore it, and an absent argument gives empty
// text. Errors in a numeric format surface as FormatError.
std::string FormatArg::ToText(std::string_view format) const {
    switch (kind_) {
        case Kind::Absent:
            return "";
        case Kind::Bool:
            return b_ ? "true" : "false";
        case Kind::Char:
            return std::string(1, c_);
        case Kind::Signed:
            return Format(FromInteger(i_, bytes_), format);
        case Kind::Unsigned:
            return Format(FromUnsignedInteger(u_, bytes_), format);
        case Kind::Single:
            return Format(FromFloating(f_, 7), format);
        case Kind::Double:
            return Format(FromFloating(d_, 15), format);
        case Kind::Text:
            return std::string(text_);
        case Kind::Custom:
            return text_of_(object_);
    }
    return "";
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    const std::size_t n = format.size();
    std::size_t i = 0;
    // Reads at the shared position `i` and leaves it on the first character after the digits. At
    // least one digit is required.
    auto readNumber = [&](const char* what) {
        if (i >= n || format[i] < '0' || format[i] > '9') BadComposite(format, what);
        int value = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            value = value * 10 + (format[i] - '0');
            if (value >= kCompositeLimit) BadComposite(format, "a number is 1,000,000 or more");
            ++i;
        }
        return value;
    };
    auto skipSpaces = [&] {
        while (i < n && format[i] == ' ') ++i;
    };
    while (i < n) {
        const char c = format[i];
        // Outside a placeholder, a closing brace is accepted only as a doubled pair, which prints
        // one.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadComposite(format, "a \"}\" stands alone");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        const int index = readNumber("a placeholder has no index");
        skipSpaces();
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            skipSpaces();
            bool left = false;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            // The digits must follow the minus directly, as no spaces are skipped between them.
            alignment = readNumber("an alignment is not a number");
            if (left) alignment = -alignment;
            skipSpaces();
        }
        std::string itemFormat;
        if (i < n && format[i] == ':') {
            ++i;
            while (true) {
                if (i >= n) BadComposite(format, "a placeholder does not close");
                const char f = format[i];
                if (f == '{') {
                    if (i + 1 < n && format[i + 1] == '{') {
                        itemFormat += '{';
                        i += 2;
                        continue;
                    }
                    BadComposite(format, "a \"{\" inside a placeholder's format");
                }
                if (f == '}') {
                    // Pairs are matched from left to right before a single brace may close, so
                    // "{0:F2}}}" has the item format "F2}".
                    if (i + 1 < n && format[i + 1] == '}') {
                        itemFormat += '}';
                        i += 2;
                        continue;
                    }
                    // `i` stays on the closing brace, which the check after this block expects.
                    break;
                }
                itemFormat += f;
                ++i;
            }
        }
        if (i >= n || format[i] != '}') BadComposite(format, "a placeholder does not close");
        ++i;
        if (static_cast<std::size_t>(index) >= args.size())
            BadComposite(format, "a placeholder's index has no argument");
        std::string text = args[static_cast<std::size_t>(index)].ToText(itemFormat);
        // A minimum width in code points: "{0,-5}" pads 42 on the right with three spaces, and
        // longer text is never cut.
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        const std::size_t length = CodePoints(text);
        if (length < width) {
            const std::string pad(width - length, ' ');
            text = alignment < 0 ? text + pad : pad + text;
        }
        // Argument text is appended without being scanned, so braces inside it need no doubling.
        out += text;
    }
    return out;
}

std::string FormatNumber(std::int64_t value, std::string_view format) {
    // The width is fixed at 8 bytes, so X shows -1 as sixteen F digits.
    return Format(FromInteger(value, 8), format);
}
std::string FormatNumber(std::uint64_t value, std::string_view format) {
    return Format(FromUnsignedInteger(value, 8), format);
}
std::string FormatNumber(float value, std::string_view format) {
    return Format(FromFloating(value, 7), format);
}
std::string FormatNumber(double value, std::string_view format) {
    return Format(FromFloating(value, 15), format);
}

std::string GeneralText(float value) {
    return FormatNumber(value, "G");
}
std::string GeneralText(double value) {
    return FormatNumber(value, "G");
}

std::optional<std::int32_t> TryParseInt32(std::string_view text) noexcept {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsWhite(text[begin])) ++begin;
    while (end > begin && IsWhite(text[end - 1])) --end;
    bool negative = false;
    // One sign at most; a second one fails the digit test below.
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The extra one lets 2147483648 through, which is valid only after a minus sign.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Settles the remaining case: -2147483648 passes and +2147483648 does not.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseInt32(std::string_view text) {
    if (auto value = TryParseInt32(text)) return *value;
    // Tell an integer too large from text that is no integer at all.
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsWhite(text[begin])) ++begin;
    while (end > begin && IsWhite(text[end - 1])) --end;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) ++begin;
    // An empty text or a lone sign has no digits and counts as malformed. "99999999999" gives the
    // range error and "12a" the format error.
    bool digits = begin < end;
    for (std::size_t i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') digits = false;
    const std::string shown = "\"" + std::string(text) + "\"";
    if (digits)
        throw ArgumentOutOfRangeError("Value is outside the 32-bit integer range: " + shown);
    throw FormatError("Text is not a decimal integer: " + shown);
}

}  // namespace platform
