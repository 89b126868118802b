// The engine's JSON reader against the library's parse(), which it stands in for: the same
// value, or the same error, for every text.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/json.hpp"

namespace {

using platform::Json;

const char* const kTexts[] = {
    "{}",
    "[]",
    "  {\"a\":1,\"b\":[true,null,-2.5e3]}\n",
    "{\"a\":1,\"a\":2}",
    "\"\\u00e9\\ud83d\\ude00\"",
    "18446744073709551615",
    "-9223372036854775808",
    "1e400",
    "0.1",
    "",
    "{",
    "[1,]",
    "{\"a\":1} x",
    "nul",
    "/* comment */ 1",
    "\"\x01\"",
    "\"\\ud800\"",
    "\xff",
    "[1] [2]",
    "{\"a\" 1}",
};

TEST(JsonParse, ReadsEveryTextAsTheLibrarysParseDoes) {
    for (const std::string text : kTexts) {
        SCOPED_TRACE(text);
        // Without exceptions: the same value, or both discarded.
        const Json ours = platform::ParseJson(text, false);
        const Json theirs = Json::parse(text, nullptr, false);
        EXPECT_EQ(ours.is_discarded(), theirs.is_discarded());
        if (!theirs.is_discarded()) {
            EXPECT_EQ(ours.dump(), theirs.dump());
        }
        // With them: the same value, or the same error.
        std::string ourError, theirError;
        Json a, b;
        try {
            a = platform::ParseJson(text);
        } catch (const Json::exception& e) {
            ourError = e.what();
        }
        try {
            b = Json::parse(text);
        } catch (const Json::exception& e) {
            theirError = e.what();
        }
        EXPECT_EQ(ourError, theirError);
        EXPECT_EQ(a.dump(), b.dump());
    }
}

}  // namespace
