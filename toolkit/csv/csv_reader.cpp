// Reads CSV text into typed records: parsing, header keys, both modes and the cell conversions.
#include "toolkit/csv/csv_reader.hpp"

#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/core/log.hpp"
#include "toolkit/csv/byte_order_mark.hpp"
#include "toolkit/csv/cell_conversion.hpp"
#include "toolkit/csv/key_case.hpp"

namespace Brelt::CsvTools {
namespace {

using platform::FieldInfo;
using platform::Type;
using platform::TypeKind;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The words of a snake-case key, empty ones dropped: _bonus__move_ gives bonus and move.
std::vector<std::string_view> SnakePieces(std::string_view key) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The loop runs one step past the last character, so the end of the key closes a word just as
    // an underscore does. The size test comes first and keeps key[i] in range.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '_') {
            if (i > start) pieces.push_back(key.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Joins the words with every one after the first given an upper-case first letter: max and hp give
// maxHp. The list must not be empty, since front() has no meaning then; both callers check this
// first.
std::string CamelCaseOf(const std::vector<std::string_view>& pieces) {
    std::string name(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        name += WithUpperFirst(pieces[i]);
    }
    return name;
}

// Cuts an array cell into views of the text. Unlike SnakePieces it keeps empty pieces: "1,,2"
// gives three, "a~" gives "a" and an empty one, and an empty text gives one empty piece.
std::vector<std::string_view> SplitArrayCell(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == '~') {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Every CsvCellError alive, newest first, for Of.
std::mutex& PlacesLock() {
    // Built on first use, so an error thrown while other statics are still being initialized finds
    // a working lock.
    static std::mutex lock;
    return lock;
}
// Head of a doubly linked list threaded through the errors themselves. It and every next_ and
// previous_ are touched only with PlacesLock held.
CsvCellError* g_places = nullptr;

}  // namespace

CsvCellError::CsvCellError(const std::exception& self, std::size_t row, std::size_t column) noexcept
    : self_(&self), row_(row), column_(column) {
    Enlist();
}

// A copied error has its own address, so it takes the row and column but enlists as a new entry.
// Throwing may copy an error, and Of must still find the copy.
CsvCellError::CsvCellError(const std::exception& self, const CsvCellError& place) noexcept
    : self_(&self), row_(place.row_), column_(place.column_) {
    Enlist();
}

CsvCellError& CsvCellError::operator=(const CsvCellError& other) noexcept {
    // Only the place is taken over. Assigning self_ or the links as well would break the list and
    // make Of answer for the wrong error.
    row_ = other.row_;
    column_ = other.column_;
    return *this;
}

void CsvCellError::Enlist() noexcept {
    const std::lock_guard hold(PlacesLock());
    // Inserts at the head; previous_ keeps its initial null, which is how the destructor
    // recognizes the head.
    next_ = g_places;
    if (next_ != nullptr) next_->previous_ = this;
    g_places = this;
}

CsvCellError::~CsvCellError() {
    const std::lock_guard hold(PlacesLock());
    if (previous_ != nullptr) previous_->next_ = next_;
    else g_places = next_;
    if (next_ != nullptr) next_->previous_ = previous_;
}

const CsvCellError* CsvCellError::Of(const std::exception& error) noexcept {
    const std::lock_guard hold(PlacesLock());
    // Errors are matched by address, not by content. The pointer returned is into the error
    // itself, so it is valid only while that error lives.
    for (const CsvCellError* place = g_places; place != nullptr; place = place->next_)
        if (place->self_ == &error) return place;
    return nullptr;
}

// Walks the text once with one flag for being inside quotes. For a,"b,c",d the first comma stores
// a, the quoted comma is kept as text, the closing quote stores b,c and skips the comma after it,
// and the end of the text stores d: three cells.
CsvReader::Table CsvReader::ParseCsv(std::string_view text, char separator) {
    text = WithoutByteOrderMark(text);
    Table table;
    Row row;
    std::string cell;
    bool quoted = false;
    const std::size_t n = text.size();
    auto next = [&](std::size_t i) { return i + 1 < n ? text[i + 1] : '\0'; };
    auto hasNext = [&](std::size_t i, char c) { return i + 1 < n && text[i + 1] == c; };

    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (!quoted) {
            if (c == '\r' || c == '\n') {
                // A cell is stored here only when it holds text, because a separator or closing
                // quote has already stored its own. The row test below makes CR LF count once: at
                // the LF both cell and row are empty.
                if (!cell.empty()) row.push_back(std::exchange(cell, {}));
                if (!row.empty()) table.push_back(std::exchange(row, {}));
            } else if (c == separator) {
                // Stored even when empty, so that later cells keep their column numbers.
                row.push_back(std::exchange(cell, {}));
            } else if (c == '"') {
                // The text gathered so far stays in the cell, so ab"cd" becomes the single cell
                // abcd.
                quoted = true;
            } else {
                cell += c;
            }
            continue;
        }
        // Must be tested before the closing quote, or the first of two quotes would end the cell.
        // The four characters """" thus open, add one quote and close.
        if ((c == '\\' || c == '"') && hasNext(i, '"')) {
            cell += '"';
            ++i;
        } else if (c == '"') {
            // Stored even when empty, which is how "" at the end of a row gives the empty last
            // cell that a bare trailing separator does not.
            row.push_back(std::exchange(cell, {}));
            quoted = false;
            // Without this skip the separator would store a second, empty cell and shift the rest
            // of the row.
            if (hasNext(i, separator)) ++i;
        } else if (c == '\\' && next(i) == 'n') {
            cell += '\n';
            ++i;
        } else {
            cell += c;
        }
    }
    // Finishes a last line that has no line break. A quoted run still open here also ends with the
    // text, without an error.
    if (!cell.empty()) row.push_back(std::move(cell));
    if (!row.empty()) table.push_back(std::move(row));
    return table;
}

// Turns a missing cell into an error that carries its place. A cell past the end of a short row is
// therefore not the same as an empty one.
const std::string& CsvReader::CellAt(const Table& rows, std::size_t row, std::size_t column) {
    if (row >= rows.size() || column >= rows[row].size())
        throw CsvOutOfRangeError("Cell is out of range: row " + std::to_string(row) + ", column " +
                                     std::to_string(column),
                                 row, column);
    return rows[row][column];
}

void CsvReader::RequireFullName(const Type& type) {
    if (!type.FullName()) throw platform::RuntimeError("Full name is nil");
}

void CsvReader::CreateArray(const Type& arrayType, const Table& rows, void* array) {
    const Type& elementType = *arrayType.ElementType();
    // An unregistered record type would silently read as all defaults.
    RequireFullName(elementType);

    // Starts below the header. With both column arguments 0 the early stop in CountNumberElement
    // cannot apply, so all rows are walked and those with a filled first cell are kept.
    const Counted records = CountNumberElement(rows, 1, 0, 0);

    if (rows.empty()) throw CsvOutOfRangeError("The table has no header row", 0, 0);
    HeaderTable header;
    const Row& keys = rows[0];
    for (std::size_t column = 0; column < keys.size(); ++column) {
        const std::string& key = keys[column];
        if (!IsValidKeyFormat(key)) throw CsvRuntimeError("Key is not valid: " + key, 0, column);
        std::string name = ConvertSnakeCaseToCamelCase(key, {0, column});
        // Duplicates are judged by the converted name, not the raw key: max_hp and max__hp both
        // become maxHp, so the second is refused.
        if (!header.emplace(std::move(name), column).second)
            throw CsvRuntimeError("Key is duplicate: " + key, 0, column);
    }

    // Element k comes from table row records.rows[k], not row k + 1. If row 2 has an empty first
    // cell, elements 0 and 1 come from rows 1 and 3.
    arrayType.FillArray(array, records.count, [&](std::size_t k, void* element) {
        Create(elementType, rows, records.rows[k], header, element);
    });
}

// Fills one record from one row, calling itself for nested records with the same header. Field
// names of outer and nested records therefore share one set of columns.
void CsvReader::Create(const Type& type, const Table& rows, std::size_t rowIndex,
                       const HeaderTable& header, void* instance) {
    const Row& row = rows[rowIndex];
    for (const FieldInfo& field : type.GetFields()) {
        // Simple fields are tested first because arrays of simple types count as simple: they are
        // read from a single cell, while only arrays of records reach the branch below.
        if (IsPrimitive(field)) {
            auto column = header.find(field.Name());
            if (column == header.end())
                throw platform::RuntimeError("Key is not exist: " + field.Name());
            // A column missing from the header is an error, but a row too short to reach the
            // column leaves the field at its default.
            if (column->second < row.size())
                SetValue(field, instance, row[column->second], {rowIndex, column->second});
        } else if (field.FieldType().IsArray()) {
            const Type& element = GetElementTypeFromFieldInfo(field);
            const std::size_t first = GetObjectIndex(element, header);
            const std::size_t count = CountNumberRowElement(rows, rowIndex, first);
            field.FieldType().FillArray(
                field.Address(instance), count, [&](std::size_t k, void* item) {
                    CreateRow(element, rows, rowIndex, kFirstArrayColumn + k, item);
                });
        } else {
            const auto fullName = field.FieldType().FullName();
            if (!fullName) throw platform::RuntimeError("Full name is nil");
            const Type& nested = GetType(*fullName);
            // Another module may hold a different type under the same name.
            if (&nested != &field.FieldType())
                throw platform::RuntimeError("Type is not the field's type: " + *fullName);
            platform::Instance value = nested.CreateInstance();
            // The nested record is filled completely before the field is set, so an error inside
            // it leaves the field untouched.
            Create(nested, rows, rowIndex, header, value.get());
            field.SetValue(instance, value.get());
        }
    }
}

// Builds one array element from one cell: every simple field of the element is given that same
// cell, and its other fields are left alone.
void CsvReader::CreateRow(const Type& type, const Table& rows, std::size_t rowIndex,
                          std::size_t column, void* instance) {
    const Row& row = rows[rowIndex];
    if (column >= row.size()) return;
    for (const FieldInfo& field : type.GetFields())
        if (IsPrimitive(field)) SetValue(field, instance, row[column], {rowIndex, column});
}

void CsvReader::SetValue(const FieldInfo& field, void* instance, const std::string& text,
                         CellPos pos) {
    SetCellValue(field, instance, text, pos.row, pos.column, SplitArrayCell);
}

// Works in two passes: first each id is mapped to its row, then each field looks up its name. Ids
// that match no field are ignored.
void CsvReader::CreateIdValue(const Type& type, const Table& rows, std::size_t idCol,
                              std::size_t valCol, void* instance) {
    RequireFullName(type);
    std::unordered_map<std::string, std::size_t> ids;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& cell = CellAt(rows, i, idCol);
        if (cell.empty()) continue;
        // "hp  " has its last non-space at 1, so two characters are kept. For a cell of spaces
        // alone, npos + 1 wraps to 0 and the id is empty.
        std::string id = cell.substr(0, cell.find_last_not_of(' ') + 1);
        if (!ids.emplace(id, i).second)
            throw CsvDuplicateKeyError("Id is given twice: " + id, i, idCol);
    }
    for (const FieldInfo& field : type.GetFields()) {
        auto found = ids.find(field.Name());
        if (found == ids.end()) {
            platform::Log::Info("Miss " + field.Name());
            continue;
        }
        const Row& row = rows[found->second];
        // The value column may be missing from a short row, and the field then keeps its default;
        // the id column may not, as CellAt throws above.
        if (valCol < row.size()) SetValue(field, instance, row[valCol], {found->second, valCol});
    }
}

const Type& CsvReader::GetType(const std::string& fullName) {
    const platform::Module& caller = platform::GetModule(kCsvToolsModule);
    const Type* type = platform::TypeRegistry::Instance().FindType(fullName, &caller);
    if (type == nullptr) throw platform::RuntimeError("Type is null: " + fullName);
    return *type;
}

// Finds the leftmost header column that names a field of the type. The answer for no match lies
// above kLastArrayColumn, so CountNumberRowElement turns it into a count of 0.
std::size_t CsvReader::GetObjectIndex(const Type& type, const HeaderTable& header) {
    std::size_t first = kNoColumn;
    for (const FieldInfo& field : type.GetFields()) {
        auto column = header.find(field.Name());
        if (column != header.end() && column->second < first) first = column->second;
    }
    return first;
}

CsvReader::Counted CsvReader::CountNumberElement(const Table& rows, std::size_t rowIndex,
                                                 std::size_t objectIndex, std::size_t parentIndex) {
    Counted counted;
    for (std::size_t i = rowIndex; i < rows.size(); ++i) {
        if (CellAt(rows, i, objectIndex).empty()) continue;
        // Applies only when the two columns differ: a filled parent cell below the starting row
        // then begins the next parent's group. From row 1 with object column 1 and parent column
        // 0, rows (a,x), (,y), (b,z) give a count of 2.
        if (objectIndex != parentIndex && i != rowIndex && !CellAt(rows, i, parentIndex).empty())
            break;
        ++counted.count;
        counted.rows.push_back(i);
    }
    return counted;
}

std::size_t CsvReader::CountNumberRowElement(const Table& rows, std::size_t rowIndex,
                                             std::size_t column) {
    if (column > kLastArrayColumn) return 0;
    // The element at the starting column is counted without looking at its cell. From column 3,
    // with 4 filled and 5 empty, the count is 2.
    std::size_t count = 1;
    // Past the end of a short row this throws: such a row must end with an empty cell.
    for (std::size_t i = column + 1; i <= kLastArrayColumn; ++i) {
        if (CellAt(rows, rowIndex, i).empty()) break;
        ++count;
    }
    return count;
}

bool CsvReader::IsValidKeyFormat(std::string_view key) {
    // A key that is not UTF-8 has no lower-case form to equal.
    const std::optional<std::string> lower = LowerCaseOf(key);
    return lower && *lower == key;
}

std::string CsvReader::ConvertSnakeCaseToCamelCase(std::string_view key, CellPos pos) {
    const std::vector<std::string_view> pieces = SnakePieces(key);
    // A key such as "__" passes the lower-case check but leaves no words, and CamelCaseOf needs at
    // least one.
    if (pieces.empty())
        throw CsvOutOfRangeError("Header key has no name: " + Quoted(key), pos.row, pos.column);
    return CamelCaseOf(pieces);
}

// Follows the same steps as the header loop in CreateArray, but answers none where that throws.
// The two must change together, or this would name fields that table mode does not.
std::optional<std::string> CsvReader::FieldNameOfKey(std::string_view key) {
    if (!IsValidKeyFormat(key)) return std::nullopt;
    const std::vector<std::string_view> pieces = SnakePieces(key);
    if (pieces.empty()) return std::nullopt;
    return CamelCaseOf(pieces);
}

bool CsvReader::IsPrimitive(const Type& type) {
    return type.Kind() == TypeKind::String || type.IsEnum() || type.IsPrimitive();
}

bool CsvReader::IsPrimitive(const FieldInfo& field) {
    const Type& type = field.FieldType();
    return IsPrimitive(type) || (type.IsArray() && IsPrimitive(*type.ElementType()));
}

const Type& CsvReader::GetElementTypeFromFieldInfo(const FieldInfo& field) {
    const auto fullName = field.FieldType().FullName();
    if (!fullName) throw platform::RuntimeError("Full name is nil");
    // The element's name is the array's full name without its last two characters. The address
    // comparison below confirms that the type found by that name is really the array's element
    // type.
    const std::string elementName = fullName->substr(0, fullName->size() - 2);
    const Type& element = GetType(elementName);
    if (&element != field.FieldType().ElementType())
        throw platform::RuntimeError("Type is not the field's type: " + elementName);
    return element;
}

}  // namespace Brelt::CsvTools
