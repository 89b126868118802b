// One level table as read from its CSV text: its cells, its records and where each came from.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/csv/csv_reader.hpp"

namespace game {

// One broken rule in one cell, or one cell a designer should look at again. Rows and columns
// count as a spreadsheet shows them: row 1 is the header, column 1 the first column; 0 means the
// rule concerns the whole file or the whole row.
struct LevelTableFault {
    // An error is a table the game cannot play; a warning is one it plays, perhaps not as meant.
    enum class Kind { Error, Warning };

    std::string file;
    int row = 0;
    int column = 0;
    std::string rule;
    Kind kind = Kind::Error;

    bool IsWarning() const { return kind == Kind::Warning; }

    std::string ToString() const;
};

// A header key that a table needs, as a designer writes it, and the field it fills.
struct LevelColumn {
    std::string_view key;
    std::string_view field;
};

// The cells of a read table, kept beside its records so that every rule can name its cell.
struct LevelSheetCells {
    std::string file;
    Brelt::CsvTools::CsvReader::Table cells;                  // row 0 is the header
    std::vector<std::size_t> recordRows;                      // parsed row of record k
    std::map<std::string, std::size_t, std::less<>> columns;  // field name -> parsed column

    // The spreadsheet row of record k.
    int RowOf(std::size_t record) const;
    // The spreadsheet column of `field`; 0 when the header has none.
    int ColumnOf(std::string_view field) const;
    // The text of record k's cell under `field`; empty when the row ends before it.
    std::string_view CellOf(std::size_t record, std::string_view field) const;
};

template <class Record>
struct LevelSheet : LevelSheetCells {
    std::vector<Record> records;
};

namespace level_sheet_detail {
void ReadCells(std::string_view text, const std::string& file, LevelSheetCells& sheet);
// Adds the faults of a read that raised `error` (none: one that did not) or whose header lacks
// one of `needed`; false when there are none.
bool AddReadFaults(const LevelSheetCells& sheet, std::span<const LevelColumn> needed,
                   const std::exception* error, std::vector<LevelTableFault>& faults);
}  // namespace level_sheet_detail

// Reads `text` (named `file` in faults) as a table of Records whose header holds every column
// of `needed`. A text without a header, a header key the reader refuses, a missing column or a
// cell that does not convert adds its fault to `faults` and gives nothing. The record type must
// be registered (Brelt::CsvTools::Tutorials::RegisterLevelTableShapes).
template <class Record>
std::optional<LevelSheet<Record>> ReadLevelSheet(std::string_view text, const std::string& file,
                                                 std::span<const LevelColumn> needed,
                                                 std::vector<LevelTableFault>& faults) {
    LevelSheet<Record> sheet;
    level_sheet_detail::ReadCells(text, file, sheet);
    try {
        sheet.records = Brelt::CsvTools::CsvReader::Deserialize<Record>(sheet.cells);
    } catch (const std::exception& e) {
        level_sheet_detail::AddReadFaults(sheet, needed, &e, faults);
        return std::nullopt;
    }
    if (level_sheet_detail::AddReadFaults(sheet, needed, nullptr, faults)) return std::nullopt;
    return sheet;
}

}  // namespace game
