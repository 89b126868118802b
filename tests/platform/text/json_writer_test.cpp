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
    w.BeginArray();
    w.Value(std::numeric_limits<std::int64_t>::min());
    w.Value(std::numeric_limits<std::uint64_t>::max());
    w.Value(std::size_t{7});
    w.Value(-3);
    for (double d : {1.0, -0.0, 0.1, 1e21, 1e-7, 123456.789, nan, inf, -inf}) w.Value(d);
    w.Value(0.1f);
    w.Value(std::optional<int>());
    w.Value(std::optional<int>(4));
    w.Value(std::optional<bool>(false));
    w.Value(std::string("quote \" backslash \\ tab \t nul ") + '\0' + " \x1f é 猫");
    w.Value(std::string_view("view"));
    w.Tree(Json{{"k", {1, 2}}});
    w.EndArray();
    Json tree = Json::array();
    tree.push_back(std::numeric_limits<std::int64_t>::min());
    tree.push_back(std::numeric_limits<std::uint64_t>::max());
    tree.push_back(std::size_t{7});
    tree.push_back(-3);
    for (double d : {1.0, -0.0, 0.1, 1e21, 1e-7, 123456.789, nan, inf, -inf}) tree.push_back(d);
    tree.push_back(0.1f);
    tree.push_back(nullptr);
    tree.push_back(4);
    tree.push_back(false);
    tree.push_back(std::string("quote \" backslash \\ tab \t nul ") + '\0' + " \x1f é 猫");
    tree.push_back("view");
    tree.push_back(Json{{"k", {1, 2}}});
    EXPECT_EQ(w.Text(), tree.dump());
}

TEST(JsonWriter, TextThatIsNotUtf8IsRefusedAsTheTreeRefusesIt) {
    JsonWriter w;
    w.BeginObject();
    EXPECT_THROW(w.Key("bad").Value(std::string("\xff\xfe")), Json::type_error);
    EXPECT_THROW(Json(std::string("\xff\xfe")).dump(), Json::type_error);
}

}  // namespace
