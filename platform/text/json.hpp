// The engine's serializer for plain records: members in field order, no white space.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

// Records describe themselves with to_json/from_json over an ordered_json, in field order.
using Json = nlohmann::ordered_json;

// Json::parse(text, nullptr, allowExceptions), without its callback path. Every parse in the
// engine goes through here, and through a view, so that one parser is compiled: parse() compiles a
// second builder of trees, for filtering callbacks the engine never passes (2 KB of the
// browser's gzip download). This is the same parser, builder and end-of-input check that
// parse() runs when it is given no callback.
inline Json ParseJson(std::string_view text, bool allowExceptions = true) {
    Json result;
    nlohmann::detail::json_sax_dom_parser<Json> sax(result, allowExceptions);
    auto adapter = nlohmann::detail::input_adapter(text);
    nlohmann::detail::parser<Json, decltype(adapter)>(std::move(adapter), nullptr, allowExceptions,
                                                      /*skip_comments=*/false)
        .sax_parse(&sax, /*strict=*/true);
    if (sax.is_errored()) return Json(Json::value_t::discarded);
    return result;
}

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
    from_json(ParseJson(text), record);
    return record;
}

// Reads `name` into `field` when the object has it, so that older texts still load.
template <class F>
void ReadMember(const Json& j, const char* name, F& field) {
    if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
}

}  // namespace platform
