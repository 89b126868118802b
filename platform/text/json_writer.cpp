// JSON written as it goes.
#include "platform/text/json_writer.hpp"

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

// Numbers and strings go through the JSON library's own writer, which the store links anyway:
// the same digits and the same escapes, by construction.
void JsonWriter::Double(double value) {
    Separate();
    text_ += Json(value).dump();
}

void JsonWriter::Tree(const Json& value) {
    Separate();
    text_ += value.dump();
}

void JsonWriter::String(std::string_view value) {
    Separate();
    text_ += Json(value).dump();
}

}  // namespace platform
