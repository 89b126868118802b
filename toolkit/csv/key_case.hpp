// The letter case of header keys: simple lower- and upper-case forms of UTF-8 text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brelt::CsvTools {

// The simple one-to-one case mappings of the Latin (Basic, Latin-1, Extended-A, Extended
// Additional), Greek and Cyrillic letters; every other character is its own lower and upper
// case. This is not full case folding: "ß" stays as it is and no letter becomes two.

// `text` with every letter in lower case; none when `text` is not valid UTF-8.
std::optional<std::string> LowerCaseOf(std::string_view text);

// `text` with its first character in upper case and the rest unchanged; `text` as it is when
// it does not start with a valid UTF-8 character.
std::string WithUpperFirst(std::string_view text);

}  // namespace Brelt::CsvTools
