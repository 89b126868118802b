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

// Every way text can fail to be UTF-8, refused with the tree's own error and message; every
// byte below 0x80 and each edge of the well-formed ranges written as the tree writes it.
TEST(JsonWriter, TextIsEscapedAndRefusedAsTheTreeDoesIt) {
    const auto dumpError = [](const std::string& text) {
        try {
            (void)Json(text).dump();
        } catch (const Json::type_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    for (const char* bad : {"\xff\xfe", "a\x80", "\xc0\xaf", "\xc1\xbf", "\xe0\x80\x80",
                                  "\xed\xa0\x80", "\xf0\x80\x80\x80", "\xf4\x90\x80\x80",
                                  "\xf5\x80\x80\x80", "ok\xc3", "ok\xe2\x82", "\xf0\x9f\x98",
                                  "\xe2\x28\xa1", "\xc3\xa9\xe2\x82\x28"}) {
        const std::string expected = dumpError(bad);
        ASSERT_FALSE(expected.empty()) << "the tree takes text meant to be refused";
        JsonWriter w;
        try {
            w.String(bad);
            ADD_FAILURE() << "took text the tree refuses: " << expected;
        } catch (const Json::type_error& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
    std::string every;
    for (int c = 0; c < 0x80; ++c) every += static_cast<char>(c);
    for (const std::string& good : {every, std::string("\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80"),
                                   std::string("\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\xf3\xbf\xbf\xbf")}) {
        JsonWriter w;
        w.String(good);
        EXPECT_EQ(w.Text(), Json(good).dump());
    }
}

// A tree is written member by member in its own order, numbers of every kind and binary too.
TEST(JsonWriter, TreesAreWrittenAsTheirDump) {
    Json tree = Json::parse(R"({"z":1,"a":[1.5,-2,18446744073709551615,1e300,5e-324,"\u0001é"],
                               "n":null,"o":{"t":true,"e":{},"l":[]}})");
    tree["bin"] = Json::binary({1, 2, 255});
    tree["sub"] = Json::binary({7}, 42);
    for (const Json& value : {tree, Json(), Json(3.25), Json::array(), Json("x")}) {
        JsonWriter w;
        w.Tree(value);
        EXPECT_EQ(w.Text(), value.dump());
    }
}

// The test the store uses to choose hex over text is the writer's own: every text it passes is
// written, every text it fails is refused, and a refused text leaves the writer as it was.
TEST(JsonWriter, IsUtf8AnswersForExactlyTheTextsTheWriterTakes) {
    for (const std::string text :
         {"", "plain", "\xc3\xa9", "\xf4\x8f\xbf\xbf", "\xed\x9f\xbf", "\xff", "a\x80", "\xc0\xaf",
          "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\xe2\x82", "\xe2\x28\xa1"}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        JsonWriter w;
        w.BeginArray();
        w.Int(1);
        bool taken = true;
        try {
            w.String(text);
        } catch (const Json::type_error&) {
            taken = false;
        }
        EXPECT_EQ(platform::IsUtf8(text), taken);
        w.EndArray();
        EXPECT_EQ(w.Text(), taken ? Json::array({1, text}).dump() : "[1]");
    }
}

}  // namespace
