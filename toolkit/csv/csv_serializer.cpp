// The older CSV record reader: header table, table and id/value modes, and the cell conversions.
#include "toolkit/csv/csv_serializer.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/log.hpp"
#include "toolkit/csv/csv_reader.hpp"

namespace toolkit {
namespace {

using Brelt::CsvTools::CsvDuplicateKeyError;
using Brelt::CsvTools::CsvFormatError;
using Brelt::CsvTools::CsvOutOfRangeError;
using platform::FieldInfo;
using platform::Type;
using platform::TypeKind;

struct Place {
    std::size_t row, column;
};

std::string Describe(const Type& type) {
    return type.FullName().value_or("an unnamed type");
}
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

[[noreturn]] void CannotConvert(std::string_view text, const Type& type, Place at) {
    throw CsvFormatError("Cannot convert " + Quoted(text) + " to " + Describe(type), at.row,
                         at.column);
}
[[noreturn]] void OutOfRange(std::string_view text, const Type& type, Place at) {
    throw CsvFormatError("Value is out of range for " + Describe(type) + ": " + Quoted(text),
                         at.row, at.column);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// from_chars takes no "+"; one "+" is allowed, but not a second sign after it.
bool DropPlus(std::string_view& text) {
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

template <class I>
void StoreInteger(std::string_view text, I& target, const Type& type, Place at) {
    std::string_view digits = text;
    if (!DropPlus(digits)) CannotConvert(text, type, at);
    I value{};
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (ptr != end) CannotConvert(text, type, at);
    if (ec == std::errc::result_out_of_range) OutOfRange(text, type, at);
    if (ec != std::errc{}) CannotConvert(text, type, at);
    target = value;
}

template <class F>
F ParseFloating(std::string_view text, const Type& type, Place at) {
    std::string_view digits = text;
    if (!DropPlus(digits)) CannotConvert(text, type, at);
    F value{};
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (ptr != end) CannotConvert(text, type, at);
    if (ec == std::errc{}) return value;
    if (ec != std::errc::result_out_of_range) CannotConvert(text, type, at);
    // Out of range is too large (an error) or too small (zero); a wider type tells which.
    long double wide = 0;
    const bool wideOk = std::from_chars(digits.data(), end, wide).ec == std::errc{};
    const bool tiny = wideOk ? std::fabs(wide) < 1
                             : digits.find("e-") != std::string_view::npos ||
                                   digits.find("E-") != std::string_view::npos;
    if (!tiny) OutOfRange(text, type, at);
    return digits.front() == '-' ? -F(0) : F(0);
}

double RoundHalfToEven(double x) {
    double floor = std::floor(x);
    const double rest = x - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) floor += 1;
    return floor;
}

template <class I>
void StoreRounded(std::string_view text, void* target, const Type& type, Place at) {
    const float value = ParseFloating<float>(text, type, at);
    if (!std::isfinite(value)) OutOfRange(text, type, at);
    const double rounded = RoundHalfToEven(value);
    constexpr double low = static_cast<double>(std::numeric_limits<I>::min());
    if (rounded < low || rounded >= -low) OutOfRange(text, type, at);
    *static_cast<I*>(target) = static_cast<I>(rounded);
}

// The standard conversion of one text into an object of `type`.
void Convert(const Type& type, std::string_view text, void* target, Place at) {
    switch (type.Kind()) {
        case TypeKind::String:
            *static_cast<std::string*>(target) = std::string(text);
            return;
        case TypeKind::Enumeration:
            if (!type.ParseEnum(text, target))
                throw CsvFormatError(Quoted(text) + " is not a member of " + Describe(type), at.row,
                                     at.column);
            return;
        case TypeKind::Boolean:
            if (EqualsIgnoringCase(text, "true"))
                *static_cast<bool*>(target) = true;
            else if (EqualsIgnoringCase(text, "false"))
                *static_cast<bool*>(target) = false;
            else
                CannotConvert(text, type, at);
            return;
        case TypeKind::Char:
            if (text.size() != 1) CannotConvert(text, type, at);
            *static_cast<char*>(target) = text.front();
            return;
        case TypeKind::SByte:
            return StoreInteger(text, *static_cast<std::int8_t*>(target), type, at);
        case TypeKind::Byte:
            return StoreInteger(text, *static_cast<std::uint8_t*>(target), type, at);
        case TypeKind::Int16:
            return StoreInteger(text, *static_cast<std::int16_t*>(target), type, at);
        case TypeKind::UInt16:
            return StoreInteger(text, *static_cast<std::uint16_t*>(target), type, at);
        case TypeKind::Int32:
            return StoreInteger(text, *static_cast<std::int32_t*>(target), type, at);
        case TypeKind::UInt32:
            return StoreInteger(text, *static_cast<std::uint32_t*>(target), type, at);
        case TypeKind::Int64:
            return StoreInteger(text, *static_cast<std::int64_t*>(target), type, at);
        case TypeKind::UInt64:
            return StoreInteger(text, *static_cast<std::uint64_t*>(target), type, at);
        case TypeKind::IntPtr:
            return StoreInteger(text, static_cast<platform::NativeInt*>(target)->value, type, at);
        case TypeKind::UIntPtr:
            return StoreInteger(text, static_cast<platform::NativeUInt*>(target)->value, type, at);
        case TypeKind::Single:
            *static_cast<float*>(target) = ParseFloating<float>(text, type, at);
            return;
        case TypeKind::Double:
            *static_cast<double*>(target) = ParseFloating<double>(text, type, at);
            return;
        case TypeKind::Array:
        case TypeKind::Record:
            break;
    }
    CannotConvert(text, type, at);
}

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

std::string NormalizedKey(std::string_view text) {
    std::string key;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
        else if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

void RequireFullName(const Type& type) {
    if (!type.FullName()) throw platform::RuntimeError("Full name is nil");
}

const std::string& IdCell(const CSVSerializer::Table& rows, std::size_t row, std::size_t column) {
    if (column >= rows[row].size())
        throw CsvOutOfRangeError(
            "Row " + std::to_string(row) + " has no id column " + std::to_string(column), row,
            column);
    return rows[row][column];
}

}  // namespace

CSVSerializer::Table CSVSerializer::ParseCSV(std::string_view text, char separator) {
    return Brelt::CsvTools::CsvReader::ParseCsv(text, separator);
}

void CSVSerializer::CreateArray(const Type& arrayType, const Table& rows, void* array) {
    const Type& elementType = *arrayType.ElementType();
    RequireFullName(elementType);
    if (rows.empty()) throw CsvOutOfRangeError("The table has no header row", 0, 0);

    HeaderTable header;
    const Row& cells = rows[0];
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!header.emplace(cells[i], i).second)
            throw CsvDuplicateKeyError(
                "Header cell " + Quoted(cells[i]) + " names a column that is already named", 0, i);
        header.emplace(NormalizedKey(cells[i]), i);
    }

    arrayType.FillArray(array, rows.size() - 1, [&](std::size_t r, void* element) {
        Create(elementType, rows[r + 1], r + 1, header, element);
    });
}

void CSVSerializer::Create(const Type& type, const Row& row, std::size_t rowIndex,
                           const HeaderTable& header, void* instance) {
    for (const FieldInfo& field : type.GetFields()) {
        const auto column = header.find(field.Name());
        if (column == header.end() || column->second >= row.size()) continue;
        SetValue(field, instance, row[column->second], rowIndex, column->second);
    }
}

void CSVSerializer::SetValue(const FieldInfo& field, void* instance, const std::string& text,
                             std::size_t row, std::size_t column) {
    if (text.empty()) return;
    const Place at{row, column};
    const Type& type = field.FieldType();
    void* target = field.Address(instance);

    if (type.IsArray()) {
        const Type& element = *type.ElementType();
        const std::vector<std::string_view> pieces = SplitAtCommas(text);
        type.FillArray(target, pieces.size(),
                       [&](std::size_t i, void* item) { Convert(element, pieces[i], item, at); });
        return;
    }
    if (text.find('.') != std::string::npos) {
        switch (type.Kind()) {
            case TypeKind::Int16:
                return StoreRounded<std::int16_t>(text, target, type, at);
            case TypeKind::Int32:
                return StoreRounded<std::int32_t>(text, target, type, at);
            case TypeKind::Int64:
                return StoreRounded<std::int64_t>(text, target, type, at);
            default:
                break;
        }
    }
    Convert(type, text, target, at);
}

void CSVSerializer::CreateIdValue(const Type& type, const Table& rows, std::size_t idCol,
                                  std::size_t valCol, void* instance) {
    RequireFullName(type);
    std::unordered_map<std::string, std::size_t> ids;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& cell = IdCell(rows, i, idCol);
        if (cell.empty()) continue;
        std::string id = cell.substr(0, cell.find_last_not_of(' ') + 1);
        if (!ids.emplace(id, i).second)
            throw CsvDuplicateKeyError("Id is given twice: " + id, i, idCol);
    }
    for (const FieldInfo& field : type.GetFields()) {
        const auto found = ids.find(field.Name());
        if (found == ids.end()) {
            platform::Log::Info("Miss " + field.Name());
            continue;
        }
        const Row& row = rows[found->second];
        if (valCol < row.size()) SetValue(field, instance, row[valCol], found->second, valCol);
    }
}

}  // namespace toolkit
