// The older CSV record reader: header table, table and id/value modes, and the cell conversions.
#include "toolkit/csv/csv_serializer.hpp"

#include "toolkit/csv/cell_conversion.hpp"

#include <cstdint>

#include "platform/core/log.hpp"
#include "toolkit/csv/csv_reader.hpp"

namespace toolkit {
namespace {

using Brelt::CsvTools::CsvDuplicateKeyError;
using Brelt::CsvTools::CsvOutOfRangeError;
using platform::FieldInfo;
using platform::Type;

// Fills registered record types from parsed CSV rows by way of the type registry's field
// descriptions. Table mode runs from CreateArray, which builds the header lookup once, through
// Create for each data row to SetValue for each matched cell; id/value mode goes from
// CreateIdValue straight to SetValue. Both modes check the record type's full name before reading
// rows, and pass zero-based row and column positions down with the cell text.
struct Place {
    std::size_t row, column;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The loop runs one step past the last character so that the final piece is closed too: "1,,3"
// gives "1", "" and "3", and an empty text gives one empty piece. The pieces are views into the
// text and must not outlive it.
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
        // A key that is already taken is left alone without an error: "maxhp" followed by "Max_HP"
        // keeps "maxhp" on the first column, while the reverse order throws above, because the key
        // of "Max_HP" is already in the table.
        header.emplace(NormalizedKey(cells[i]), i);
    }

    // The subtraction cannot wrap, since an empty table was refused above. Element r comes from
    // row r + 1, which steps over the header.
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
    Brelt::CsvTools::SetCellValue(field, instance, text, row, column, SplitAtCommas);
}

void CSVSerializer::CreateIdValue(const Type& type, const Table& rows, std::size_t idCol,
                                  std::size_t valCol, void* instance) {
    RequireFullName(type);
    std::unordered_map<std::string, std::size_t> ids;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& cell = IdCell(rows, i, idCol);
        if (cell.empty()) continue;
        // For "hp  " the last non-space is at 1, so two characters are kept. For a cell of spaces
        // only the search gives npos, and adding 1 wraps to 0, which leaves an empty id.
        std::string id = cell.substr(0, cell.find_last_not_of(' ') + 1);
        if (!ids.emplace(id, i).second)
            throw CsvDuplicateKeyError("Id is given twice: " + id, i, idCol);
    }
    // The walk is over fields, not ids, so an id that matches no field is passed over silently.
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
