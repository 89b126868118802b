// Reads CSV text into plain text dictionaries: one per data row, or one list per column.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/content.hpp"

namespace toolkit {

// No quoting: lines are split at every match of LINE_SPLIT_RE and cells at every match of the
// cell expression (SPLIT_RE by default), keeping empty pieces. Every double quote at the start
// and at the end of a cell is removed, then every "|" becomes ",", so that a cell can hold a
// comma. A text of at most one line (a header alone) reads as nothing, in every reader here. A
// UTF-8 byte-order mark at the very start of the text is skipped.
//
// Cell expressions are ECMAScript regular expressions (std::regex). A match of nothing splits
// between characters, and a text with no match is one cell. Lower-casing of keys is ASCII only.
// The fixed expressions take time in proportion to the text. An expression of your own with
// unbounded repetition (\s*,\s*) is run by a backtracking matcher that recurses once per
// repeated character: on a line with a long run of them (tens of thousands) it is slow and can
// exhaust the stack, so keep such expressions for text you trust.
class CSVReader {
public:
    using RowDictionary = std::map<std::string, std::string, std::less<>>;
    using ColumnDictionary = std::map<std::string, std::vector<std::string>, std::less<>>;

    static inline const std::string SPLIT_RE = ",";
    static inline const std::string LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr std::string_view TRIM_CHARS = "\"";
    static inline const std::string comma = "|";

    CSVReader() = delete;

    // One dictionary per data row, keyed by the header cells exactly as they are. Rows whose
    // cells are all empty are skipped; a row's cells beyond the header are ignored, and a short
    // row gives fewer keys; a later equal key overwrites an earlier one.
    static std::vector<RowDictionary> Read(const platform::TextAsset& data);
    // ReadSpecialSplit with the cell expression ",".
    static std::vector<RowDictionary> Read(std::string_view content, bool lowerCaseKey = false);
    // As Read of an asset, but the keys are lower-cased first when `lowerCaseKey` is set, then
    // stripped of spaces at both ends. A `keySplit` that is not a valid expression is a
    // platform::FormatError.
    static std::vector<RowDictionary> ReadSpecialSplit(std::string_view content,
                                                       bool lowerCaseKey = false,
                                                       std::string_view keySplit = ",");
    static std::vector<RowDictionary> ReadSpecialSplit(std::string_view content, bool lowerCaseKey,
                                                       const std::regex& keySplit);

    // The text asset of that name from the game's content (platform::Content), read as columns.
    // platform::InvalidAssetNameError for a name that could leave the content folder and
    // platform::AssetNotFoundError (a NullReferenceError) when there is no such asset.
    static ColumnDictionary ReadPro(std::string_view file);
    // One list per distinct, non-empty header cell, with the cleaned cells of its column from
    // every line after the header, an empty line and the empty piece after a final line break
    // included (so a header ended by a line break gives its first column one empty cell, while
    // a header alone gives nothing). A repeated header collects the cells of all its columns. A cell under an empty
    // header cell is a platform::KeyNotFoundError.
    static ColumnDictionary ReadPro(const platform::TextAsset& data);

private:
    static std::vector<RowDictionary> ReadRows(std::string_view content, const std::regex& cells,
                                               bool trimKeys, bool lowerCaseKey);
};

}  // namespace toolkit
