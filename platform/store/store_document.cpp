// The store's saved document: written one entry a line, read whole or entry by entry.
#include "platform/store/store_document.hpp"

#include <cstdint>
#include <utility>

#include "platform/store/obscured.hpp"

namespace platform {
namespace {

constexpr std::string_view kFormat = "store";
constexpr int kVersion = 1;
// How every document begins, up to its version number.
constexpr std::string_view kHead = R"({"format":"store","version":)";
// How every entry begins: its first member is "key", or "key_hex" for a key that is not UTF-8.
constexpr std::string_view kEntryStart = R"({"key)";

// One past the entry's closing brace: the first brace outside a string, since an entry holds no
// nested objects. npos when the span has none.
std::size_t EntryEnd(std::string_view span) {
    bool inString = false;
    for (std::size_t i = 0; i < span.size(); ++i) {
        const char c = span[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '}') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Only a version above this build's can have been written on purpose; any other is damage.
bool IsLaterVersion(const Json& version) {
    if (const auto* number = version.get_ptr<const Json::number_unsigned_t*>()) {
        return *number > kVersion;
    }
    const auto* number = version.get_ptr<const Json::number_integer_t*>();
    return number != nullptr && *number > kVersion;
}

// True when the object has the member, and it is that text.
bool IsText(const Json& object, const char* name, std::string_view text) {
    const Json* member = FindMember(object, name);
    const auto* string = member != nullptr ? member->get_ptr<const std::string*>() : nullptr;
    return string != nullptr && *string == text;
}

// This build's version, in any spelling of the number: 1, 1.0 and 1e0 alike.
bool IsVersion(const Json& version) { return WholeNumber<std::int64_t>(version) == kVersion; }

// The version named by the head of a document that did not parse, while the head is legible.
Json HeadVersion(std::string_view bytes) {
    if (!bytes.starts_with(kHead)) return Json();
    bytes.remove_prefix(kHead.size());
    const std::size_t end = bytes.find_first_not_of("0123456789");
    if (end == 0 || end == std::string_view::npos || (bytes[end] != ',' && bytes[end] != '}')) {
        return Json();
    }
    return ParseJson(bytes.substr(0, end), /*allowExceptions=*/false);
}

void SearchEntries(std::string_view bytes, StoreDocument& document) {
    std::vector<std::size_t> starts;
    for (std::size_t at = bytes.find(kEntryStart); at != std::string_view::npos;
         at = bytes.find(kEntryStart, at + 1)) {
        starts.push_back(at);
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t next = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        const std::string_view span = bytes.substr(starts[i], next - starts[i]);
        const std::size_t end = EntryEnd(span);
        Json entry = end == std::string_view::npos
                         ? Json(Json::value_t::discarded)
                         : ParseJson(span.substr(0, end), /*allowExceptions=*/false);
        if (entry.is_object()) {
            document.entries.push_back(std::move(entry));
        } else {
            ++document.unreadable;
        }
    }
}

}  // namespace

std::string WriteStoreDocument(const std::vector<Json>& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const Json& entry : entries) lines.push_back(WriteJson(entry));
    return JoinStoreDocument(lines);
}

std::string JoinStoreDocument(const std::vector<std::string>& entries) {
    std::string text(kHead);
    text += std::to_string(kVersion) + R"(,"values":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += '\n';
        text += entries[i];
        if (i + 1 < entries.size()) text += ',';
    }
    text += "\n]}\n";
    return text;
}

StoreDocument ReadStoreDocument(std::string_view bytes) {
    StoreDocument document;
    const Json whole = ParseJson(bytes, /*allowExceptions=*/false);
    Json version = HeadVersion(bytes);
    if (IsText(whole, "format", kFormat)) {
        const Json* named = FindMember(whole, "version");
        version = named != nullptr ? *named : Json();
        const Json* values = FindMember(whole, "values");
        if (IsVersion(version) && values != nullptr && values->is_array()) {
            document.entries = *values->get_ptr<const Json::array_t*>();
            return document;
        }
    }
    if (IsLaterVersion(version)) {
        document.damage = "a version this build does not read";
        return document;
    }
    document.damage = whole.is_discarded() ? "not JSON" : "not a saved store";
    SearchEntries(bytes, document);
    return document;
}

}  // namespace platform
