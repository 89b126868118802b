// Groups of row dictionaries by a tag column, and numbers out of file names.
#include "toolkit/csv/csv_helper.hpp"

#include <optional>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/text/text_format.hpp"

namespace toolkit {
namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// The tag's value, when the row is tagged.
std::optional<std::string_view> TagOf(const CSVHelper::Row& row, std::string_view key) {
    const auto found = row.find(key);
    if (found == row.end() || found->second.empty() || Trimmed(found->second).empty())
        return std::nullopt;
    return std::string_view(found->second);
}

// The walk shared by both groupings; `Tag` is the tag as it is compared.
template <class Tag, class ReadTag>
std::vector<CSVHelper::Group> Grouped(const std::vector<CSVHelper::Row>& csvData,
                                      std::string_view tagSeparator, ReadTag readTag) {
    std::vector<CSVHelper::Group> result;
    CSVHelper::Group current;
    // Whether a tag has been seen is kept apart from the tag itself, so that every value of the
    // tag, -1 and the empty text included, is an ordinary tag.
    std::optional<Tag> currentTag;
    for (const CSVHelper::Row& row : csvData) {
        if (const auto text = TagOf(row, tagSeparator)) {
            Tag tag = readTag(*text);
            if (!currentTag) currentTag = tag;
            if (tag != *currentTag) {
                result.push_back(std::move(current));
                current = {};
                currentTag = std::move(tag);
            }
        }
        current.push_back(row);
    }
    if (currentTag) result.push_back(std::move(current));
    return result;
}

}  // namespace

std::vector<CSVHelper::Group> CSVHelper::getListGroupCSV(const std::vector<Row>& csvData,
                                                         std::string_view tagSeparator) {
    std::vector<Group> result = Grouped<std::int32_t>(
        csvData, tagSeparator, [](std::string_view text) { return platform::ParseInt32(text); });
    if (result.empty()) throw platform::RuntimeError("result must not null");
    return result;
}

std::vector<CSVHelper::Group> CSVHelper::GetListGroupCSV(const std::vector<Row>& csvData,
                                                         std::string_view tagSeparator) {
    std::vector<Group> result = Grouped<std::string>(
        csvData, tagSeparator, [](std::string_view text) { return std::string(Trimmed(text)); });
    if (result.empty()) {
        platform::Log::Warning("Load Group csv count = 0");
        return {csvData};
    }
    return result;
}

std::int32_t CSVHelper::GetIdFromFileName(std::string_view filename) {
    const std::size_t first = filename.find('_');
    if (first == std::string_view::npos)
        throw platform::ArgumentOutOfRangeError("File name \"" + std::string(filename) +
                                                "\" has no \"_\" before its number");
    const std::size_t second = filename.find('_', first + 1);
    const std::size_t end = second == std::string_view::npos ? filename.size() : second;
    return platform::ParseInt32(filename.substr(first + 1, end - first - 1));
}

}  // namespace toolkit
