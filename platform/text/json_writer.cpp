// JSON written as it goes.
#include "platform/text/json_writer.hpp"

#include <array>
#include <cmath>

namespace platform {

void JsonWriter::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) {
        if (!empty_.back()) text_ += ',';
        empty_.back() = false;
    }
}

void JsonWriter::Open(char bracket) {
    Separate();
    text_ += bracket;
    empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
    text_ += bracket;
    empty_.pop_back();
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    String(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

void JsonWriter::Null() {
    Separate();
    text_ += "null";
}

void JsonWriter::Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value) {
    Separate();
    text_ += std::to_string(value);
}

void JsonWriter::Unsigned(std::uint64_t value) {
    Separate();
    text_ += std::to_string(value);
}

// Numbers take the JSON library's own shortest-digits conversion, as its dump() does; strings and
// trees are written here rather than by its serializer, which the browser's engine then leaves
// out. The tests hold the text to dump()'s, character for character.
void JsonWriter::Double(double value) {
    Separate();
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    std::array<char, 64> digits{};
    char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void JsonWriter::Tree(const Json& value) {
    switch (value.type()) {
        // Containers are walked as the library's own types: its iterators would compile their
        // checks and errors in for cases the switch has already decided.
        case Json::value_t::object:
            BeginObject();
            for (const auto& [key, member] : *value.get_ptr<const Json::object_t*>()) {
                Key(key);
                Tree(member);
            }
            EndObject();
            return;
        case Json::value_t::array:
            BeginArray();
            for (const Json& element : *value.get_ptr<const Json::array_t*>()) Tree(element);
            EndArray();
            return;
        case Json::value_t::string:
            String(*value.get_ptr<const std::string*>());
            return;
        case Json::value_t::boolean:
            Bool(*value.get_ptr<const bool*>());
            return;
        case Json::value_t::number_integer:
            Int(*value.get_ptr<const Json::number_integer_t*>());
            return;
        case Json::value_t::number_unsigned:
            Unsigned(*value.get_ptr<const Json::number_unsigned_t*>());
            return;
        case Json::value_t::number_float:
            Double(*value.get_ptr<const Json::number_float_t*>());
            return;
        case Json::value_t::binary: {
            const Json::binary_t& binary = *value.get_ptr<const Json::binary_t*>();
            BeginObject();
            Key("bytes").BeginArray();
            for (const std::uint8_t byte : binary) Unsigned(byte);
            EndArray();
            Key("subtype");
            if (binary.has_subtype())
                Unsigned(binary.subtype());
            else
                Null();
            EndObject();
            return;
        }
        case Json::value_t::discarded:
            Separate();
            text_ += "<discarded>";
            return;
        case Json::value_t::null:
            Null();
            return;
    }
}

namespace {

std::string HexByte(unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0xfU]};
}

// The bytes after a lead byte that may follow it in well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF): the first continuation's range, and how many follow.
struct Lead {
    unsigned char low = 0x80, high = 0xbf;
    int continuations = -1;  // -1: not a lead byte
};

Lead LeadOf(unsigned char byte) {
    if (byte >= 0xc2 && byte <= 0xdf) return {0x80, 0xbf, 1};
    if (byte == 0xe0) return {0xa0, 0xbf, 2};
    if (byte == 0xed) return {0x80, 0x9f, 2};
    if (byte >= 0xe1 && byte <= 0xef) return {0x80, 0xbf, 2};
    if (byte == 0xf0) return {0x90, 0xbf, 3};
    if (byte == 0xf4) return {0x80, 0x8f, 3};
    if (byte >= 0xf1 && byte <= 0xf3) return {0x80, 0xbf, 3};
    return {};
}

[[noreturn]] void NotUtf8(const std::string& what) {
    throw Json::type_error::create(316, what, static_cast<const Json*>(nullptr));
}

// Where text stops being well-formed UTF-8: the index of the first byte that breaks it, or npos
// when none does; `cut` says the text ends inside a character.
struct Utf8Fault {
    std::size_t at = std::string_view::npos;
    bool cut = false;
};

Utf8Fault FindUtf8Fault(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const Lead lead = LeadOf(byte);
        if (lead.continuations < 0) return {i};
        for (std::size_t k = 1; k <= static_cast<std::size_t>(lead.continuations); ++k) {
            if (i + k == text.size()) return {i + k, true};
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xbf;
            if (next < low || next > high) return {i + k};
        }
        i += static_cast<std::size_t>(lead.continuations) + 1;
    }
    return {};
}

}  // namespace

bool IsUtf8(std::string_view text) { return FindUtf8Fault(text).at == std::string_view::npos; }

// Refused before anything is written, with the first fault the tree's own writer reports.
void JsonWriter::String(std::string_view value) {
    if (const Utf8Fault fault = FindUtf8Fault(value); fault.at != std::string_view::npos) {
        if (fault.cut)
            NotUtf8("incomplete UTF-8 string; last byte: 0x" +
                    HexByte(static_cast<unsigned char>(value.back())));
        NotUtf8("invalid UTF-8 byte at index " + std::to_string(fault.at) + ": 0x" +
                HexByte(static_cast<unsigned char>(value[fault.at])));
    }
    Separate();
    text_ += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\b': text_ += "\\b"; break;
            case '\f': text_ += "\\f"; break;
            case '\n': text_ += "\\n"; break;
            case '\r': text_ += "\\r"; break;
            case '\t': text_ += "\\t"; break;
            default:
                if (byte < 0x20) {
                    constexpr char kHex[] = "0123456789abcdef";
                    text_ += "\\u00";
                    text_ += kHex[byte >> 4];
                    text_ += kHex[byte & 0xfU];
                } else {
                    text_ += c;
                }
        }
    }
    text_ += '"';
}

std::string WriteJson(const Json& value) {
    JsonWriter w;
    w.Tree(value);
    return w.Text();
}

}  // namespace platform
