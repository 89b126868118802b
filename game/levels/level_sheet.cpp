// Reads a level table's cells and records, and places what goes wrong in designer's terms.
#include "game/levels/level_sheet.hpp"

namespace game {
using Brelt::CsvTools::CsvReader;

std::string LevelTableFault::ToString() const {
    std::string s = file;
    if (row > 0) s += ", row " + std::to_string(row);
    if (column > 0) s += ", column " + std::to_string(column);
    return s + ": " + rule;
}

int LevelSheetCells::RowOf(std::size_t record) const {
    return static_cast<int>(recordRows.at(record)) + 1;
}

int LevelSheetCells::ColumnOf(std::string_view field) const {
    auto it = columns.find(field);
    return it == columns.end() ? 0 : static_cast<int>(it->second) + 1;
}

std::string_view LevelSheetCells::CellOf(std::size_t record, std::string_view field) const {
    auto it = columns.find(field);
    if (it == columns.end()) return {};
    const auto& row = cells[recordRows.at(record)];
    return it->second < row.size() ? std::string_view(row[it->second]) : std::string_view();
}

namespace level_sheet_detail {

void ReadCells(std::string_view text, const std::string& file, LevelSheetCells& sheet) {
    sheet.file = file;
    sheet.cells = CsvReader::ParseCsv(text);
    if (sheet.cells.empty()) return;
    const auto& header = sheet.cells[0];
    for (std::size_t c = 0; c < header.size(); ++c)
        if (auto field = CsvReader::FieldNameOfKey(header[c])) sheet.columns.emplace(*field, c);
    // The reader's own rule for a record row: its first cell is filled.
    for (std::size_t r = 1; r < sheet.cells.size(); ++r)
        if (!sheet.cells[r].empty() && !sheet.cells[r][0].empty()) sheet.recordRows.push_back(r);
}

bool AddReadFaults(const LevelSheetCells& sheet, std::span<const LevelColumn> needed,
                   const std::exception* error, std::vector<LevelTableFault>& faults) {
    const std::string& file = sheet.file;
    if (sheet.cells.empty()) {
        faults.push_back({file, 0, 0, "the table is empty: it needs a header row"});
        return true;
    }
    const auto* cell = error != nullptr ? Brelt::CsvTools::CsvCellError::Of(*error) : nullptr;
    auto placed = [&] {
        faults.push_back({file, static_cast<int>(cell->row()) + 1,
                          static_cast<int>(cell->column()) + 1, error->what()});
    };
    // The header is read first, as a designer reads the file: a bad key before a missing one.
    if (cell != nullptr && cell->row() == 0) {
        placed();
        return true;
    }
    // The reader names a missing column by its field ("Key is not exist: emptyBox"), and a
    // missing column of boxes it does not name at all: say which header key is wanted.
    bool missing = false;
    for (const LevelColumn& column : needed) {
        if (sheet.columns.contains(column.field)) continue;
        faults.push_back({file, 1, 0, "the header row has no column " + std::string(column.key)});
        missing = true;
    }
    if (missing) return true;
    if (error == nullptr) return false;
    if (cell != nullptr)
        placed();
    else
        faults.push_back({file, 0, 0, error->what()});
    return true;
}

}  // namespace level_sheet_detail
}  // namespace game
