// The letter case of header keys: the simple mappings of Latin, Greek and Cyrillic, and UTF-8.
#include "toolkit/csv/key_case.hpp"

#include <gtest/gtest.h>

namespace {
using Brelt::CsvTools::LowerCaseOf;
using Brelt::CsvTools::WithUpperFirst;

TEST(KeyCase, LowerCaseOfEachScriptAndWhatHasNoCase) {
    struct Case {
        const char* text;
        const char* lower;
    };
    for (const Case& c : {
             Case{"Max_HP", "max_hp"},
             Case{"ÀÉÎÕÜÞ", "àéîõüþ"},      // Latin-1, past the multiplication sign
             Case{"×÷ß", "×÷ß"},            // no case, and no full folding: ß stays
             Case{"ĀĲŁŊŸŽ", "āĳłŋÿž"},      // Latin Extended-A, in its pairs and odd ones out
             Case{"İ", "i"},
             Case{"ẠỸ", "ạỹ"},              // Latin Extended Additional
             Case{"ΆΈΌΏΑΣΩΫ", "άέόώασωϋ"},  // Greek
             Case{"ЀЁЏАЯѠӀӐ", "ѐёџаяѡӏӑ"},  // Cyrillic
             Case{"名前_ąę", "名前_ąę"},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LowerCaseOf(c.text), std::optional<std::string>(c.lower));
    }
}

TEST(KeyCase, TextThatIsNotUtf8HasNoLowerCase) {
    for (const char* bad : {"\xC3", "a\xC3(", "\xC0\xAF" /* overlong */, "\xED\xA0\x80" /* surrogate */,
                            "\xF4\x90\x80\x80" /* past U+10FFFF */, "\x80", "\xFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LowerCaseOf(bad), std::nullopt);
    }
}

TEST(KeyCase, UpperFirstTakesTheCapitalBackAndLeavesTheRest) {
    struct Case {
        const char* text;
        const char* upper;
    };
    for (const Case& c : {Case{"speed", "Speed"}, Case{"été_x", "Été_x"}, Case{"i", "I"},
                          Case{"ÿ", "Ÿ"}, Case{"ς", "ς"}, Case{"σ", "Σ"}, Case{"ёлка", "Ёлка"},
                          Case{"ӏ", "Ӏ"}, Case{"ά", "Ά"}, Case{"名前", "名前"}, Case{"1a", "1a"},
                          Case{"\xC3", "\xC3"}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WithUpperFirst(c.text), c.upper);
    }
}

}  // namespace
