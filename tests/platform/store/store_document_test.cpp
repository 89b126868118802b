// Tests of the store's saved document: its layout, and which entries a damaged one still yields.
#include "platform/store/store_document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

using json = nlohmann::ordered_json;
using nlohmann::ordered_json;

// The second value is a string that looks like an entry and has unbalanced braces, so a reader
// that ignores quoting would find a false entry or end the real one early. The third is named by
// key_hex instead of key.
std::vector<ordered_json> ThreeEntries() {
    return {
        {{"key", "Level"}, {"type", "int"}, {"value", 12}, {"mac", "aa"}},
        {{"key", "record"}, {"type", "string"}, {"value", R"({"key":"x"} })"}, {"mac", "bb"}},
        {{"key_hex", "ff"}, {"type", "bool"}, {"value", true}, {"mac", "cc"}},
    };
}

// The "key" of each entry found, or its "key_hex".
std::vector<std::string> Keys(const StoreDocument& document) {
    std::vector<std::string> keys;
    for (const json& entry : document.entries) {
        // The inner call supplies the fallback, so key wins over key_hex, and an entry with
        // neither shows up as "?" instead of throwing.
        keys.push_back(entry.value("key", entry.value("key_hex", "?")));
    }
    return keys;
}

TEST(StoreDocumentTest, EachEntryHasALineOfItsOwnInTheSameJsonAsEver) {
    const std::string text = WriteStoreDocument(ThreeEntries());
    EXPECT_EQ(text.substr(0, text.find('\n')), R"({"format":"store","version":1,"values":[)");
    // One line break follows the head, one follows each of the three entries and one follows the
    // closing "]}", which makes five.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    const json whole = json::parse(text);
    EXPECT_EQ(whole["values"].size(), 3U);
    EXPECT_EQ(whole["values"][1]["value"], R"({"key":"x"} })");

    const StoreDocument document = ReadStoreDocument(text);
    EXPECT_TRUE(document.Whole());
    EXPECT_EQ(Keys(document), (std::vector<std::string>{"Level", "record", "ff"}));
    EXPECT_EQ(document.unreadable, 0U);

    EXPECT_EQ(WriteStoreDocument({}), "{\"format\":\"store\",\"version\":1,\"values\":[\n]}\n");
    EXPECT_TRUE(ReadStoreDocument(WriteStoreDocument({})).Whole());
}

TEST(StoreDocumentTest, DamageCostsTheEntryItFallsInAndNoOther) {
    const std::string text = WriteStoreDocument(ThreeEntries());
    const auto at = [&](const std::string& part) { return text.find(part); };
    struct Case {
        const char* name;
        std::size_t position;
        char byte;
        std::vector<std::string> keys;  // the entries still found
        std::size_t unreadable;
    };
    // Each case overwrites one byte. Damage between entries, in the head or at the end loses
    // nothing. A lost opening brace makes the entry vanish uncounted, because nothing marks its
    // start any more. When the start survives but the rest cannot be parsed, unreadable is 1. In
    // the open-quote case the object inside the string must not turn up as an entry "x".
    const std::vector<Case> cases = {
        {"a line break", at("\n{\"key\":\"record\""), '\x8a', {"Level", "record", "ff"}, 0},
        {"a comma", at(",\n{\"key_hex\""), ';', {"Level", "record", "ff"}, 0},
        {"the head", 3, '\xe6', {"Level", "record", "ff"}, 0},
        {"the end", text.size() - 2, '\x00', {"Level", "record", "ff"}, 0},
        {"an entry's start", at("{\"key\":\"record\""), '[', {"Level", "ff"}, 0},
        {"a quote that opens a string", at("\"{\\\"key"), 'x', {"Level", "ff"}, 1},
        {"a closing brace", at("\"bb\"}") + 4, ']', {"Level", "ff"}, 1},
        {"a byte inside a string", at("Level") + 1, '\xff', {"record", "ff"}, 1},
        {"a version before any there was", at("\"version\":1") + 10, '0',
         {"Level", "record", "ff"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.position, text.size());
        std::string damaged = text;
        damaged[c.position] = c.byte;
        const StoreDocument document = ReadStoreDocument(damaged);
        // Even when all three entries are recovered, the document must report that it is not
        // whole, so the caller can tell salvage from a normal read.
        EXPECT_FALSE(document.Whole());
        EXPECT_EQ(Keys(document), c.keys);
        EXPECT_EQ(document.unreadable, c.unreadable);
    }
}

TEST(StoreDocumentTest, ADocumentOfALaterVersionOrNoneYieldsNothing) {
    std::string later = WriteStoreDocument(ThreeEntries());
    // Offset 10 is the digit after "version": and its colon. A version of 2 blocks salvage,
    // whereas 0 in the test above does not.
    later[later.find("\"version\":1") + 10] = '2';
    std::string laterAndDamaged = later;
    // Replacing the comma with an invalid byte stops the text from parsing as JSON. The later
    // version must still be recognised, or salvage would hand out entries of a format this reader
    // does not know.
    laterAndDamaged[laterAndDamaged.find(",\n")] = '\x80';
    // Besides the two later versions, these are empty input, valid JSON of the wrong shape, bytes
    // that are not JSON, and a document with another format name.
    const std::vector<std::string> documents = {
        later, laterAndDamaged, "", "[1,2,3]", "\x80\x81 garbage",
        R"({"format":"other","version":1,"values":[]})"};
    for (const std::string& bytes : documents) {
        SCOPED_TRACE(bytes);
        const StoreDocument document = ReadStoreDocument(bytes);
        EXPECT_FALSE(document.Whole());
        EXPECT_TRUE(document.entries.empty());
        // The intact entries of a later version are not counted as unreadable either, so a zero
        // here does not mean that nothing was left out.
        EXPECT_EQ(document.unreadable, 0U);
    }
    // Both must give the same reason, so the version takes precedence over the damaged byte.
    EXPECT_EQ(ReadStoreDocument(later).damage, "a version this build does not read");
    EXPECT_EQ(ReadStoreDocument(laterAndDamaged).damage, "a version this build does not read");
}

}  // namespace
}  // namespace platform
