// Reading JSON into a tree, through the library's event interface.
#include "platform/text/json.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The tree a text describes, built from the parser's events as parse() builds it: a repeated
// key keeps its first place and its last value. parse() itself would do, but it compiles a
// second builder beside this one into the engine's first part in the browser, for the
// filtering callbacks it takes, and the engine never passes one.
class TreeBuilder {
public:
    TreeBuilder(Json& root, bool allowExceptions)
        : root_(root), allowExceptions_(allowExceptions) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool value) { return Put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return Put(Json(value));
    }
    bool string(Json::string_t& value) { return Put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Put(Json(std::move(value))); }
    bool start_object(std::size_t) { return Put(Json(Json::value_t::object)) && Open(); }
    bool key(Json::string_t& name) {
        member_ = &(*open_.back()->get_ptr<Json::object_t*>())[name];
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Put(Json(Json::value_t::array)) && Open(); }
    bool end_array() { return Close(); }
    // The parser passes its own error types (a parse_error, or out_of_range for a number too
    // large), which are raised as they are.
    template <class Error>
    bool parse_error(std::size_t, const std::string&, const Error& error) {
        errored_ = true;
        if (allowExceptions_) throw error;
        return false;
    }

    bool errored() const { return errored_; }

private:
    // Places a value where the text has it: the root, the next element of the open array, or
    // the member just named. Where it lands stays put until its container is closed. The
    // containers are reached as the library's own types, which are known here: the checked
    // element access of Json would compile its errors in for nothing.
    bool Put(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            last_ = &root_;
        } else if (auto* array = open_.back()->get_ptr<Json::array_t*>()) {
            array->push_back(std::move(value));
            last_ = &array->back();
        } else {
            *member_ = std::move(value);
            last_ = member_;
        }
        return true;
    }
    bool Open() {
        open_.push_back(last_);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    bool allowExceptions_;
    std::vector<Json*> open_;  // the objects and arrays not yet closed, outermost first
    Json* member_ = nullptr;
    Json* last_ = nullptr;  // the value placed last
    bool errored_ = false;
};

}  // namespace

Json JsonObject(std::initializer_list<std::pair<const char*, Json>> members) {
    Json::object_t object;
    for (const auto& [name, value] : members) object.emplace_back(name, value);
    return Json(std::move(object));
}

// The object is walked as the library's own vector of members: its iterators would compile
// their checks and errors in beside every lookup.
const Json* FindMember(const Json& object, std::string_view name) {
    const auto* members = object.get_ptr<const Json::object_t*>();
    if (members == nullptr) return nullptr;
    for (const auto& [key, value] : *members) {
        if (key == name) return &value;
    }
    return nullptr;
}

void RefuseAsList(const Json& value) {
    throw Json::type_error::create(302, std::string("type must be array, but is ") +
                                            value.type_name(), &value);
}

Json ParseJson(std::string_view text, bool allowExceptions) {
    Json result;
    TreeBuilder builder(result, allowExceptions);
    Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/false);
    if (builder.errored()) return Json(Json::value_t::discarded);
    return result;
}

}  // namespace platform
