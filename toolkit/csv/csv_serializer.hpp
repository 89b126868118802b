// The older CSV record reader: loose header matching, "," only array cells, and an id/value mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/text/record_type.hpp"

namespace toolkit {

// Text is split by exactly the grammar of Brelt::CsvTools::CsvReader::ParseCsv, and record types
// are registered the same way (platform/text/record_type.hpp); an unregistered record type is the
// RuntimeError "Full name is nil" rather than a silent table of defaults.
//
// Table mode, Deserialize<T>: every row after the header is one T; no row is skipped. A header
// cell names its column both as written and by its key: the cell's letters a-z and digits 0-9
// with A-Z lower-cased and everything else dropped, so "Max_HP" and "max hp" both give "maxhp".
// A field is filled from the column whose header text or key equals its name exactly, when the
// row has a cell there (a field "maxHp" is found only under a header cell "maxHp"); any other
// field keeps its default.
//
// Id/value mode, DeserializeIdValue<T>: one T from a list in which column `id_col` names a field
// and column `value_col` holds its value; row 0 is skipped, trailing spaces of an id are
// ignored, ids match field names exactly, and each field the list lacks is logged as
// "Miss <name>" (information) and keeps its default.
//
// Cells convert as in CsvReader (the fixed "C" culture, no white space skipped; see its header),
// except that an array cell is split at "," only: within a table parsed with the separator ","
// such a cell has to be quoted ("1,2,3"), and "1~2~3" is one element that fails to convert. An
// empty cell leaves its field as it is; a 16-, 32- or 64-bit signed integer written with a "."
// is read as a float and rounded, halves to even. A field that holds a record, or an array of
// records, cannot be read from one cell: a non-empty cell for it is a conversion error.
//
// Errors (exceptions; nothing is caught and a partly built result is dropped):
// - platform::DuplicateKeyError for two header cells with the same text, or a header text equal
//   to the key of an earlier cell, and for an id given twice in id/value mode;
// - platform::ArgumentOutOfRangeError for a text with no rows at all (no header) and, in
//   id/value mode, for a row without an id column;
// - platform::FormatError for a cell that cannot be converted to its field's type;
// - platform::RuntimeError "Full name is nil" for an unregistered record type.
// Errors about one cell or header cell also carry its place (Brelt::CsvTools::CsvCellError).
class CSVSerializer {
public:
    using Row = std::vector<std::string>;
    using Table = std::vector<Row>;

    CSVSerializer() = delete;

    template <class T>
    static std::vector<T> Deserialize(std::string_view text) {
        return Deserialize<T>(ParseCSV(text, ','));
    }
    template <class T>
    static std::vector<T> Deserialize(const Table& rows) {
        static_assert(std::is_class_v<T>, "records are class types");
        std::vector<T> result;
        CreateArray(platform::TypeOf<std::vector<T>>(), rows, &result);
        return result;
    }

    template <class T>
    static T DeserializeIdValue(std::string_view text, std::size_t id_col = 0,
                                std::size_t value_col = 1) {
        return DeserializeIdValue<T>(ParseCSV(text, ','), id_col, value_col);
    }
    template <class T>
    static T DeserializeIdValue(const Table& rows, std::size_t id_col = 0,
                                std::size_t value_col = 1) {
        static_assert(std::is_class_v<T>, "records are class types");
        T result{};
        CreateIdValue(platform::TypeOf<T>(), rows, id_col, value_col, &result);
        return result;
    }

    // Brelt::CsvTools::CsvReader::ParseCsv, a leading UTF-8 byte-order mark skipped as there.
    static Table ParseCSV(std::string_view text, char separator = ',');

private:
    using HeaderTable = std::unordered_map<std::string, std::size_t>;

    static void CreateArray(const platform::Type& arrayType, const Table& rows, void* array);
    static void Create(const platform::Type& type, const Row& row, std::size_t rowIndex,
                       const HeaderTable& header, void* instance);
    static void SetValue(const platform::FieldInfo& field, void* instance, const std::string& text,
                         std::size_t row, std::size_t column);
    static void CreateIdValue(const platform::Type& type, const Table& rows, std::size_t idCol,
                              std::size_t valCol, void* instance);
};

}  // namespace toolkit
