// The cell conversions both CSV readers make: text into a typed field, with the cell's place.
#include "toolkit/csv/cell_conversion.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

#include "toolkit/csv/csv_reader.hpp"

namespace Brelt::CsvTools {
namespace {

using platform::FieldInfo;
using platform::Type;
using platform::TypeKind;

// A type may have no full name; the fallback lets the error message be built all the same.
std::string Describe(const Type& type) {
    return type.FullName().value_or("an unnamed type");
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Handles ASCII letters only, so the result does not depend on the locale, and bytes of a
// multi-byte character pass through unchanged.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths are also what keeps b[i] in bounds in the loop below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Malformed and OutOfRange are kept apart because they end in different error messages.
enum class Parsed { Ok, Malformed, OutOfRange };

// from_chars takes no '+'; a second sign after it must still be refused.
bool StripPlus(std::string_view& text) {
    // Text without a plus, empty text included, is left for from_chars to judge.
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    // "+5" goes on as "5", while "+", "++5" and "+-5" are refused.
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

template <class I>
Parsed ParseInteger(std::string_view text, I& out) {
    if (!StripPlus(text)) return Parsed::Malformed;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // This check comes before the range check because from_chars moves past all the digits even
    // when the value does not fit. "99999x" is thus malformed for a 16-bit field, not out of
    // range. A minus sign on an unsigned type stops at the first character and is refused here
    // too.
    if (ptr != end) return Parsed::Malformed;
    if (ec == std::errc::result_out_of_range) return Parsed::OutOfRange;
    // Empty text gets this far, since its start is also its end; from_chars reports an invalid
    // argument and the result is Malformed.
    return ec == std::errc{} ? Parsed::Ok : Parsed::Malformed;
}

// Whether a number that from_chars took is below 1 in magnitude, told from its digits and
// exponent alone, so that no wider type (and no long double reader) is needed.
bool BelowOne(std::string_view text) {
    std::size_t i = text.empty() || text.front() != '-' ? 0 : 1;
    long long order = 0;  // the power of ten of the first nonzero digit
    bool found = false, point = false;
    // Finds the power of ten of the first nonzero digit. In "123" the digits after the 1 raise the
    // order to 2; in "0.05" the two decimals lower it to -2.
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
        } else if (point) {
            if (!found) --order;
            found = found || text[i] != '0';
        } else if (found) {
            ++order;
        } else {
            found = text[i] != '0';
        }
    }
    if (!found) return true;  // zero
    if (i < text.size()) {
        bool negative = false;
        if (++i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        long long exponent = 0;
        // Digits stop counting once the exponent reaches a billion, so a very long exponent cannot
        // overflow the variable, and its size is already enough to decide the sign for ordinary
        // cell lengths.
        for (; i < text.size(); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
        // Combines both parts: "0.05e3" has order -2 + 3 = 1 and is at least one, while "1e-400"
        // has order -400 and is below one.
        order += negative ? -exponent : exponent;
    }
    return order < 0;
}

// Works like ParseInteger, except that from_chars reports one range error for both overflow and
// underflow, which must be told apart afterwards.
template <class F>
Parsed ParseFloating(std::string_view text, F& out) {
    if (!StripPlus(text)) return Parsed::Malformed;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (ptr != end) return Parsed::Malformed;
    if (ec == std::errc{}) return Parsed::Ok;
    if (ec != std::errc::result_out_of_range) return Parsed::Malformed;
    // Out of range is either too large (an error) or too small (zero, as a number that rounds to
    // nothing is still a number).
    if (!BelowOne(text)) return Parsed::OutOfRange;
    // from_chars leaves out unmodified on a range error, so the zero has to be stored here. The
    // sign is kept: "-1e-400" becomes negative zero.
    out = text.front() == '-' ? -F(0) : F(0);
    return Parsed::Ok;
}

[[noreturn]] void ThrowCannotConvert(std::string_view text, const Type& type, std::size_t row,
                                     std::size_t column) {
    throw CsvFormatError("Cannot convert " + Quoted(text) + " to " + Describe(type), row, column);
}

// Never returning matters to the switches below: a case that ends in this call cannot run on into
// the next one.
[[noreturn]] void ThrowOutOfRange(std::string_view text, const Type& type, std::size_t row,
                                  std::size_t column) {
    throw CsvFormatError("Value is out of range for " + Describe(type) + ": " + Quoted(text), row,
                         column);
}

// Integers and floating-point numbers: the parse decides, the error says where.
template <class N>
void StoreNumber(std::string_view text, N& target, const Type& type, std::size_t row,
                 std::size_t column) {
    // Parsing goes into a local, and the target is written only on success, so a failed cell
    // leaves the field's earlier value in place.
    N value{};
    Parsed parsed;
    if constexpr (std::is_floating_point_v<N>)
        parsed = ParseFloating(text, value);
    else
        parsed = ParseInteger(text, value);
    switch (parsed) {
        case Parsed::Ok:
            target = value;
            return;
        case Parsed::OutOfRange:
            ThrowOutOfRange(text, type, row, column);
        case Parsed::Malformed:
            break;
    }
    ThrowCannotConvert(text, type, row, column);
}

// Independent of the floating-point environment's rounding mode.
double RoundHalfToEven(double x) {
    // Rounding down first makes the rest lie between 0 and 1 for negative numbers too. 2.5 has the
    // even floor 2 and stays there, 3.5 goes up to 4, and -2.5 has the odd floor -3 and goes up to
    // -2.
    double floor = std::floor(x);
    double rest = x - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) floor += 1;
    return floor;
}

// A signed integer written with a decimal point: read as a 32-bit float, then rounded.
template <class I>
void StoreRounded(std::string_view text, void* target, const Type& type, std::size_t row,
                  std::size_t column) {
    // A float holds 24 significant bits, so large whole numbers lose precision on this path:
    // "16777217.0" is stored as 16777216.
    float value = 0;
    switch (ParseFloating(text, value)) {
        case Parsed::Ok:
            break;
        case Parsed::OutOfRange:
            ThrowOutOfRange(text, type, row, column);
        case Parsed::Malformed:
            ThrowCannotConvert(text, type, row, column);
    }
    // NaN would pass the range check below, because both comparisons are false for it, and
    // converting it to an integer is undefined.
    if (!std::isfinite(value)) ThrowOutOfRange(text, type, row, column);
    const double rounded = RoundHalfToEven(value);
    // Two's complement: the range is [min, -min), and -min is exact as a double.
    constexpr double low = static_cast<double>(std::numeric_limits<I>::min());
    // The range applies to the rounded value. For 16 bits, "32767.5" rounds to 32768 and is
    // refused, while "-32768.5" rounds to -32768 and is accepted.
    if (rounded < low || rounded >= -low) ThrowOutOfRange(text, type, row, column);
    *static_cast<I*>(target) = static_cast<I>(rounded);
}

// The standard conversion of one text into an object of `type`.
void ConvertInto(const Type& type, std::string_view text, void* target, std::size_t row,
                 std::size_t column) {
    // The casts below trust the kind: target must point to an object of exactly the type that type
    // describes.
    switch (type.Kind()) {
        case TypeKind::String:
            *static_cast<std::string*>(target) = std::string(text);
            return;
        case TypeKind::Enumeration:
            if (!type.ParseEnum(text, target))
                throw CsvFormatError(Quoted(text) + " is not a member of " + Describe(type), row,
                                     column);
            return;
        case TypeKind::Boolean:
            // Only the two words count, in any mix of upper and lower case; "1" and "0" are
            // refused.
            if (EqualsIgnoringCase(text, "true"))
                *static_cast<bool*>(target) = true;
            else if (EqualsIgnoringCase(text, "false"))
                *static_cast<bool*>(target) = false;
            else
                ThrowCannotConvert(text, type, row, column);
            return;
        case TypeKind::Char:
            // The length is counted in bytes, so a character that takes several bytes in UTF-8 is
            // refused.
            if (text.size() != 1) ThrowCannotConvert(text, type, row, column);
            *static_cast<char*>(target) = text.front();
            return;
        case TypeKind::SByte:
            return StoreNumber(text, *static_cast<std::int8_t*>(target), type, row, column);
        case TypeKind::Byte:
            return StoreNumber(text, *static_cast<std::uint8_t*>(target), type, row, column);
        case TypeKind::Int16:
            return StoreNumber(text, *static_cast<std::int16_t*>(target), type, row, column);
        case TypeKind::UInt16:
            return StoreNumber(text, *static_cast<std::uint16_t*>(target), type, row, column);
        case TypeKind::Int32:
            return StoreNumber(text, *static_cast<std::int32_t*>(target), type, row, column);
        case TypeKind::UInt32:
            return StoreNumber(text, *static_cast<std::uint32_t*>(target), type, row, column);
        case TypeKind::Int64:
            return StoreNumber(text, *static_cast<std::int64_t*>(target), type, row, column);
        case TypeKind::UInt64:
            return StoreNumber(text, *static_cast<std::uint64_t*>(target), type, row, column);
        case TypeKind::IntPtr:
            return StoreNumber(text, static_cast<platform::NativeInt*>(target)->value, type, row,
                                column);
        case TypeKind::UIntPtr:
            return StoreNumber(text, static_cast<platform::NativeUInt*>(target)->value, type, row,
                                column);
        case TypeKind::Single:
            return StoreNumber(text, *static_cast<float*>(target), type, row, column);
        case TypeKind::Double:
            return StoreNumber(text, *static_cast<double*>(target), type, row, column);
        // Neither kind can be made from a single text, so an array whose elements are arrays or
        // records ends in the conversion error.
        case TypeKind::Array:
        case TypeKind::Record:
            break;
    }
    ThrowCannotConvert(text, type, row, column);
}

}  // namespace

void SetCellValue(const FieldInfo& field, void* instance, const std::string& text, std::size_t row,
                  std::size_t column, CellSplitter split) {
    // Returning before the field is touched keeps whatever default the instance already holds, for
    // array fields as well.
    if (text.empty()) return;
    const Type& type = field.FieldType();
    void* target = field.Address(instance);

    // Arrays are handled before the search for a decimal point, so their elements do not take the
    // rounding path: "1.5" is stored as 2 in a 32-bit integer field but is refused as an element
    // of an integer array.
    if (type.IsArray()) {
        const Type& element = *type.ElementType();
        const std::vector<std::string_view> pieces = split(text);
        // The pieces are views into text, which stays alive throughout the call. A failing element
        // is reported with the row and column of the whole cell.
        type.FillArray(target, pieces.size(), [&](std::size_t i, void* item) {
            ConvertInto(element, pieces[i], item, row, column);
        });
        return;
    }
    // Only three signed widths are rounded. For the other integer kinds a decimal point falls
    // through to ConvertInto and is refused there; floating-point fields read it directly.
    if (text.find('.') != std::string::npos) {
        switch (type.Kind()) {
            case TypeKind::Int16:
                return StoreRounded<std::int16_t>(text, target, type, row, column);
            case TypeKind::Int32:
                return StoreRounded<std::int32_t>(text, target, type, row, column);
            case TypeKind::Int64:
                return StoreRounded<std::int64_t>(text, target, type, row, column);
            default:
                break;
        }
    }
    // Enumerations parse by member name, text is kept as it is, the rest is converted.
    ConvertInto(type, text, target, row, column);
}

}  // namespace Brelt::CsvTools
