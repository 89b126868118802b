// Reads the authored level tables and checks their bounds.
#include "game/levels/level_table_loader.hpp"

#include <map>

#include "game/levels/deal.hpp"
#include "toolkit/csv/csv_reader.hpp"

namespace game {
namespace Tut = Brelt::CsvTools::Tutorials;
using Brelt::CsvTools::CsvReader;

std::string LevelTableFault::ToString() const {
    std::string s = file;
    if (row > 0) s += ", row " + std::to_string(row);
    if (column > 0) s += ", column " + std::to_string(column);
    return s + ": " + rule;
}

namespace {
std::string Describe(const std::vector<LevelTableFault>& faults) {
    std::string text;
    for (const auto& f : faults) {
        if (!text.empty()) text += '\n';
        text += f.ToString();
    }
    return text;
}

// Where the records of a parsed table come from: the rows whose first cell is filled.
struct TableShape {
    CsvReader::Table rows;
    std::vector<int> recordRows;        // table index of record k
    std::map<std::string, int> column;  // header key (as written) -> 0-based column
};

bool Parse(std::string_view text, const std::string& name, TableShape& shape,
           std::vector<LevelTableFault>& faults) {
    try {
        shape.rows = CsvReader::ParseCsv(text);
    } catch (const std::exception& e) {
        faults.push_back({name, 0, 0, e.what()});
        return false;
    }
    if (shape.rows.empty()) {
        faults.push_back({name, 0, 0, "the table is empty: it needs a header row"});
        return false;
    }
    for (std::size_t c = 0; c < shape.rows[0].size(); ++c) shape.column[shape.rows[0][c]] = static_cast<int>(c);
    for (std::size_t r = 1; r < shape.rows.size(); ++r)
        if (!shape.rows[r].empty() && !shape.rows[r][0].empty())
            shape.recordRows.push_back(static_cast<int>(r));
    return true;
}

template <class T>
bool Deserialize(const TableShape& shape, const std::string& name, std::vector<T>& out,
                 std::vector<LevelTableFault>& faults) {
    try {
        out = CsvReader::Deserialize<T>(shape.rows);
        return true;
    } catch (const std::exception& e) {
        LevelTableFault f{name, 0, 0, e.what()};
        if (const auto* cell = Brelt::CsvTools::CsvCellError::Of(e)) {
            f.row = static_cast<int>(cell->row()) + 1;
            f.column = static_cast<int>(cell->column()) + 1;
        }
        faults.push_back(std::move(f));
        return false;
    }
}

int ColumnOf(const TableShape& shape, const std::string& key) {
    auto it = shape.column.find(key);
    return it == shape.column.end() ? 0 : it->second + 1;
}
}  // namespace

std::vector<LevelTableFault> CheckFirstLevels(std::string_view text, const std::string& name,
                                              int capacity, Tut::FirstLevels* out) {
    Tut::RegisterLevelTableShapes();
    std::vector<LevelTableFault> faults;
    TableShape shape;
    if (!Parse(text, name, shape, faults)) return faults;
    std::vector<Tut::FirstLevels::FirstLevelsData> rows;
    if (!Deserialize(shape, name, rows, faults)) return faults;
    if (static_cast<int>(rows.size()) < kFirstLevelRows)
        faults.push_back({name, 0, 0,
                          "needs at least " + std::to_string(kFirstLevelRows) + " levels, has " +
                              std::to_string(rows.size())});
    const int fillCol = ColumnOf(shape, "fill_box"), totalCol = ColumnOf(shape, "total_box");
    const int boxCol = ColumnOf(shape, "box1");
    for (std::size_t level = 0; level < rows.size(); ++level) {
        const auto& r = rows[level];
        const int row = shape.recordRows[level] + 1;
        auto fault = [&](int column, const std::string& rule) {
            faults.push_back({name, row, column, "level " + std::to_string(level) + ": " + rule});
        };
        if (r.fillBox < 0 || r.fillBox > r.totalBox)
            fault(fillCol, "fill_box must be between 0 and total_box");
        if (r.totalBox < 1 || r.totalBox > kMaxBoxes)
            fault(totalCol, "total_box must be between 1 and " + std::to_string(kMaxBoxes));
        if (static_cast<int>(r.boxes.size()) < r.fillBox) {
            fault(boxCol + static_cast<int>(r.boxes.size()),
                  "has " + std::to_string(r.boxes.size()) + " filled boxes, fill_box says " +
                      std::to_string(r.fillBox));
            continue;
        }
        std::map<int, int> perColour;
        int pieces = 0;
        for (int b = 0; b < r.fillBox; ++b) {
            const auto& ids = r.boxes[static_cast<std::size_t>(b)].box1;
            const int column = boxCol + b;
            if (static_cast<int>(ids.size()) > capacity)
                fault(column, "box " + std::to_string(b) + " holds " + std::to_string(ids.size()) +
                                  " pieces, more than the capacity " + std::to_string(capacity));
            for (int id : ids) {
                if (id < 0 || id > 9) fault(column, "colour id " + std::to_string(id) + " is not 0 to 9");
                ++perColour[id];
                ++pieces;
            }
        }
        // From level 1 on, a level is won when exactly fill_box boxes are done.
        if (level >= 1) {
            for (const auto& [colour, count] : perColour)
                if (count % capacity != 0)
                    fault(boxCol, "colour " + std::to_string(colour) + " has " + std::to_string(count) +
                                      " pieces, not a multiple of " + std::to_string(capacity));
            if (pieces != r.fillBox * capacity)
                fault(boxCol, "has " + std::to_string(pieces) + " pieces; fill_box " +
                                  std::to_string(r.fillBox) + " full boxes need " +
                                  std::to_string(r.fillBox * capacity));
        }
    }
    if (out != nullptr) out->firstLevelsDatas = std::move(rows);
    return faults;
}

std::vector<LevelTableFault> CheckRandomLevels(std::string_view text, const std::string& name,
                                               int capacity, Tut::RandomLevels* out) {
    Tut::RegisterLevelTableShapes();
    std::vector<LevelTableFault> faults;
    TableShape shape;
    if (!Parse(text, name, shape, faults)) return faults;
    std::vector<Tut::RandomLevels::RandomLevelsData> rows;
    if (!Deserialize(shape, name, rows, faults)) return faults;
    if (static_cast<int>(rows.size()) < kRandomLevelRows)
        faults.push_back({name, 0, 0,
                          "needs at least " + std::to_string(kRandomLevelRows) + " levels, has " +
                              std::to_string(rows.size())});
    const int fillCol = ColumnOf(shape, "fill_box"), totalCol = ColumnOf(shape, "total_box");
    const int colourCol = ColumnOf(shape, "number_colors");
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const auto& r = rows[n];
        const int row = shape.recordRows[n] + 1;
        auto fault = [&](int column, const std::string& rule) {
            faults.push_back({name, row, column, "level " + std::to_string(30 + n) + ": " + rule});
        };
        if (r.fillBox < 0 || r.fillBox > r.totalBox)
            fault(fillCol, "fill_box must be between 0 and total_box");
        if (r.totalBox < 1 || r.totalBox > kMaxBoxes)
            fault(totalCol, "total_box must be between 1 and " + std::to_string(kMaxBoxes));
        if (r.numberColors < 1 || r.numberColors > 10)
            fault(colourCol, "number_colors must be between 1 and 10");
        else if (!ValidDealExists(r.fillBox, r.numberColors, capacity))
            fault(fillCol, "no deal of " + std::to_string(r.fillBox) + " boxes from " +
                               std::to_string(r.numberColors) +
                               " colours leaves every box mixed; the deal would never end");
    }
    if (out != nullptr) out->randomlevelsDatas = std::move(rows);
    return faults;
}

LevelTableError::LevelTableError(std::vector<LevelTableFault> faults)
    : platform::RuntimeError(Describe(faults)), faults_(std::move(faults)) {}

LevelTables ReadLevelTables(std::string_view firstText, const std::string& firstName,
                            std::string_view randomText, const std::string& randomName,
                            int capacity) {
    LevelTables tables;
    auto faults = CheckFirstLevels(firstText, firstName, capacity, &tables.first);
    auto more = CheckRandomLevels(randomText, randomName, capacity, &tables.random);
    faults.insert(faults.end(), more.begin(), more.end());
    if (!faults.empty()) throw LevelTableError(std::move(faults));
    return tables;
}

}  // namespace game
