// JSON written as it goes, without building a tree first: the same text as Json::dump() of the
// tree the same calls would have built, members in the order written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/text/json.hpp"

namespace platform {

// True for text the writer takes: well-formed UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF), the same test by which String refuses the rest.
bool IsUtf8(std::string_view text);

class JsonWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // The next member's name, inside an object; its value is the next thing written.
    JsonWriter& Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void Unsigned(std::uint64_t value);
    // As Json::dump() writes a number: the shortest text that reads back as the same double, and
    // null for infinities and NaN.
    void Double(double value);
    // Escaped as Json::dump() escapes; text that is not UTF-8 raises the same error it raises.
    void String(std::string_view value);

    // A value already built as a tree, written as its dump().
    void Tree(const Json& value);

    // Any of the above by its C++ type, as Json's constructor would take it; an empty optional
    // is null.
    template <class T>
    void Value(const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            Bool(value);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            Int(value);
        else if constexpr (std::is_integral_v<T>)
            Unsigned(value);
        else if constexpr (std::is_floating_point_v<T>)
            Double(static_cast<double>(value));
        else
            String(value);
    }
    template <class T>
    void Value(const std::optional<T>& value) {
        if (value)
            Value(*value);
        else
            Null();
    }

    // The text so far; whole once every object and array begun is ended.
    const std::string& Text() const { return text_; }

private:
    void Separate();
    void Open(char bracket);
    void Close(char bracket);

    std::string text_;
    std::vector<bool> empty_;  // per open object or array: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace platform
