// Resource amounts, and reading them from text.
#include "toolkit/ledger/item.hpp"

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/text/text_format.hpp"

namespace toolkit {
namespace {
// Turns text such as "Resources:Gold:100" into a resource amount. The text is cut at colons, the
// first piece selects the kind, and the kind decides how the second is read as an id. A bad kind
// or id throws, while a bad amount becomes 0. The pieces are views into the caller's text, used
// only while the constructor runs.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final piece is pushed too; empty text
    // therefore still gives one empty piece.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ':') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

TypeResources KindNamed(std::string_view name, std::string_view itemData) {
    if (name == "None") return TypeResources::None;
    if (name == "Resources") return TypeResources::Resources;
    throw platform::FormatError("Item " + Quoted(itemData) + ": " + Quoted(name) +
                                " is not a kind of resource");
}
}  // namespace

Item::Item() {
    type = TypeResources::None;
    id = -1;
}

Item::Item(TypeResources type_, std::int32_t id_, std::int32_t value_) : value(value_) {
    type = type_;
    id = id_;
}

Item::Item(std::string_view itemData) {
    const std::vector<std::string_view> parts = SplitAtColons(itemData);
    // Reading parts[0] needs no size check, since the split returns at least one piece. "Foo"
    // alone fails here as an unknown kind, before its missing id is noticed.
    type = KindNamed(parts[0], itemData);
    if (parts.size() < 2) throw platform::FormatError("Item " + Quoted(itemData) + " has no id");
    if (type != TypeResources::Resources) {
        id = platform::ParseInt32(parts[1]);
    } else if (const auto number = platform::TryParseInt32(parts[1])) {
        id = *number;
    } else if (parts[1] == "None") {
        id = static_cast<std::int32_t>(TypeResourcesValue::None);
    } else if (parts[1] == "Gold") {
        id = static_cast<std::int32_t>(TypeResourcesValue::Gold);
    } else {
        throw platform::FormatError("Item " + Quoted(itemData) + ": " + Quoted(parts[1]) +
                                    " is neither an id nor a counted resource");
    }
    value = parts.size() >= 3 ? platform::TryParseInt32(parts[2]).value_or(0) : 0;
}

}  // namespace toolkit
