// The engine's serializer for plain records: members in field order, no white space.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// Records describe themselves with to_json/from_json over an ordered_json, in field order.
using Json = nlohmann::ordered_json;

// Every parse in the engine goes through here: strict (one value, then only white space), no
// comments, as Json::parse(text, nullptr, allowExceptions) reads it. A text that is not JSON
// raises the parser's error, or gives a discarded value when exceptions are not allowed.
Json ParseJson(std::string_view text, bool allowExceptions = true);

// The text dump() gives for a tree, written by the engine's own writer (JsonWriter::Tree), so
// that the browser's engine carries no second writer.
std::string WriteJson(const Json& value);

template <class T>
std::string ToJson(const T& record) {
    return WriteJson(Json(record));
}

// Parses a record; members missing from the text keep the record's defaults. Text that is not
// JSON raises the parser's error.
template <class T>
T FromJson(const std::string& text) {
    T record{};
    from_json(ParseJson(text), record);
    return record;
}

// An object of these members, in this order; the names are distinct. Spelt as plain pairs, the
// members skip the guessing an initializer list of trees does between an object and an array.
Json JsonObject(std::initializer_list<std::pair<const char*, Json>> members);

// The member of that name, or nullptr when there is none or `object` is not an object.
const Json* FindMember(const Json& object, std::string_view name);

// Reads `name` into `field` when the object has it, so that older texts still load.
template <class F>
void ReadMember(const Json& j, const char* name, F& field) {
    if (const Json* member = FindMember(j, name); member != nullptr && !member->is_null())
        member->get_to(field);
}

// The serializer's own error for a list that is not an array.
[[noreturn]] void RefuseAsList(const Json& value);

// A list, as the serializer reads one: element by element into a new list, which takes the
// field's place once every element has read. Walked here as the library's own array, whose
// iterators would compile their checks and errors in for it.
template <class T>
void ReadMember(const Json& j, const char* name, std::vector<T>& field) {
    const Json* member = FindMember(j, name);
    if (member == nullptr || member->is_null()) return;
    const auto* elements = member->get_ptr<const Json::array_t*>();
    if (elements == nullptr) RefuseAsList(*member);
    std::vector<T> list;
    list.reserve(elements->size());
    for (const Json& element : *elements) list.push_back(element.get<T>());
    field = std::move(list);
}

}  // namespace platform
