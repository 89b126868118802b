// The streaming JSON writer against the tree it stands in for: the same calls give the text
// Json::dump() gives for the tree built the same way.
#include "platform/text/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using platform::Json;
using platform::JsonWriter;

TEST(JsonWriter, NestingAndCommasMatchTheTree) {
    JsonWriter w;
    w.BeginObject();
    w.Key("a").BeginArray();
    w.EndArray();
    w.Key("b").BeginObject();
    w.EndObject();
    w.Key("c").BeginArray();
    w.Value(1);
    w.BeginObject();
    w.Key("d").BeginArray();
    w.Value(true);
    w.Null();
    w.EndArray();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.Value("e");
    w.EndArray();
    w.Key("f").Value(false);
    w.EndObject();
    const Json tree = {{"a", Json::array()},
                       {"b", Json::object()},
                       {"c", {1, {{"d", {true, nullptr}}}, Json::array(), "e"}},
                       {"f", false}};
    EXPECT_EQ(w.Text(), tree.dump());
}

TEST(JsonWriter, ScalarsAreWrittenAsTheTreeWritesThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    JsonWriter w;
    Json tree = Json::array();
    const auto both = [&](const auto& value) {
        w.Value(value);
        tree.push_back(value);
    };
    w.BeginArray();
    both(std::numeric_limits<std::int64_t>::min());
    both(std::numeric_limits<std::uint64_t>::max());
    both(std::size_t{7});
    both(-3);
    for (double d : {1.0, -0.0, 0.1, 1e21, 1e-7, 123456.789, nan, inf, -inf}) both(d);
    both(0.1f);
    both(std::string("quote \" backslash \\ tab \t nul ") + '\0' + " \x1f é 猫");
    both(std::string_view("view"));
    // An optional is null or its value, as the tree would hold it.
    w.Value(std::optional<int>());
    tree.push_back(nullptr);
    w.Value(std::optional<int>(4));
    tree.push_back(4);
    w.Value(std::optional<bool>(false));
    tree.push_back(false);
    w.Tree(Json{{"k", {1, 2}}});
    tree.push_back(Json{{"k", {1, 2}}});
    w.EndArray();
    EXPECT_EQ(w.Text(), tree.dump());
}

TEST(JsonWriter, TextThatIsNotUtf8IsRefusedAsTheTreeRefusesIt) {
    JsonWriter w;
    w.BeginObject();
    EXPECT_THROW(w.Key("bad").Value(std::string("\xff\xfe")), Json::type_error);
    EXPECT_THROW(Json(std::string("\xff\xfe")).dump(), Json::type_error);
}

}  // namespace
