// The rules of the level tables, each fault placed at its file, row and column.
#include "game/levels/level_rules.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

#include "game/board/board.hpp"
#include "game/levels/deal.hpp"

namespace game {
namespace Tut = Brelt::CsvTools::Tutorials;

namespace {

using FirstRow = Tut::FirstLevels::FirstLevelsData;
using RandomRow = Tut::RandomLevels::RandomLevelsData;

constexpr LevelColumn kEmptyBox{"empty_box", "emptyBox"};
constexpr LevelColumn kFillBox{"fill_box", "fillBox"};
constexpr LevelColumn kTotalBox{"total_box", "totalBox"};
constexpr LevelColumn kBox1{"box1", "box1"};
constexpr LevelColumn kNumberColors{"number_colors", "numberColors"};

constexpr LevelColumn kFirstColumns[] = {kEmptyBox, kFillBox, kTotalBox, kBox1};
constexpr LevelColumn kRandomColumns[] = {kEmptyBox, kFillBox, kTotalBox, kNumberColors};

// The tutorial lifts a lone piece onto a box of three, whatever the capacity: its tap rule
// ignores a box of three while nothing is lifted.
constexpr std::size_t kTutorialDropPieces = 3;
// Random row n is level 30 + n, right after the fixed levels.
constexpr int kFirstRandomLevel = kFirstLevelRows;

std::string Key(const LevelColumn& c) {
    return std::string(c.key);
}

// The faults of one level's row, each headed by the level the designer knows it as.
class RowFaults {
public:
    RowFaults(const LevelSheetCells& sheet, std::size_t record, int level,
              std::vector<LevelTableFault>& out)
        : sheet_(sheet), record_(record), level_(level), out_(out) {}

    void At(int column, const std::string& rule) { Add(column, rule, LevelTableFault::Kind::Error); }
    void At(const LevelColumn& c, const std::string& rule) { At(sheet_.ColumnOf(c.field), rule); }
    void Warn(int column, const std::string& rule) {
        Add(column, rule, LevelTableFault::Kind::Warning);
    }
    void Warn(const LevelColumn& c, const std::string& rule) { Warn(sheet_.ColumnOf(c.field), rule); }

    // A count is used as the reader has read it. An empty cell leaves it at 0, which no count
    // the game reads may be (empty_box, which it does not read, may be empty). A decimal is
    // rounded to the nearest integer, halves to the even one: "5.0" is a whole number and reads
    // as 5 without a word, "4.5" reads as 4 and is worth a second look. False when the count is
    // not there.
    bool Count(const LevelColumn& c, int read, bool required = true) {
        const std::string_view text = sheet_.CellOf(record_, c.field);
        if (text.empty()) {
            if (!required) return false;
            At(c, Key(c) + " is empty; it needs a whole number");
            return false;
        }
        if (text.find('.') != std::string_view::npos && !IsWholeNumber(text))
            Warn(c, Key(c) + " " + std::string(text) + " is not a whole number; it is read as " +
                        std::to_string(read));
        return true;
    }

private:
    // The reader has converted `text` already, so it is a number: only whether it has a
    // fraction is asked.
    static bool IsWholeNumber(std::string_view text) {
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc{} && end == text.data() + text.size() && std::floor(value) == value;
    }

    void Add(int column, const std::string& rule, LevelTableFault::Kind kind) {
        out_.push_back({sheet_.file, sheet_.RowOf(record_), column,
                        "level " + std::to_string(level_) + ": " + rule, kind});
    }

    const LevelSheetCells& sheet_;
    std::size_t record_;
    int level_;
    std::vector<LevelTableFault>& out_;
};

void CheckRowCount(const LevelSheetCells& sheet, std::size_t rows, int needed,
                   std::vector<LevelTableFault>& faults) {
    if (static_cast<int>(rows) < needed)
        faults.push_back({sheet.file, 0, 0,
                          "needs at least " + std::to_string(needed) + " levels, has " +
                              std::to_string(rows)});
}

void CheckBoxCounts(RowFaults& f, int fillBox, int totalBox) {
    if (totalBox < 1 || totalBox > kMaxBoxes)
        f.At(kTotalBox, "total_box must be between 1 and " + std::to_string(kMaxBoxes));
    if (fillBox < 1 || fillBox > totalBox) f.At(kFillBox, "fill_box must be between 1 and total_box");
}

// Level 0: the hand points at box 0 (lift) and then at box 1 (drop) of a two-box board, and a
// lift from a box of three is never allowed there. `row` has its fill_box boxes.
bool CheckTutorialShape(RowFaults& f, const FirstRow& row) {
    bool fits = true;
    if (row.totalBox != 2) {
        f.At(kTotalBox, "the tutorial needs total_box 2: the hand points at box 0 and box 1, and "
                        "no other box");
        fits = false;
    }
    if (row.fillBox != 2) {
        f.At(kFillBox, "the tutorial needs fill_box 2: a piece is lifted from box 0 onto box 1");
        fits = false;
    }
    return fits;
}

void CheckTutorialBoxes(RowFaults& f, const FirstRow& row, int boxColumn) {
    const auto& lift = row.boxes[0].box1;
    const auto& drop = row.boxes[1].box1;
    if (drop.size() != kTutorialDropPieces)
        f.At(boxColumn + 1, "box 1, where the piece is dropped, must hold exactly three pieces");
    if (lift.empty() || lift.size() == kTutorialDropPieces)
        f.At(boxColumn, "box 0, where the piece is lifted, must hold a piece and not three");
    if (!lift.empty() && drop.size() == kTutorialDropPieces) {
        const bool completes =
            std::all_of(drop.begin(), drop.end(), [&](int c) { return c == lift[0]; });
        if (!completes)
            f.At(boxColumn + 1, "lifting box 0's top piece onto box 1 must complete box 1");
    }
}

void CheckFirstRow(RowFaults& f, const FirstRow& r, int level, int boxColumn, int capacity) {
    CheckBoxCounts(f, r.fillBox, r.totalBox);
    const bool tutorialFits = level != 0 || CheckTutorialShape(f, r);
    if (static_cast<int>(r.boxes.size()) < r.fillBox) {
        f.At(boxColumn + static_cast<int>(r.boxes.size()),
             "has " + std::to_string(r.boxes.size()) + " filled boxes, fill_box says " +
                 std::to_string(r.fillBox));
        return;
    }
    std::map<int, int> perColour;
    int pieces = 0;
    int doneBoxes = 0;
    for (int b = 0; b < r.fillBox; ++b) {
        const auto& ids = r.boxes[static_cast<std::size_t>(b)].box1;
        const int column = boxColumn + b;
        if (static_cast<int>(ids.size()) > capacity)
            f.At(column, "box " + std::to_string(b) + " holds " + std::to_string(ids.size()) +
                             " pieces, more than the capacity " + std::to_string(capacity));
        for (int id : ids) {
            if (id < 0 || id > 9) f.At(column, "colour id " + std::to_string(id) + " is not 0 to 9");
            ++perColour[id];
            ++pieces;
        }
        if (IsDone(ids, capacity)) {
            ++doneBoxes;
            const std::string done = "box " + std::to_string(b) + " starts done (" +
                                     std::to_string(capacity) + " pieces of colour " +
                                     std::to_string(ids[0]) + ")";
            // The tutorial's hand points at box 0 to lift from, and a done box cannot be lifted.
            if (level == 0)
                f.At(column, done + "; the tutorial's boxes must not");
            else
                f.Warn(column, done + "; it stays done and counts towards the win");
        }
    }
    // The win is tested only after a move completes a box, and no piece can leave a done box.
    if (level != 0 && r.fillBox > 0 && doneBoxes == r.fillBox)
        f.At(boxColumn, "every filled box starts done: no move is left to make, and a level is "
                        "won only by a move");
    if (level == 0) {
        if (tutorialFits) CheckTutorialBoxes(f, r, boxColumn);
        return;
    }
    // From level 1 on, a level is won when exactly fill_box boxes are done.
    for (const auto& [colour, count] : perColour)
        if (count % capacity != 0)
            f.At(boxColumn, "colour " + std::to_string(colour) + " has " + std::to_string(count) +
                                " pieces, not a multiple of " + std::to_string(capacity));
    if (pieces != r.fillBox * capacity)
        f.At(boxColumn, "has " + std::to_string(pieces) + " pieces; fill_box " +
                            std::to_string(r.fillBox) + " full boxes need " +
                            std::to_string(r.fillBox * capacity));
}

void CheckRandomRow(RowFaults& f, const RandomRow& r, int capacity) {
    CheckBoxCounts(f, r.fillBox, r.totalBox);
    if (r.numberColors < 1 || r.numberColors > 10)
        f.At(kNumberColors, "number_colors must be between 1 and 10");
    else if (r.fillBox >= 1 && !ValidDealExists(r.fillBox, r.numberColors, capacity))
        f.At(kFillBox, "no deal of " + std::to_string(r.fillBox) + " boxes from " +
                           std::to_string(r.numberColors) +
                           " colours leaves every box mixed; the deal would never end");
}

}  // namespace

std::vector<LevelTableFault> CheckFirstLevels(std::string_view text, const std::string& name,
                                              int capacity, Tut::FirstLevels* out) {
    Tut::RegisterLevelTableShapes();
    std::vector<LevelTableFault> faults;
    auto sheet = ReadLevelSheet<FirstRow>(text, name, kFirstColumns, faults);
    if (!sheet) return faults;
    const auto& rows = sheet->records;
    CheckRowCount(*sheet, rows.size(), kFirstLevelRows, faults);
    const int boxColumn = sheet->ColumnOf(kBox1.field);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int level = static_cast<int>(k);
        RowFaults f(*sheet, k, level, faults);
        // Both cells are reported; the other rules would only restate a count that is not there.
        f.Count(kEmptyBox, rows[k].emptyBox, /*required=*/false);
        const bool fill = f.Count(kFillBox, rows[k].fillBox);
        const bool total = f.Count(kTotalBox, rows[k].totalBox);
        if (!fill || !total) continue;
        CheckFirstRow(f, rows[k], level, boxColumn, capacity);
    }
    if (out != nullptr) out->firstLevelsDatas = std::move(sheet->records);
    return faults;
}

std::vector<LevelTableFault> CheckRandomLevels(std::string_view text, const std::string& name,
                                               int capacity, Tut::RandomLevels* out) {
    Tut::RegisterLevelTableShapes();
    std::vector<LevelTableFault> faults;
    auto sheet = ReadLevelSheet<RandomRow>(text, name, kRandomColumns, faults);
    if (!sheet) return faults;
    const auto& rows = sheet->records;
    CheckRowCount(*sheet, rows.size(), kRandomLevelRows, faults);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        RowFaults f(*sheet, k, kFirstRandomLevel + static_cast<int>(k), faults);
        f.Count(kEmptyBox, rows[k].emptyBox, /*required=*/false);
        const bool fill = f.Count(kFillBox, rows[k].fillBox);
        const bool total = f.Count(kTotalBox, rows[k].totalBox);
        const bool colours = f.Count(kNumberColors, rows[k].numberColors);
        if (!fill || !total || !colours) continue;
        CheckRandomRow(f, rows[k], capacity);
    }
    if (out != nullptr) out->randomlevelsDatas = std::move(sheet->records);
    return faults;
}

std::vector<LevelTableFault> CheckLevelTables(std::string_view firstText,
                                              const std::string& firstName,
                                              std::string_view randomText,
                                              const std::string& randomName, int capacity,
                                              LevelTables* out) {
    auto faults = CheckFirstLevels(firstText, firstName, capacity, out ? &out->first : nullptr);
    auto more = CheckRandomLevels(randomText, randomName, capacity, out ? &out->random : nullptr);
    faults.insert(faults.end(), more.begin(), more.end());
    return faults;
}

}  // namespace game
