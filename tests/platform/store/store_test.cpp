// Tests of the persistent store over an in-memory medium: values, saving, checks and failures.
#include "platform/store/store.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"

namespace platform {
namespace {

using nlohmann::json;
using Op = MemoryMedium::Operation;

std::vector<std::string> TakeTexts(LogKind kind) {
    std::vector<std::string> texts;
    for (const LogEntry& entry : Log::Take()) {
        if (entry.kind == kind) texts.push_back(entry.text);
    }
    return texts;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override { Log::Clear(); }

    std::unique_ptr<Store> Open() { return std::make_unique<Store>(medium); }

    // Saves a few values of every type through one store, as a previous run would have.
    void SaveSample() {
        Store store(medium);
        store.SetInt("Level", 12);
        store.SetInt("Rewind", 3);
        store.SetBool("isSoundOn", true);
        store.SetString("dataCreatePlayerObscured", "{\"numberAds\":4}");
        ASSERT_TRUE(store.Save());
        Log::Clear();
    }

    // Rewrites the saved document through `edit`.
    void EditSaved(const std::function<void(json&)>& edit) {
        json document = json::parse(medium.Values().value());
        edit(document);
        medium.SetValues(document.dump());
    }

    static json& Entry(json& document, const std::string& key) {
        for (json& entry : document["values"]) {
            if (entry.value("key", "") == key) return entry;
        }
        throw std::runtime_error("no entry " + key);
    }

    MemoryMedium medium;
};

TEST_F(StoreTest, AbsentKeysReadTheirDefaults) {
    Store store(medium);
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetInt("Rewind", 5), 5);
    EXPECT_FALSE(store.GetBool("isSoundOn"));
    EXPECT_TRUE(store.GetBool("isSoundOn", true));
    EXPECT_EQ(store.GetString("dataCreatePlayerObscured"), "");
    EXPECT_EQ(store.GetString("dataCreatePlayerObscured", "x"), "x");
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_TRUE(Log::Take().empty());
}

TEST_F(StoreTest, SetsAreSeenAtOnceButReachTheMediumOnlyOnSave) {
    Store store(medium);
    store.SetInt("Rewind", 0);
    store.SetBool("canVibrate", true);
    store.SetString("name", "abc");
    EXPECT_EQ(store.GetInt("Rewind", 5), 0);  // a stored zero is not an absent key
    EXPECT_TRUE(store.GetBool("canVibrate"));
    EXPECT_EQ(store.GetString("name"), "abc");
    EXPECT_TRUE(store.HasKey("Rewind"));
    EXPECT_EQ(medium.Calls(Op::WriteValues), 0);
    EXPECT_EQ(medium.Calls(Op::WriteKey), 0);
    EXPECT_FALSE(medium.Values().has_value());

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.Calls(Op::WriteValues), 1);
    EXPECT_EQ(Open()->GetInt("Rewind", 5), 0);
}

TEST_F(StoreTest, ValuesOfEveryKindSurviveARestart) {
    const std::vector<std::int32_t> ints = {0, -1, 7, std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min()};
    const std::vector<std::string> strings = {
        "",
        R"({"createdTimestamp":0,"inventoryNew":{"resources":[]}})",
        "Grüße, 世界",
        std::string("nul\0inside", 10),
        "\xff\xfe not UTF-8 \xc3",
    };
    {
        Store store(medium);
        for (std::size_t i = 0; i < ints.size(); ++i) {
            store.SetInt("int" + std::to_string(i), ints[i]);
        }
        for (std::size_t i = 0; i < strings.size(); ++i) {
            store.SetString("string" + std::to_string(i), strings[i]);
        }
        store.SetBool("yes", true);
        store.SetBool("no", false);
        store.SetInt("\xff key that is not UTF-8", 99);
        store.SetInt("", 5);
        ASSERT_TRUE(store.Save());
    }
    const auto store = Open();
    for (std::size_t i = 0; i < ints.size(); ++i) {
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), 1234), ints[i]) << i;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(store->GetString("string" + std::to_string(i), "default"), strings[i]) << i;
    }
    EXPECT_TRUE(store->GetBool("yes"));
    EXPECT_FALSE(store->GetBool("no", true));
    EXPECT_EQ(store->GetInt("\xff key that is not UTF-8"), 99);
    EXPECT_EQ(store->GetInt(""), 5);
    EXPECT_TRUE(Log::Take().empty());
}

TEST_F(StoreTest, AGetOfAnotherTypeReadsTheDefault) {
    {
        Store store(medium);
        store.SetString("Level", "3");
        store.SetInt("flag", 1);
        store.SetBool("count", true);
        ASSERT_TRUE(store.Save());
    }
    for (const auto& store : {Open(), Open()}) {
        EXPECT_EQ(store->GetInt("Level", 7), 7);
        EXPECT_FALSE(store->GetBool("Level"));
        EXPECT_FALSE(store->GetBool("flag"));
        EXPECT_EQ(store->GetString("flag", "d"), "d");
        EXPECT_EQ(store->GetInt("count", -2), -2);
        EXPECT_TRUE(store->HasKey("Level"));
    }
    // A set of another type replaces the value and its type.
    Store store(medium);
    store.SetInt("Level", 4);
    EXPECT_EQ(store.GetInt("Level"), 4);
    EXPECT_EQ(store.GetString("Level", "gone"), "gone");
}

TEST_F(StoreTest, DeletedKeysAreGoneAfterASave) {
    SaveSample();
    {
        Store store(medium);
        store.DeleteKey("Level");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Level", -1), -1);
        ASSERT_TRUE(store.Save());
    }
    const auto store = Open();
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Rewind"), 3);
}

TEST_F(StoreTest, LoadDropsUnsavedSets) {
    SaveSample();
    Store store(medium);
    store.SetInt("Level", 50);
    store.SetInt("new", 1);
    store.Load();
    EXPECT_EQ(store.GetInt("Level"), 12);
    EXPECT_FALSE(store.HasKey("new"));
}

TEST_F(StoreTest, TheKeyIsKeptApartAndIsNewForEveryInstall) {
    SaveSample();
    ASSERT_TRUE(medium.Key().has_value());
    const std::string key = *medium.Key();
    EXPECT_EQ(key.size(), 64U);  // 32 random bytes as hex
    EXPECT_EQ(medium.Values()->find(key), std::string::npos);

    MemoryMedium other;
    Store store(other);
    store.SetInt("Level", 12);
    ASSERT_TRUE(store.Save());
    EXPECT_NE(other.Key(), medium.Key());
    // The same value under another install's key carries another check.
    json mine = json::parse(*medium.Values());
    json theirs = json::parse(*other.Values());
    EXPECT_NE(Entry(theirs, "Level")["mac"], Entry(mine, "Level")["mac"]);
}

TEST_F(StoreTest, TamperedValuesReadAsDefaultsAndTheRestLoads) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::set<std::string> failed;  // keys that read as their defaults
        std::set<std::string> warned = failed;
    };
    const std::vector<Case> cases = {
        {"edited int", [](json& d) { Entry(d, "Level")["value"] = 13; }, {"Level"}},
        {"edited string",
         [](json& d) { Entry(d, "dataCreatePlayerObscured")["value"] = "{\"numberAds\":9}"; },
         {"dataCreatePlayerObscured"}},
        {"edited bool", [](json& d) { Entry(d, "isSoundOn")["value"] = false; }, {"isSoundOn"}},
        {"edited check",
         [](json& d) {
             std::string mac = Entry(d, "Rewind")["mac"];
             mac[10] = mac[10] == '0' ? '1' : '0';
             Entry(d, "Rewind")["mac"] = mac;
         },
         {"Rewind"}},
        {"check removed", [](json& d) { Entry(d, "Rewind").erase("mac"); }, {"Rewind"}},
        {"values swapped between keys",
         [](json& d) {
             json& level = Entry(d, "Level");
             json& rewind = Entry(d, "Rewind");
             std::swap(level["value"], rewind["value"]);
             std::swap(level["mac"], rewind["mac"]);
         },
         {"Level", "Rewind"}},
        // The moved entry fails under its new name; the key it came from is then absent.
        {"entry moved to another key", [](json& d) { Entry(d, "Rewind")["key"] = "Level"; },
         {"Rewind"}, {"Level"}},
        {"type changed",
         [](json& d) {
             Entry(d, "isSoundOn")["type"] = "int";
             Entry(d, "isSoundOn")["value"] = 1;
         },
         {"isSoundOn"}},
        {"int read as a string of the same text",
         [](json& d) {
             Entry(d, "Level")["type"] = "string";
             Entry(d, "Level")["value"] = "12";
         },
         {"Level"}},
        {"number too large", [](json& d) { Entry(d, "Level")["value"] = 1LL << 40; }, {"Level"}},
        {"number as text", [](json& d) { Entry(d, "Level")["value"] = "12"; }, {"Level"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        medium = MemoryMedium();
        SaveSample();
        const std::string key = *medium.Key();
        EditSaved(c.edit);
        const std::string tampered = *medium.Values();

        const auto store = Open();
        EXPECT_EQ(store->GetInt("Level", -1), c.failed.count("Level") ? -1 : 12);
        EXPECT_EQ(store->GetInt("Rewind", 5), c.failed.count("Rewind") ? 5 : 3);
        EXPECT_EQ(store->GetBool("isSoundOn"), c.failed.count("isSoundOn") == 0);
        EXPECT_EQ(store->GetString("dataCreatePlayerObscured"),
                  c.failed.count("dataCreatePlayerObscured") ? "" : "{\"numberAds\":4}");

        const std::vector<std::string> warnings = TakeTexts(LogKind::Warning);
        EXPECT_EQ(warnings.size(), c.warned.size());
        for (const std::string& failed : c.warned) {
            bool named = false;
            for (const std::string& warning : warnings) {
                named = named || warning.find('"' + failed + '"') != std::string::npos;
            }
            EXPECT_TRUE(named) << failed;
        }
        for (const std::string& warning : warnings) {
            EXPECT_EQ(warning.find("numberAds"), std::string::npos) << warning;
            EXPECT_EQ(warning.find(key), std::string::npos) << warning;
        }
        ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(medium.SetAsideEntries()[0].bytes, tampered);
    }
}

TEST_F(StoreTest, ADamagedFileStartsEmptyAndIsSetAsideBeforeItIsReplaced) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", std::string("\x00\x13\xff\xfe garbage", 13)},
        {"empty", ""},
        {"truncated", R"({"format":"store","version":1,"values":[{"key":"Level","ty)"},
        {"not an object", "[1,2,3]"},
        {"no values", R"({"format":"store","version":1})"},
        {"values not a list", R"({"format":"store","version":1,"values":{}})"},
        {"other format", R"({"format":"other","version":1,"values":[]})"},
        {"unknown version", R"({"format":"store","version":2,"values":[]})"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        medium = MemoryMedium();
        SaveSample();
        medium.SetValues(bytes);

        Store store(medium);
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(TakeTexts(LogKind::Warning).size(), 1U);
        ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(medium.SetAsideEntries()[0].bytes, bytes);
        EXPECT_EQ(medium.SetAsideEntries()[0].reason, "damaged");
        EXPECT_EQ(medium.Values(), bytes);  // loading alone writes nothing

        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(Open()->GetInt("Level"), 1);
        EXPECT_TRUE(Log::Take().empty());
    }
}

TEST_F(StoreTest, UntrustedBytesAreNotReplacedUntilTheyAreSetAside) {
    SaveSample();
    medium.SetValues("not json");
    medium.Fail(Op::SetAside, 2);  // at load and at the first save

    Store store(medium);
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
    store.SetInt("Level", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
    EXPECT_EQ(medium.Values(), "not json");

    ASSERT_TRUE(store.Save());
    ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
    EXPECT_EQ(medium.SetAsideEntries()[0].bytes, "not json");
    EXPECT_EQ(Open()->GetInt("Level"), 1);
}

TEST_F(StoreTest, ALostKeyDropsTheOldValuesWithOneWarning) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"missing", std::nullopt},
        {"not hex", std::string(64, 'z')},
        {"too short", "abcd"},
    };
    for (const auto& [name, storedKey] : cases) {
        SCOPED_TRACE(name);
        medium = MemoryMedium();
        SaveSample();
        const std::string oldKey = *medium.Key();
        const std::string oldValues = *medium.Values();
        medium.SetKey(storedKey);
        {
            Store store(medium);
            EXPECT_FALSE(store.HasKey("Level"));
            EXPECT_EQ(store.GetInt("Rewind", 5), 5);
            EXPECT_EQ(TakeTexts(LogKind::Warning).size(), 1U);
            ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
            EXPECT_EQ(medium.SetAsideEntries()[0].bytes, oldValues);
            store.SetInt("Level", 2);
            ASSERT_TRUE(store.Save());
        }
        ASSERT_TRUE(medium.Key().has_value());
        EXPECT_NE(*medium.Key(), oldKey);
        EXPECT_EQ(Open()->GetInt("Level"), 2);
        EXPECT_TRUE(Log::Take().empty());
    }
}

TEST_F(StoreTest, AFailedSaveKeepsTheValuesAndTheLastCompleteSave) {
    SaveSample();
    const std::string lastSave = *medium.Values();
    Store store(medium);
    store.SetInt("Level", 13);
    medium.Fail(Op::WriteValues, 1);

    EXPECT_FALSE(store.Save());
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
    EXPECT_EQ(store.GetInt("Level"), 13);
    EXPECT_EQ(medium.Values(), lastSave);
    EXPECT_EQ(Open()->GetInt("Level"), 12);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Open()->GetInt("Level"), 13);
}

TEST_F(StoreTest, NoValuesAreWrittenBeforeTheirKey) {
    Store store(medium);
    store.SetInt("Level", 1);
    medium.Fail(Op::WriteKey, 1);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(medium.Values().has_value());
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.Calls(Op::WriteKey), 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.Calls(Op::WriteKey), 1);  // the key is written once
    EXPECT_EQ(Open()->GetInt("Level"), 1);
}

TEST_F(StoreTest, AMediumThatCannotBeReadIsNeverWrittenOver) {
    for (const Op op : {Op::ReadValues, Op::ReadKey}) {
        SCOPED_TRACE(static_cast<int>(op));
        medium = MemoryMedium();
        SaveSample();
        const auto values = medium.Values();
        const auto key = medium.Key();
        medium.Fail(op, 1);

        Store store(medium);
        EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
        EXPECT_FALSE(store.HasKey("Level"));
        store.SetInt("Level", 1);
        EXPECT_EQ(store.GetInt("Level"), 1);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
        EXPECT_EQ(medium.Values(), values);
        EXPECT_EQ(medium.Key(), key);

        store.Load();  // the medium reads again: back to the saved values
        EXPECT_EQ(store.GetInt("Level"), 12);
        EXPECT_TRUE(store.Save());
    }
}

TEST_F(StoreTest, CanOwnItsMedium) {
    auto owned = std::make_unique<MemoryMedium>();
    MemoryMedium* raw = owned.get();
    Store store(std::move(owned));
    store.SetBool("isSoundOn", true);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(raw->Values().has_value());
    EXPECT_THROW(Store(std::unique_ptr<StorageMedium>()), ArgumentNullError);
}

}  // namespace
}  // namespace platform
