// Composite text formatting, number formatting with standard and custom patterns, integer parsing.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// The platform's number text has one fixed culture, whatever the process locale: "." before
// decimals, "," between groups of three digits, "-" for negatives, "Infinity", "-Infinity" and
// "NaN" for the special values. A negative number whose shown digits are all zero is shown
// without its sign.

// One argument of composite formatting: a view of a value, valid while the value lives (for an
// argument list built in the call itself, until the call returns). Nothing is turned into text
// until the argument is formatted.
//
// The text form of each kind: absent (nullptr, a null const char*, or a default FormatArg) is
// empty; bool is "true" or "false"; char is the character itself; text is itself; integers of
// every width (also int8_t) and enumerations (by their integer value) are numbers; float and
// double are numbers in general form with 7 and 15 significant digits; any other type is written
// by its member `ToString()` when it has one, otherwise by its `operator<<`. A format string in
// the placeholder applies to numbers only and is ignored for every other kind.
class FormatArg {
public:
    enum class Kind { Absent, Bool, Char, Signed, Unsigned, Single, Double, Text, Custom };

    constexpr FormatArg() noexcept = default;
    constexpr FormatArg(std::nullptr_t) noexcept {}  // NOLINT: absent reads naturally
    // Exactly bool and char, so that pointers and wider integers do not slip in as either.
    template <std::same_as<bool> B>
    constexpr FormatArg(B value) noexcept : kind_(Kind::Bool), b_(value) {}  // NOLINT
    template <std::same_as<char> C>
    constexpr FormatArg(C value) noexcept : kind_(Kind::Char), c_(value) {}  // NOLINT
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) constexpr FormatArg(T value) noexcept  // NOLINT
        : kind_(Kind::Signed), i_(value), bytes_(sizeof(T)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> &&
             !std::same_as<T, char>) constexpr FormatArg(T value) noexcept  // NOLINT
        : kind_(Kind::Unsigned), u_(value), bytes_(sizeof(T)) {}
    template <class E>
    requires std::is_enum_v<E>
    constexpr FormatArg(E value) noexcept  // NOLINT
        : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}
    constexpr FormatArg(float value) noexcept : kind_(Kind::Single), f_(value) {}   // NOLINT
    constexpr FormatArg(double value) noexcept : kind_(Kind::Double), d_(value) {}  // NOLINT
    constexpr FormatArg(long double value) noexcept                                 // NOLINT
        : kind_(Kind::Double), d_(static_cast<double>(value)) {}
    constexpr FormatArg(const char* text) noexcept  // NOLINT
        : kind_(text == nullptr ? Kind::Absent : Kind::Text),
          text_(text == nullptr ? std::string_view() : std::string_view(text)) {}
    constexpr FormatArg(std::string_view text) noexcept
        : kind_(Kind::Text), text_(text) {}                                          // NOLINT
    FormatArg(const std::string& text) noexcept : kind_(Kind::Text), text_(text) {}  // NOLINT
    template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T> && !std::is_pointer_v<T> &&
             !std::convertible_to<const T&, std::string_view> &&
             (
                 requires(const T& t) {
                     { t.ToString() } -> std::convertible_to<std::string>;
                 } ||
                 requires(std::ostream & os, const T& t) { os << t; })) FormatArg(const T& value)
    noexcept  // NOLINT
        : kind_(Kind::Custom), object_(&value), text_of_(&TextOf<T>) {}

    Kind kind() const noexcept { return kind_; }
    // The text form, with no format string.
    std::string ToText() const;
    // The text form with a format string (see FormatNumber); FormatError for a bad number format.
    std::string ToText(std::string_view format) const;

private:
    template <class T>
    static std::string TextOf(const void* object) {
        const T& value = *static_cast<const T*>(object);
        if constexpr (requires {
                          { value.ToString() } -> std::convertible_to<std::string>;
                      }) {
            return std::string(value.ToString());
        } else {
            std::ostringstream out;
            out << value;
            return std::move(out).str();
        }
    }

    Kind kind_ = Kind::Absent;
    bool b_ = false;
    char c_ = 0;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    float f_ = 0;
    double d_ = 0;
    int bytes_ = 0;  // width of an integer, for hexadecimal
    std::string_view text_;
    const void* object_ = nullptr;
    std::string (*text_of_)(const void*) = nullptr;
};

// Composite formatting: the text of `format` with every placeholder replaced by its argument.
// A placeholder is "{index[,alignment][:format]}": the index counts the arguments from 0; the
// alignment pads the text with spaces to that many characters, on the left when positive and on
// the right when negative; the format is a number format (FormatNumber). Spaces may follow the
// index and the alignment. "{{" and "}}" stand for "{" and "}", also inside a placeholder's
// format. Anything else is a FormatError: a lone "{" or "}", a placeholder that does not close,
// an index or alignment that is not a decimal number or is 1,000,000 or more, an index without
// an argument, or a bad number format.
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);

// Number formats. An empty format is the general form ("G").
//
// Standard formats, a letter in either case and an optional precision of 0 to 99 digits:
// D (integers only; at least that many digits), E (scientific, 6 decimals by default,
// "1.234560E+003"), F (fixed, 2 decimals by default), G (general: the shorter of fixed and
// scientific with that many significant digits, by default every digit of an integer and 7 or 15
// for float and double; "1E+07"), N (fixed with groups of three, 2 decimals by default),
// P (times 100, then as N, followed by " %") and X (integers only: hexadecimal of the integer's
// own width, at least that many digits; "x" gives lower-case digits). Any other single letter,
// with or without digits, is a FormatError.
//
// Every other format is a pattern: "0" is a digit that is always shown, "#" a digit shown only
// when it is significant, the first "." the place of the decimal point (shown only when a
// decimal follows), "," between digits before the point groups by three, and right before the
// point (or at the end of the digits) divides by 1000, "%" multiplies by 100 and shows itself,
// "\" takes the next character as it is, text in single or double quotes is shown as it is, and
// ";" separates up to three sections: positive, negative and zero; a negative section shows no
// sign of its own. Other characters are shown as they are. Scientific pattern notation
// ("0.0E+0") is not supported and is a FormatError, as are an unclosed quote and a "\" at the
// end. Before a pattern applies, float and double values are taken to 7 and 15 significant
// digits; integers are exact.
//
// All rounding is of the exact decimal value of the number, halves away from zero.
std::string FormatNumber(std::int64_t value, std::string_view format);
std::string FormatNumber(std::uint64_t value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
std::string FormatNumber(double value, std::string_view format);

// The general form with the default precision: 7 significant digits for float, 15 for double.
std::string GeneralText(float value);
std::string GeneralText(double value);

// A decimal 32-bit integer: optional white space, an optional "+" or "-", one or more digits
// 0-9, optional white space. FormatError for any other text and ArgumentOutOfRangeError for a
// number outside the 32-bit range; Try gives nullopt for both.
std::int32_t ParseInt32(std::string_view text);
std::optional<std::int32_t> TryParseInt32(std::string_view text) noexcept;

}  // namespace platform
