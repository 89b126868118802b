// Cuts lists of row dictionaries into groups by a tag column, and reads numbers out of file names.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "toolkit/csv/csv_dictionary_reader.hpp"

namespace toolkit {

// A component type only so that it can sit on a scene object; it holds nothing and every
// operation is static.
class CSVHelper : public platform::CopyableComponent<CSVHelper> {
public:
    MIMLET_COMPONENT_NAME(CSVHelper)

    using Row = CSVReader::RowDictionary;
    using Group = std::vector<Row>;

    // Consecutive groups of rows by an integer tag: a row is tagged when it has the key
    // `tagSeparator` with a value that is not blank, read as a decimal integer (surrounding white
    // space allowed; platform::ParseInt32, so FormatError or ArgumentOutOfRangeError for a value
    // that is not a 32-bit integer). A tag that differs from the one before starts a new group;
    // untagged rows join the group they are in, and those before the first tag join the first
    // group. Every integer is an ordinary tag, -1 included. RuntimeError "result must not null"
    // when no row is tagged.
    static std::vector<Group> getListGroupCSV(const std::vector<Row>& csvData,
                                              std::string_view tagSeparator);
    // The same with the tag's text, trimmed of white space and compared exactly. When no row is
    // tagged, the warning "Load Group csv count = 0" goes to the engine's log and the result is
    // one group holding the whole input.
    static std::vector<Group> GetListGroupCSV(const std::vector<Row>& csvData,
                                              std::string_view tagSeparator);

    // The second piece of the name cut at every "_", as a decimal integer: "level_12" gives 12,
    // "a_3_b" gives 3. ArgumentOutOfRangeError for a name without "_"; FormatError (or
    // ArgumentOutOfRangeError) when the piece is not a 32-bit integer.
    static std::int32_t GetIdFromFileName(std::string_view filename);
};

}  // namespace toolkit
