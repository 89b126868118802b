// The engine's serializer for plain records: members in field order, no white space.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Records describe themselves with to_json/from_json over an ordered_json, in field order.
using Json = nlohmann::ordered_json;

template <class T>
std::string ToJson(const T& record) {
    Json j = record;
    return j.dump();
}

// Parses a record; members missing from the text keep the record's defaults. Text that is not
// JSON raises the parser's error.
template <class T>
T FromJson(const std::string& text) {
    T record{};
    // Through a view, as every parse in the engine reads: one parser compiled, not one per kind
    // of text.
    from_json(Json::parse(std::string_view(text)), record);
    return record;
}

// Reads `name` into `field` when the object has it, so that older texts still load.
template <class F>
void ReadMember(const Json& j, const char* name, F& field) {
    if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
}

}  // namespace platform
