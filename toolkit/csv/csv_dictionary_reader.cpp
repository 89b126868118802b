// Reads CSV text into plain text dictionaries with regular-expression splits.
#include "toolkit/csv/csv_dictionary_reader.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "toolkit/csv/byte_order_mark.hpp"

namespace toolkit {
namespace {

// Compiling a regular expression is expensive, so it is done once, on first use, and the reference
// stays valid for later calls.
const std::regex& CellExpression() {
    static const std::regex expression(CSVReader::SPLIT_RE);
    return expression;
}

const std::regex& LineExpression() {
    static const std::regex expression(CSVReader::LINE_SPLIT_RE);
    return expression;
}

// Every piece between matches, the empty ones too, and the rest after the last match.
std::vector<std::string_view> Split(std::string_view text, const std::regex& expression) {
    // The pieces are views into text, so the caller must keep that text alive while using them.
    std::vector<std::string_view> pieces;
    using Iterator = std::regex_iterator<std::string_view::const_iterator>;
    std::size_t start = 0;
    for (Iterator it(text.begin(), text.end(), expression), end; it != end; ++it) {
        const auto position = static_cast<std::size_t>(it->position(0));
        const auto length = static_cast<std::size_t>(it->length(0));
        // An empty match at the very start or end of the text splits nothing off there.
        if (length == 0 && (position == 0 || position == text.size())) continue;
        // Two separators in a row give an empty piece: splitting "a,,b" at commas yields "a", ""
        // and "b".
        pieces.push_back(text.substr(start, position - start));
        start = position + length;
    }
    // Added even when empty, so the result has at least one piece and callers can read the first
    // without checking.
    pieces.push_back(text.substr(start));
    return pieces;
}

// The lines of a text, a leading byte-order mark left out.
std::vector<std::string_view> Lines(std::string_view text) {
    // Without this the mark would become part of the first header cell, and looking up that column
    // by its name would fail.
    return Split(Brelt::CsvTools::WithoutByteOrderMark(text), LineExpression());
}

std::string Clean(std::string_view cell) {
    const std::size_t first = cell.find_first_not_of(CSVReader::TRIM_CHARS);
    if (first == std::string_view::npos) return "";
    // A character to keep is known to exist here, so the backward search cannot come up empty.
    cell = cell.substr(first, cell.find_last_not_of(CSVReader::TRIM_CHARS) - first + 1);
    std::string out;
    out.reserve(cell.size());
    for (char c : cell) out += c == CSVReader::comma[0] ? ',' : c;
    return out;
}

// Header cells do not go through Clean: only spaces are trimmed, only ASCII letters are lowered,
// and the rest of the text stays in the key.
std::string Key(std::string_view header, bool trim, bool lower) {
    std::string key(header);
    if (lower)
        std::transform(key.begin(), key.end(), key.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
    if (trim) {
        const std::size_t first = key.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        key = key.substr(first, key.find_last_not_of(' ') - first + 1);
    }
    return key;
}

// Turns the library's regex_error into the platform's FormatError, with the pattern in the
// message, so callers handle a bad pattern like other format errors.
std::regex Compile(std::string_view pattern) {
    try {
        return std::regex(pattern.begin(), pattern.end());
    } catch (const std::regex_error& e) {
        throw platform::FormatError("The cell expression \"" + std::string(pattern) +
                                    "\" is not a valid regular expression: " + e.what());
    }
}

}  // namespace

std::vector<CSVReader::RowDictionary> CSVReader::ReadRows(std::string_view content,
                                                          const std::regex& cells, bool trimKeys,
                                                          bool lowerCaseKey) {
    std::vector<RowDictionary> list;
    const std::vector<std::string_view> lines = Lines(content);
    // A header with no line after it gives an empty list.
    if (lines.size() <= 1) return list;
    const std::vector<std::string_view> header = Split(lines[0], cells);
    std::vector<std::string> keys;
    keys.reserve(header.size());
    for (std::string_view h : header) keys.push_back(Key(h, trimKeys, lowerCaseKey));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> values = Split(lines[i], cells);
        // A blank line splits into one empty piece and is skipped here. The test is on the raw
        // text, so a line holding just a space still makes a row.
        if (std::all_of(values.begin(), values.end(), [](std::string_view v) { return v.empty(); }))
            continue;
        RowDictionary entry;
        // Stops at the shorter side: a short line leaves its missing keys out of the row, and
        // cells beyond the header are dropped. If two header cells give the same key, the later
        // column's value wins.
        for (std::size_t k = 0; k < header.size() && k < values.size(); ++k)
            entry[keys[k]] = Clean(values[k]);
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<CSVReader::RowDictionary> CSVReader::Read(const platform::TextAsset& data) {
    // Keys stay exactly as the header writes them here, whereas the overloads taking text trim the
    // spaces around them.
    return ReadRows(data.text, CellExpression(), false, false);
}

std::vector<CSVReader::RowDictionary> CSVReader::Read(std::string_view content, bool lowerCaseKey) {
    return ReadSpecialSplit(content, lowerCaseKey, CellExpression());
}

std::vector<CSVReader::RowDictionary> CSVReader::ReadSpecialSplit(std::string_view content,
                                                                  bool lowerCaseKey,
                                                                  std::string_view keySplit) {
    // The default pattern reuses the expression compiled earlier; any other pattern is compiled
    // anew on each call.
    if (keySplit == SPLIT_RE) return ReadSpecialSplit(content, lowerCaseKey, CellExpression());
    return ReadSpecialSplit(content, lowerCaseKey, Compile(keySplit));
}

std::vector<CSVReader::RowDictionary> CSVReader::ReadSpecialSplit(std::string_view content,
                                                                  bool lowerCaseKey,
                                                                  const std::regex& keySplit) {
    return ReadRows(content, keySplit, true, lowerCaseKey);
}

CSVReader::ColumnDictionary CSVReader::ReadPro(std::string_view file) {
    return ReadPro(platform::Content::LoadTextAsset(file));
}

// Collects values by column instead of by row. Header cells serve as keys unchanged, with no
// trimming or lowering.
CSVReader::ColumnDictionary CSVReader::ReadPro(const platform::TextAsset& data) {
    ColumnDictionary columns;
    const std::vector<std::string_view> lines = Lines(data.text);
    if (lines.size() <= 1) return columns;
    const std::vector<std::string_view> header = Split(lines[0], CellExpression());
    // Repeated header cells share one column, which then receives a value from each of their
    // positions on every line long enough to reach them.
    for (std::string_view h : header)
        if (!h.empty()) columns.try_emplace(std::string(h));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> values = Split(lines[i], CellExpression());
        // Blank lines are not skipped as in ReadRows: one adds an empty text to the first column.
        // Short lines add nothing to the columns they do not reach, so the columns can differ in
        // length and an index need not mean the same line in each.
        for (std::size_t j = 0; j < header.size() && j < values.size(); ++j) {
            // An empty header cell got no column above, so the lookup fails as soon as a line
            // reaches that position, even with an empty cell. The line number in the error counts
            // the header as 0.
            auto column = columns.find(header[j]);
            if (column == columns.end())
                throw platform::KeyNotFoundError("Line " + std::to_string(i) +
                                                 " has a cell in column " + std::to_string(j) +
                                                 ", whose header cell is empty");
            column->second.push_back(Clean(values[j]));
        }
    }
    return columns;
}

}  // namespace toolkit
