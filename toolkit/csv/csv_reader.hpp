// Reads CSV text into typed records: a header-keyed table mode and an id/value mode.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/text/record_type.hpp"

// Records are matched by the names of their registered fields (platform/text/record_type.hpp), so every
// record type read here, and every record or enumeration type it holds, must be registered first.
//
// Table mode, Deserialize<T>: row 0 is a header of snake-case keys (max_hp names the field maxHp).
// A key must equal its own lower-case form, by the simple case mappings of the Latin, Greek and
// Cyrillic letters (toolkit/csv/key_case.hpp): "été" and "名前" are keys (of columns no field
// reads, as field names are ASCII), "Été" is refused, and so is a key that is not UTF-8. Every
// later row whose first cell is filled is one T. A nested record field is read from its own
// columns of the same row; an array-of-records field takes one element per cell, from column 3 on,
// up to the first empty cell and to column 15 at the latest. A row that ends before such an empty
// cell (and before column 16) is an error, so such rows end with an empty cell (",," or "").
//
// Id/value mode, DeserializeIdValue<T>: one T from a list in which one column names a field and
// another holds its value; row 0 is skipped, trailing spaces of an id are ignored, and each field
// the list lacks is logged as "Miss <name>" (information) and keeps its default.
//
// Cell texts are converted in one fixed way, whatever the process locale:
// - integers: an optional sign ('+', or '-' for signed types) and decimal digits, nothing else;
//   a value outside the type's range is an error. A 16-, 32- or 64-bit signed field whose text
//   holds a "." instead reads the text as a float and rounds it to the nearest integer, halves to
//   the even one (2.5 gives 2, 3.5 gives 4);
// - float and double: the "C" decimal or scientific form ("1.5", "-2e3", ".5"), also "inf",
//   "infinity" and "nan" in any case; an optional leading '+'. A value too large for the type is an
//   error; one too small becomes zero;
// - bool: "true" or "false", in any case; char: exactly one character (byte); text: unchanged;
// - an enumeration: the exact (case-sensitive) name of one of its registered members;
// - array fields: the cell split at every "," and "~", each piece converted as above (an empty
//   piece is an element too: an empty text, or an error for numbers);
// - leading or trailing white space is never skipped ("12 " is an error, as is "12x").
// An empty cell always leaves its field as it is.
//
// Errors (all exceptions; nothing is caught inside the reader and a partly built result is
// dropped):
// - platform::RuntimeError with the fixed messages "Key is not valid: <key>" (a capital letter),
//   "Key is duplicate: <key>", "Key is not exist: <field>", "Full name is nil" and
//   "Type is null: <full name>";
// - platform::FormatError for a cell that cannot be converted to its field's type;
// - platform::ArgumentOutOfRangeError for reading past the end of a row, for a header key with no
//   name (empty or only underscores) and for a text with no rows;
// - platform::DuplicateKeyError for an id given twice in id/value mode.
// Every error about a particular cell or header key is also a CsvCellError, which tells the
// 0-based row and column of the parsed table (row 0 is the header). To get them, catch the error
// kind you care about and ask:
//
//     catch (const std::exception& e) {
//         if (const auto* cell = Brelt::CsvTools::CsvCellError::Of(e))
//             report(e.what(), cell->row(), cell->column());
//     }
//
// what() is always the message alone, so the fixed messages stay comparable.

namespace Brelt::CsvTools {

// The module whose types CsvReader sees directly: record types are looked up by name there first,
// then in every module in load order. The toolkit's own record shapes are registered in it.
inline constexpr std::string_view kCsvToolsModule = "toolkit";

// The place of a bad cell or header key, carried by the errors that concern one.
class CsvCellError {
public:
    virtual ~CsvCellError();

    std::size_t row() const noexcept { return row_; }
    std::size_t column() const noexcept { return column_; }

    // The location carried by `error`, or none when it concerns no single cell.
    static const CsvCellError* Of(const std::exception& error) noexcept;

protected:
    // `self` is the error this place belongs to, the one Of is asked about. The engine has no
    // run-time type information to ask an error what else it is, so every error with a place
    // enlists itself while it lives (in a list through the errors themselves: nothing is
    // allocated while throwing).
    CsvCellError(const std::exception& self, std::size_t row, std::size_t column) noexcept;
    CsvCellError(const std::exception& self, const CsvCellError& place) noexcept;
    // A copy on its own would not know its error, nor be enlisted.
    CsvCellError(const CsvCellError&) = delete;
    // Takes the other's place; each error stays enlisted as itself.
    CsvCellError& operator=(const CsvCellError& other) noexcept;

private:
    void Enlist() noexcept;

    const std::exception* self_;
    CsvCellError* previous_ = nullptr;
    CsvCellError* next_ = nullptr;
    std::size_t row_;
    std::size_t column_;
};

// An error of kind Base about the cell at (row, column).
template <class Base>
class CsvCellErrorOf : public Base, public CsvCellError {
public:
    CsvCellErrorOf(const std::string& message, std::size_t row, std::size_t column)
        : Base(message), CsvCellError(*this, row, column) {}
    CsvCellErrorOf(const CsvCellErrorOf& other) : Base(other), CsvCellError(*this, other) {}
    CsvCellErrorOf& operator=(const CsvCellErrorOf& other) {
        Base::operator=(other);
        CsvCellError::operator=(other);
        return *this;
    }
};

using CsvRuntimeError = CsvCellErrorOf<platform::RuntimeError>;
using CsvOutOfRangeError = CsvCellErrorOf<platform::ArgumentOutOfRangeError>;
using CsvFormatError = CsvCellErrorOf<platform::FormatError>;
using CsvDuplicateKeyError = CsvCellErrorOf<platform::DuplicateKeyError>;

class CsvReader {
public:
    using Row = std::vector<std::string>;
    using Table = std::vector<Row>;

    CsvReader() = delete;

    // Table mode on CSV text, or on a table already parsed.
    template <class T>
    static std::vector<T> Deserialize(std::string_view text, char separator = ',') {
        return Deserialize<T>(ParseCsv(text, separator));
    }
    template <class T>
    static std::vector<T> Deserialize(const Table& rows) {
        static_assert(std::is_class_v<T>, "records are class types");
        std::vector<T> result;
        CreateArray(platform::TypeOf<std::vector<T>>(), rows, &result);
        return result;
    }

    // Id/value mode on comma-separated text, or on a table already parsed.
    template <class T>
    static T DeserializeIdValue(std::string_view text, std::size_t id_col = 0,
                                std::size_t value_col = 1) {
        return DeserializeIdValue<T>(ParseCsv(text), id_col, value_col);
    }
    template <class T>
    static T DeserializeIdValue(const Table& rows, std::size_t id_col = 0,
                                std::size_t value_col = 1) {
        static_assert(std::is_class_v<T>, "records are class types");
        T result{};
        CreateIdValue(platform::TypeOf<T>(), rows, id_col, value_col, &result);
        return result;
    }

    // Splits text into rows of cells. Outside quotes, CR or LF ends a row (blank lines add no row)
    // and the separator ends a cell; a double quote starts a quoted run, also in mid-cell. Inside
    // quotes, \" and "" stand for one double quote and \n for a line feed; any other character,
    // the separator and line breaks included, is kept; the closing quote ends the cell (and
    // swallows a separator right after it). A trailing separator adds no empty last cell; nothing
    // is trimmed. A UTF-8 byte-order mark at the very start of the text is skipped.
    static Table ParseCsv(std::string_view text, char separator = ',');

    // The field name a header key stands for in table mode (empty_box names emptyBox), or none
    // for a key that table mode refuses (a capital letter, not UTF-8, no name).
    static std::optional<std::string> FieldNameOfKey(std::string_view key);

private:
    friend struct CsvReaderInternals;  // lets the unit tests reach the steps below

    using HeaderTable = std::unordered_map<std::string, std::size_t>;
    struct CellPos {
        std::size_t row;
        std::size_t column;
    };
    struct Counted {
        std::size_t count = 0;
        std::vector<std::size_t> rows;
    };

    // GetObjectIndex's answer when none of a type's fields has a header column.
    static constexpr std::size_t kNoColumn = 2147483647;
    // Record-array elements are read from this column on, and never past kLastArrayColumn.
    static constexpr std::size_t kFirstArrayColumn = 3;
    static constexpr std::size_t kLastArrayColumn = 15;

    // `array` is a std::vector of the element type of `arrayType`.
    static void CreateArray(const platform::Type& arrayType, const Table& rows, void* array);
    static void Create(const platform::Type& type, const Table& rows, std::size_t rowIndex,
                       const HeaderTable& header, void* instance);
    static void CreateRow(const platform::Type& type, const Table& rows, std::size_t rowIndex,
                          std::size_t column, void* instance);
    static void SetValue(const platform::FieldInfo& field, void* instance, const std::string& text,
                         CellPos pos);
    static void CreateIdValue(const platform::Type& type, const Table& rows, std::size_t idCol,
                              std::size_t valCol, void* instance);
    static const platform::Type& GetType(const std::string& fullName);
    static std::size_t GetObjectIndex(const platform::Type& type, const HeaderTable& header);
    static Counted CountNumberElement(const Table& rows, std::size_t rowIndex,
                                      std::size_t objectIndex, std::size_t parentIndex);
    static std::size_t CountNumberRowElement(const Table& rows, std::size_t rowIndex,
                                             std::size_t column);
    static bool IsValidKeyFormat(std::string_view key);
    static std::string ConvertSnakeCaseToCamelCase(std::string_view key, CellPos pos);
    // Simple type: text, an enumeration or a primitive type.
    static bool IsPrimitive(const platform::Type& type);
    // Simple field: of a simple type, or an array of one.
    static bool IsPrimitive(const platform::FieldInfo& field);
    static const platform::Type& GetElementTypeFromFieldInfo(const platform::FieldInfo& field);

    static const std::string& CellAt(const Table& rows, std::size_t row, std::size_t column);
    static void RequireFullName(const platform::Type& type);
};

}  // namespace Brelt::CsvTools
