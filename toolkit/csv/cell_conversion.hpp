// The cell conversions both CSV readers make: text into a typed field, with the cell's place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/record_type.hpp"

namespace Brelt::CsvTools {

// Cuts an array cell into its elements' texts.
using CellSplitter = std::vector<std::string_view> (*)(std::string_view);

// One cell into one field: an empty cell leaves the field as it is; an array field takes the
// pieces `split` cuts the cell into, each converted to the element type; a signed 16-, 32- or
// 64-bit field whose text holds a "." goes through a 32-bit float rounded half to even; any
// other field by the standard conversion. A text that does not convert is a CsvFormatError at
// (row, column).
void SetCellValue(const platform::FieldInfo& field, void* instance, const std::string& text,
                  std::size_t row, std::size_t column, CellSplitter split);

}  // namespace Brelt::CsvTools
