// The UTF-8 byte-order mark that spreadsheets write at the start of a saved CSV file.
#pragma once

#include <string_view>

namespace Brelt::CsvTools {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// `text` without a UTF-8 byte-order mark at its very start. Every CSV reader of the toolkit
// skips it there, so that a file saved by a spreadsheet reads like the same file without it;
// the same bytes anywhere else are text like any other.
constexpr std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

}  // namespace Brelt::CsvTools
