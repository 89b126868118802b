// Tests of the persistent store over an in-memory medium: values, saving, checks and failures.
#include "platform/store/store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

using json = nlohmann::ordered_json;
using Op = MemoryMedium::Operation;

// Log::Take empties the log, so entries of the other kinds are dropped along with the ones
// returned. A test that wants both warnings and errors from one step must read Log::Take itself.
// It also means that a later call counts only what was logged since this one.
std::vector<std::string> TakeTexts(LogKind kind) {
    std::vector<std::string> texts;
    for (const LogEntry& entry : Log::Take()) {
        if (entry.kind == kind) texts.push_back(entry.text);
    }
    return texts;
}

// Each test gets a fresh medium, while the log is shared by the whole process. It is therefore
// cleared on both sides of a test, so that no entry leaks into a count of the next.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override { Log::Clear(); }

    // A second Store over the same medium stands in for a restart, since the constructor loads
    // what the medium holds. Nothing set in an earlier store and left unsaved can show up here.
    std::unique_ptr<Store> Open() { return std::make_unique<Store>(medium); }

    // Saves a few values of every type through one store, as a previous run would have.
    void SaveSample() {
        // The first save on a fresh medium also creates the install key and leaves no backup of
        // the values. A failed ASSERT here only ends this helper, not the test that called it.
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
        // Parsing and dumping changes the white space of the whole document but not its members or
        // their order. Entries the edit leaves alone must still pass their checks, so a check may
        // depend on an entry's contents and not on the file's layout.
        json document = json::parse(medium.Values().value());
        edit(document);
        medium.SetValues(document.dump());
    }

    // Returns a reference into the document, so assignments through it change what EditSaved
    // writes back. An entry stored under key_hex has no "key" member and compares as the empty
    // string.
    static json& Entry(json& document, const std::string& key) {
        for (json& entry : document["values"]) {
            if (entry.value("key", "") == key) return entry;
        }
        throw std::runtime_error("no entry " + key);
    }

    // Declared in the fixture so that it outlives the stores a test creates, which refer to it
    // without owning it.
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
    // A medium that holds nothing yet is an ordinary first run, so neither loading it nor asking
    // for absent keys logs anything.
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
    // The store keeps sets in memory. Even the install key waits for the first save, so a run that
    // only sets values leaves the medium untouched.
    EXPECT_EQ(medium.Calls(Op::WriteValues), 0);
    EXPECT_EQ(medium.Calls(Op::WriteKey), 0);
    EXPECT_FALSE(medium.Values().has_value());

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.Calls(Op::WriteValues), 1);
    // The default differs from the stored zero, so a key lost on the way through the medium would
    // read 5 here.
    EXPECT_EQ(Open()->GetInt("Rewind", 5), 0);
}

TEST_F(StoreTest, ValuesOfEveryKindSurviveARestart) {
    const std::vector<std::int32_t> ints = {0, -1, 7, std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min()};
    // The strings cover what a JSON text file handles badly: the empty string, text that is itself
    // JSON, an embedded NUL and bytes that are not UTF-8. The explicit length of 10 counts the NUL
    // between "nul" and "inside"; without it the string would end after three characters.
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
        // Keys meet the same limits as values: this one cannot be written as a JSON string as it
        // stands, and the empty key is an ordinary key too.
        store.SetInt("\xff key that is not UTF-8", 99);
        store.SetInt("", 5);
        ASSERT_TRUE(store.Save());
    }
    const auto store = Open();
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // 1234 is not among the saved numbers, so an entry that was dropped cannot pass for one
        // that loaded.
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), 1234), ints[i]) << i;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        // The default is not empty, which tells a stored empty string from an absent key.
        EXPECT_EQ(store->GetString("string" + std::to_string(i), "default"), strings[i]) << i;
    }
    EXPECT_TRUE(store->GetBool("yes"));
    EXPECT_FALSE(store->GetBool("no", true));
    EXPECT_EQ(store->GetInt("\xff key that is not UTF-8"), 99);
    EXPECT_EQ(store->GetInt(""), 5);
    EXPECT_TRUE(Log::Take().empty());
}

// The type is saved with the value and no conversion is made: the string "3" is not the int 3, and
// the int 1 is not true. The key still exists, so HasKey answers true where the typed get returns
// its default.
TEST_F(StoreTest, AGetOfAnotherTypeReadsTheDefault) {
    {
        Store store(medium);
        store.SetString("Level", "3");
        store.SetInt("flag", 1);
        store.SetBool("count", true);
        ASSERT_TRUE(store.Save());
    }
    // The loop binds by reference because the elements of an initializer list are const and a
    // unique_ptr cannot be copied out of one.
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

// A save merges with what the medium holds, so a deletion has to count as a change of its own. If
// it were merely a missing value, the saved Level would come back.
TEST_F(StoreTest, DeletedKeysAreGoneAfterASave) {
    SaveSample();
    {
        Store store(medium);
        store.DeleteKey("Level");
        // Deleting a key that does not exist does nothing and does not hinder the save.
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
    // Load replaces the whole set of values in memory: the changed key returns to its saved 12,
    // and a key that was only ever set in memory disappears.
    store.Load();
    EXPECT_EQ(store.GetInt("Level"), 12);
    EXPECT_FALSE(store.HasKey("new"));
}

TEST_F(StoreTest, TheKeyIsKeptApartAndIsNewForEveryInstall) {
    SaveSample();
    ASSERT_TRUE(medium.Key().has_value());
    const std::string key = *medium.Key();
    EXPECT_EQ(key.size(), 64U);  // 32 random bytes as hex
    // The key is what makes the checks hard to forge, so it must not travel in the same file as
    // the values it protects.
    EXPECT_EQ(medium.Values()->find(key), std::string::npos);

    MemoryMedium other;
    Store store(other);
    store.SetInt("Level", 12);
    ASSERT_TRUE(store.Save());
    EXPECT_NE(other.Key(), medium.Key());
    // The same value under another install's key carries another check.
    json mine = json::parse(*medium.Values());
    json theirs = json::parse(*other.Values());
    // Key name, type and value are equal in both files, so the difference can only come from the
    // install key. An entry copied from one install therefore fails its check in another.
    EXPECT_NE(Entry(theirs, "Level")["mac"], Entry(mine, "Level")["mac"]);
}

// Each case edits one saved file and expects only the touched entries to be lost. Together the
// cases show that an entry's check covers its key, its type and its value: changing one of them
// without the others makes the entry fail.
TEST_F(StoreTest, TamperedValuesReadAsDefaultsAndTheRestLoads) {
    // The default for `warned` copies `failed`, which works because members are initialised in the
    // order they are declared. Only a case whose warnings name other keys than the ones that read
    // as defaults has to give both.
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
             // The new digit is still a hex digit, so the check stays well formed and fails only
             // by comparison.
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
             // Each value keeps the check that was made for it, and only the key names around the
             // pairs differ. Both entries must fail, or a high number could be moved to another
             // key together with its valid check.
             std::swap(level["value"], rewind["value"]);
             std::swap(level["mac"], rewind["mac"]);
         },
         {"Level", "Rewind"}},
        // The moved entry fails under its new name; the key it came from is then absent.
        {"entry moved to another key", [](json& d) { Entry(d, "Rewind")["key"] = "Level"; },
         {"Rewind"}, {"Level"}},
        {"type changed",
         [](json& d) {
             // The value is changed along with the type so that the entry is a well-formed int,
             // leaving the check as the thing that rejects it.
             Entry(d, "isSoundOn")["type"] = "int";
             Entry(d, "isSoundOn")["value"] = 1;
         },
         {"isSoundOn"}},
        {"int read as a string of the same text",
         [](json& d) {
             // The int 12 and the string "12" have the same text. If the check covered only the
             // key and that text, this entry would pass, so the type must be part of what is
             // checked.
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
        // One save leaves no backup of the values, so a rejected entry reads as its default here
        // instead of its earlier value.
        SaveSample();
        const std::string key = *medium.Key();
        EditSaved(c.edit);
        const std::string tampered = *medium.Values();

        const auto store = Open();
        // The defaults differ from the saved numbers, -1 against 12 and 5 against 3, so a lost
        // entry cannot look like a loaded one. For the moved entry, Level still reads 12: the
        // failed entry with that name does not push out the valid one.
        EXPECT_EQ(store->GetInt("Level", -1), c.failed.count("Level") ? -1 : 12);
        EXPECT_EQ(store->GetInt("Rewind", 5), c.failed.count("Rewind") ? 5 : 3);
        EXPECT_EQ(store->GetBool("isSoundOn"), c.failed.count("isSoundOn") == 0);
        EXPECT_EQ(store->GetString("dataCreatePlayerObscured"),
                  c.failed.count("dataCreatePlayerObscured") ? "" : "{\"numberAds\":4}");

        const std::vector<std::string> warnings = TakeTexts(LogKind::Warning);
        // There is one warning for each rejected entry, naming its key in double quotes. A key
        // that is merely absent, such as Rewind after its entry was renamed, gets none.
        EXPECT_EQ(warnings.size(), c.warned.size());
        for (const std::string& failed : c.warned) {
            bool named = false;
            for (const std::string& warning : warnings) {
                named = named || warning.find('"' + failed + '"') != std::string::npos;
            }
            EXPECT_TRUE(named) << failed;
        }
        for (const std::string& warning : warnings) {
            // Logs may leave the machine, so a warning names the key but carries neither the
            // stored value nor the install key.
            EXPECT_EQ(warning.find("numberAds"), std::string::npos) << warning;
            EXPECT_EQ(warning.find(key), std::string::npos) << warning;
        }
        // The file is set aside once and whole, however many of its entries failed, so nothing is
        // lost when the next save drops them.
        ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(medium.SetAsideEntries()[0].bytes, tampered);
    }
}

TEST_F(StoreTest, ADamagedFileStartsEmptyAndIsSetAsideBeforeItIsReplaced) {
    // Each of these is rejected as a whole, before entries are looked at. An empty file counts as
    // damaged, unlike a missing one, which is a plain first run. The explicit length in the first
    // case keeps its leading NUL from ending the string at once.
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
        // The bytes are set aside during the load, not at the save, so they are kept even if the
        // run ends without saving.
        ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(medium.SetAsideEntries()[0].bytes, bytes);
        EXPECT_EQ(medium.SetAsideEntries()[0].reason, "damaged");
        EXPECT_EQ(medium.Values(), bytes);  // loading alone writes nothing

        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Save());
        // The save replaces the damaged file without setting the same bytes aside a second time.
        EXPECT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(Open()->GetInt("Level"), 1);
        EXPECT_TRUE(Log::Take().empty());
    }
}

TEST_F(StoreTest, SettingBytesAsideIsTriedAgainAtTheSaveButNeverBlocksIt) {
    for (const int failures : {1, -1}) {  // at load only; at every try
        SCOPED_TRACE(failures);
        medium = MemoryMedium();
        SaveSample();
        medium.SetValues("not json");
        // The failure has to be arranged before the store is made, because the constructor loads
        // and already tries to set the bytes aside.
        medium.Fail(Op::SetAside, failures);

        Store store(medium);
        EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Save());
        // With one failure, the save's second try succeeds and logs no error. With -1 it fails
        // again and logs another, yet Save still returns true: keeping the player's new values
        // matters more than keeping damaged ones.
        EXPECT_EQ(TakeTexts(LogKind::Error).size(), failures < 0 ? 1U : 0U);
        EXPECT_EQ(medium.SetAsideEntries().size(), failures < 0 ? 0U : 1U);
        EXPECT_EQ(Open()->GetInt("Level"), 1);
        // Calls counts only the operations that succeeded. After a single failure there were two
        // tries and the count is 1; when every try fails it stays 0.
        EXPECT_EQ(medium.Calls(Op::SetAside), failures < 0 ? 0 : 1);
    }
}

TEST_F(StoreTest, DamagedBytesSetAsideOnEveryStartAreKeptOnceAndOnlyTheNewestThree) {
    SaveSample();
    medium.SetValues("damaged the same way");
    // Each store is destroyed at once and saves nothing, so the medium still holds the damaged
    // bytes at the next start. Equal bytes are recognised and not set aside again.
    for (int start = 0; start < 3; ++start) Open();
    EXPECT_EQ(medium.SetAsideEntries().size(), 1U);
    for (const char* bytes : {"second", "third", "fourth"}) {
        medium.SetValues(bytes);
        Open();
    }
    // Four different damaged texts were seen in all. The oldest is dropped to keep three, which
    // leaves "second" at index 0 and "fourth" at index 2, oldest first.
    ASSERT_EQ(medium.SetAsideEntries().size(), 3U);
    EXPECT_EQ(medium.SetAsideEntries()[0].bytes, "second");
    EXPECT_EQ(medium.SetAsideEntries()[2].bytes, "fourth");
}

TEST_F(StoreTest, ALostKeyAndItsBackupDropTheOldValuesWithOneWarning) {
    // The last two keys fail for different reasons: one has the right length but no hex digits,
    // the other has hex digits but far fewer than the 64 needed.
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
        // The backup must be spoilt as well, or the store would recover the key from it and the
        // old values would load.
        medium.SetKeyBackup(storedKey);
        {
            Store store(medium);
            EXPECT_FALSE(store.HasKey("Level"));
            EXPECT_EQ(store.GetInt("Rewind", 5), 5);
            // Without the key, none of the four entries can be checked. That is reported once for
            // the file and not once for each entry.
            EXPECT_EQ(TakeTexts(LogKind::Warning).size(), 1U);
            ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
            EXPECT_EQ(medium.SetAsideEntries()[0].bytes, oldValues);
            store.SetInt("Level", 2);
            ASSERT_TRUE(store.Save());
        }
        ASSERT_TRUE(medium.Key().has_value());
        // The next save makes a new key and writes it together with its backup, so the following
        // start loads without a warning.
        EXPECT_NE(*medium.Key(), oldKey);
        EXPECT_EQ(medium.KeyBackup(), medium.Key());
        EXPECT_EQ(Open()->GetInt("Level"), 2);
        EXPECT_TRUE(Log::Take().empty());
    }
}

TEST_F(StoreTest, AKeyReadsWithWhiteSpaceAroundItAndADamagedOneFallsBackToItsBackup) {
    SaveSample();
    const std::string key = *medium.Key();
    ASSERT_EQ(medium.KeyBackup(), key) << "the first save keeps the key's backup";
    std::string flipped = key;
    // The result is still 64 hex digits, so its form gives nothing away. It shows as wrong only
    // when the saved values are checked with it.
    flipped[5] = flipped[5] == 'a' ? 'b' : 'a';
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool warned;  // the backup was needed, and the key is written again
    };
    const std::vector<Case> cases = {
        {"a final newline", key + "\n", false},
        {"a final CRLF", key + "\r\n", false},
        {"spaces and tabs around", " \t" + key + "\t ", false},
        {"one digit changed", flipped, true},
        {"cut short", key.substr(0, 40), true},
        {"empty", "", true},
        {"missing", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The medium is not reset between cases. Each one relies on the save before it having left
        // good values and a good key backup.
        medium.SetKey(c.stored);
        {
            Store store(medium);
            EXPECT_EQ(store.GetInt("Level"), 12);
            EXPECT_EQ(store.GetString("dataCreatePlayerObscured"), "{\"numberAds\":4}");
            const std::vector<std::string> warnings = TakeTexts(LogKind::Warning);
            EXPECT_EQ(warnings.size(), c.warned ? 1U : 0U);
            for (const std::string& warning : warnings) {
                EXPECT_EQ(warning.find(key), std::string::npos) << warning;
            }
            // The values were fine and only the key was damaged, so nothing is set aside.
            EXPECT_TRUE(medium.SetAsideEntries().empty());
            // From the second case on, Rewind is already 2 and this is no change. The save must
            // restore a damaged key all the same.
            store.SetInt("Rewind", 2);
            ASSERT_TRUE(store.Save());
        }
        // A key that can be read is left as it is stored, white space included. Only one that had
        // to come from the backup is written again, in its plain form.
        EXPECT_EQ(medium.Key(), c.warned ? std::optional<std::string>(key) : c.stored);
        EXPECT_EQ(Open()->GetInt("Rewind"), 2);
        EXPECT_TRUE(Log::Take().empty());
    }
    // A damaged backup beside a good key changes nothing, and is mended at the next save.
    medium.SetKeyBackup(flipped);
    Store store(medium);
    EXPECT_EQ(store.GetInt("Level"), 12);
    // Nothing was set in this store, yet the save compares the key's backup with the key in use
    // and writes it anew.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.KeyBackup(), key);
    EXPECT_TRUE(Log::Take().empty());
}

TEST_F(StoreTest, AFailedSaveKeepsTheValuesAndTheLastCompleteSave) {
    SaveSample();
    const std::string lastSave = *medium.Values();
    Store store(medium);
    store.SetInt("Level", 13);
    // Fails the next write only, so the second save below goes through without further setup.
    medium.Fail(Op::WriteValues, 1);

    EXPECT_FALSE(store.Save());
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);
    // A failed save must not drop the change from memory, or calling Save again would have nothing
    // to write. The medium still holds the earlier save whole, which is what a restart would load.
    EXPECT_EQ(store.GetInt("Level"), 13);
    EXPECT_EQ(medium.Values(), lastSave);
    EXPECT_EQ(Open()->GetInt("Level"), 12);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Open()->GetInt("Level"), 13);
}

// The key goes to the medium before the values. In the opposite order, a failure between the two
// writes would leave values that no later start could check, and they would be dropped.
TEST_F(StoreTest, NoValuesAreWrittenBeforeTheirKey) {
    Store store(medium);
    store.SetInt("Level", 1);
    medium.Fail(Op::WriteKey, 1);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(medium.Values().has_value());
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U);

    ASSERT_TRUE(store.Save());
    // The failed write is not counted, so 1 here is the successful second try.
    EXPECT_EQ(medium.Calls(Op::WriteKey), 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.Calls(Op::WriteKey), 1);  // the key is written once
    EXPECT_EQ(Open()->GetInt("Level"), 1);
}

// A medium that fails to read is not the same as an empty one: what it holds is unknown. The store
// works in memory but refuses to save, since writing could replace good values with an almost
// empty set.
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
        // The one arranged failure was already used up when the store was made. The save is
        // refused because the store remembers that its load failed, and it stays refused until a
        // Load succeeds.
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
    // Taken before the move, which leaves `owned` null. The pointer stays valid as long as the
    // store that now owns the medium.
    MemoryMedium* raw = owned.get();
    Store store(std::move(owned));
    store.SetBool("isSoundOn", true);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(raw->Values().has_value());
    EXPECT_THROW(Store(std::unique_ptr<StorageMedium>()), ArgumentNullError);
}

// A file as the store wrote it before its entries went one to a line, under a fixed key.
TEST_F(StoreTest, AFileInTheEarlierLayoutLoadsWithAllItsValues) {
    // The checks below were made with this key and are written out as literals, so the key has to
    // be fixed too. A change in how a check is computed would fail this test, as it would reject
    // the files of existing installs.
    medium.SetKey("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // Bytes that are not UTF-8 are stored as hex under value_hex or key_hex: "fffe" must read back
    // as the two bytes FF FE, and the key "ff" as the single byte FF.
    medium.SetValues(
        R"({"format":"store","version":1,"values":[)"
        R"({"key":"Level","type":"int","value":12,"mac":"002a23043e613f4a08dd9ee6253efa1299227000e552f01e1a3064199f39dd67"},)"
        R"({"key":"Rewind","type":"int","value":0,"mac":"af53f09726e8933bbbbe74855cdf8d4ee5380cabd368edf27f69be3ab5c1e345"},)"
        R"({"key":"canVibrate","type":"bool","value":false,"mac":"d4713683297ad1273272e96599380d6eea602c2cc7660ae467e5d0d64dc536f7"},)"
        R"({"key":"dataCreatePlayerObscured","type":"string","value":"{\"createdTimestamp\":0,\"interstitialAds\":0,\"numberAds\":4,\"isRemoveAds\":false,\"inventoryNew\":{\"resources\":[]}}","mac":"6129a998e1ebe6502cf8d2d2b3503540012a114d243ef66b414fe882733df5f4"},)"
        R"({"key":"isSoundOn","type":"bool","value":true,"mac":"1584468ec535c2f5e32137d9b271b6d6dd02252536ec53152b5ecd93d5d6a804"},)"
        R"({"key":"odd","type":"string","value_hex":"fffe","mac":"7fecee0894460c2189aaef7d08bcd8092a5614be4ca9a79e0dc030b80b5d72b3"},)"
        R"({"key_hex":"ff","type":"int","value":-7,"mac":"39d68352b24e217cfd3dd3ea639b5216ba2ca38734bd6a6cf04d70169ccb2f9f"}]})");
    const std::string earlier = *medium.Values();
    // Damage costs the earlier layout no more than the new one: here one entry's last byte.
    std::string damaged = earlier;
    // The digit 1 is at offset 8 of the matched text and the 2 at offset 9, so the 2 of 12 is
    // overwritten. The document is then no longer valid JSON as a whole and has no line breaks to
    // recover at, yet the other six entries must still load.
    damaged[damaged.find("\"value\":12") + 9] = '\x80';

    for (const std::string& bytes : {earlier, damaged}) {
        SCOPED_TRACE(bytes == earlier ? "as written" : "damaged");
        medium.SetValues(bytes);
        Store store(medium);
        // This medium has no backup, so the damaged Level reads its default.
        EXPECT_EQ(store.GetInt("Level", -1), bytes == earlier ? 12 : -1);
        EXPECT_EQ(store.GetInt("Rewind", 5), 0);
        EXPECT_FALSE(store.GetBool("canVibrate", true));
        EXPECT_TRUE(store.GetBool("isSoundOn"));
        EXPECT_EQ(store.GetString("dataCreatePlayerObscured"),
                  R"({"createdTimestamp":0,"interstitialAds":0,"numberAds":4,"isRemoveAds":false,)"
                  R"("inventoryNew":{"resources":[]}})");
        EXPECT_EQ(store.GetString("odd"), "\xff\xfe");
        EXPECT_EQ(store.GetInt("\xff"), -7);
        EXPECT_EQ(Log::Take().empty(), bytes == earlier);
    }
    // Saved again, the values take the new layout.
    medium.SetValues(earlier);
    Store store(medium);
    // A save without any change still rewrites the file, which is how an older layout is brought
    // up to date. All seven entries are carried over, those stored as hex included.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(json::parse(*medium.Values())["values"].size(), 7U);
    EXPECT_NE(medium.Values()->find("\n{\"key\":\"Rewind\""), std::string::npos);
    EXPECT_EQ(Open()->GetInt("\xff"), -7);
}

// The values two saves apart, so that a load shows which save it came from.
struct Sample {
    std::int32_t level;
    std::int32_t rewind;
    bool sound;
    std::string record;

    void Put(Store& store) const {
        store.SetInt("Level", level);
        store.SetInt("Rewind", rewind);
        store.SetBool("isSoundOn", sound);
        store.SetString("dataCreatePlayerObscured", record);
    }
    // How many of the four values the store reads as this sample has them.
    int Matches(const Store& store) const {
        // Adds up four comparisons, each 0 or 1. The defaults -1 and "-" occur in neither sample,
        // so an absent key does not count as a match. A bool has no such spare value, and false is
        // what kPrevious holds, so TypeOf first has to show that the key exists.
        return (store.GetInt("Level", -1) == level) + (store.GetInt("Rewind", -1) == rewind) +
               (store.TypeOf("isSoundOn") && store.GetBool("isSoundOn") == sound) +
               (store.GetString("dataCreatePlayerObscured", "-") == record);
    }
};
// The two samples differ in every one of the four values, so each value read tells which save it
// came from. A change that made two of them equal would break the sums in the byte-by-byte test.
const Sample kPrevious{11, 4, false, R"({"numberAds":3})"};
const Sample kLatest{12, 3, true, R"({"numberAds":4})"};

class StoreBackupTest : public StoreTest {
protected:
    // Two saves: the values hold kLatest and the backup kPrevious.
    void SaveTwice() {
        Store store(medium);
        kPrevious.Put(store);
        ASSERT_TRUE(store.Save());
        kLatest.Put(store);
        ASSERT_TRUE(store.Save());
        Log::Clear();
    }

    // No warning or error may carry a value or the install key.
    static void ExpectQuietAboutSecrets(const std::string& key) {
        for (const LogEntry& entry : Log::Take()) {
            EXPECT_EQ(entry.text.find("numberAds"), std::string::npos) << entry.text;
            EXPECT_EQ(entry.text.find(key), std::string::npos) << entry.text;
        }
    }
};

TEST_F(StoreBackupTest, EverySaveKeepsThePreviousCompleteSave) {
    SaveTwice();
    // The backup has the same format and the same checks as the values, so it can be loaded as the
    // values of another medium that is given the same key.
    MemoryMedium previous;
    previous.SetKey(medium.Key());
    previous.SetValues(medium.Backup());
    EXPECT_EQ(kPrevious.Matches(Store(previous)), 4);
    EXPECT_EQ(kLatest.Matches(*Open()), 4);
    EXPECT_EQ(medium.Calls(Op::WriteBackup), 1);  // a first save has nothing before it

    // A save of unchanged values does not write the backup again and again.
    Store store(medium);
    // The first of these saves copies the current values to the backup, after which the two are
    // equal. The other two find nothing to copy, so the count goes from 1 to 2 and stays there.
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(medium.Calls(Op::WriteBackup), 2);
    EXPECT_EQ(medium.Backup(), medium.Values());
}

TEST_F(StoreBackupTest, ValuesThatCannotBeUsedFallBackToThePreviousSave) {
    struct Case {
        const char* name;
        std::function<void(MemoryMedium&)> damage;
        bool fallsBack;
        bool savedOver = true;  // the next save replaces the damaged values
    };
    const std::vector<Case> cases = {
        {"empty", [](MemoryMedium& m) { m.SetValues(""); }, true},
        {"garbage", [](MemoryMedium& m) { m.SetValues(std::string(300, '\x80')); }, true},
        {"truncated", [](MemoryMedium& m) { m.SetValues(m.Values()->substr(0, 60)); }, true},
        {"every value edited",
         [](MemoryMedium& m) {
             std::string text = *m.Values();
             // The search text is 7 characters long, so at + 7 is the first digit of each check.
             // With every check altered, the JSON is intact but no entry passes, and that must
             // fall back just as an unreadable file does.
             for (std::size_t at = text.find("\"mac\":\""); at != std::string::npos;
                  at = text.find("\"mac\":\"", at + 1)) {
                 text[at + 7] = text[at + 7] == 'a' ? 'b' : 'a';
             }
             m.SetValues(text);
         },
         true},
        {"written by a later build",
         [](MemoryMedium& m) {
             std::string text = *m.Values();
             // The version digit is at offset 10 of the matched text, so version 1 becomes 2. An
             // unknown version is not guessed at, even though its entries would still pass their
             // checks.
             text[text.find("\"version\":1") + 10] = '2';
             m.SetValues(text);
         },
         true},
        {"the file cannot be read", [](MemoryMedium& m) { m.Fail(Op::ReadValues, 1); }, true,
         false},
        // Then nothing can be checked, the backup no more than the values.
        {"the key and its backup are lost",
         [](MemoryMedium& m) {
             m.SetKey(std::nullopt);
             m.SetKeyBackup(std::nullopt);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        medium = MemoryMedium();
        SaveTwice();
        const std::string key = *medium.Key();
        c.damage(medium);
        const auto damaged = medium.Values();
        {
            Store store(medium);
            EXPECT_EQ(kPrevious.Matches(store), c.fallsBack ? 4 : 0);
            EXPECT_EQ(store.HasKey("Level"), c.fallsBack);
            const auto entries = Log::Entries();
            // Entries looks at the log without emptying it, so the check for secrets below still
            // sees the same messages.
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const LogEntry& e) {
                return e.text.find("previous complete save") != std::string::npos;
            }) == c.fallsBack);
            ExpectQuietAboutSecrets(key);
            store.SetInt("Level", 13);
            // The save is refused only where the values could not be read. Falling back gives the
            // game something to run with, but the unread file may be perfectly good and must not
            // be replaced.
            EXPECT_EQ(store.Save(), c.savedOver);
        }
        Log::Clear();
        // The key survives in every case that falls back. Where it was lost with its backup, the
        // save has made a new one.
        EXPECT_EQ(medium.Key() == key, c.fallsBack);
        if (!c.savedOver) {
            // Nothing is saved over what could not be looked at.
            EXPECT_EQ(medium.Values(), damaged);
            continue;
        }
        // The damaged bytes are set aside, and the backup is still the previous complete save.
        ASSERT_EQ(medium.SetAsideEntries().size(), 1U);
        EXPECT_EQ(medium.SetAsideEntries()[0].bytes, damaged);
        const auto store = Open();
        EXPECT_EQ(store->GetInt("Level"), 13);
        // Rewind was not set in this run, so it shows where the values came from: 4 from the
        // previous save, or the default when nothing could be used.
        EXPECT_EQ(store->GetInt("Rewind", -1), c.fallsBack ? kPrevious.rewind : -1);
        if (c.fallsBack) {
            MemoryMedium backup;
            backup.SetKey(medium.Key());
            backup.SetValues(medium.Backup());
            // The save must not copy the damaged values to the backup. The backup therefore still
            // holds level 11, while the values now hold 13.
            EXPECT_EQ(kPrevious.Matches(Store(backup)), 4);
        }
    }
}

TEST_F(StoreBackupTest, WithoutAUsableBackupTheStoreStartsEmpty) {
    for (const bool backupDamaged : {false, true}) {
        SCOPED_TRACE(backupDamaged);
        medium = MemoryMedium();
        SaveTwice();
        medium.SetValues("garbage");
        medium.SetBackup(backupDamaged ? std::optional<std::string>("also garbage")
                                       : std::nullopt);
        Store store(medium);
        EXPECT_FALSE(store.HasKey("Level"));
        // Both files failed, or the backup was absent, and still there is a single warning for the
        // whole load.
        EXPECT_EQ(TakeTexts(LogKind::Warning).size(), 1U);
        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Save());
        // The values being replaced were damaged, so there is no complete save to back up. The
        // backup is left as it was, even when it is damaged itself.
        EXPECT_EQ(medium.Backup(), backupDamaged ? std::optional<std::string>("also garbage")
                                                 : std::nullopt);
        EXPECT_EQ(Open()->GetInt("Level"), 1);
    }
}

// Every byte of a small saved store is damaged in turn, each in two ways: with the top bit, which
// no JSON text may hold outside a string, and with the lowest, which keeps the byte ASCII and
// often printable; a value the damage costs is read from the backup. Then the same for the
// backup, with values that cannot be read at all.
TEST_F(StoreBackupTest, AnyOneDamagedByteCostsAtMostTheValueItFallsIn) {
    SaveTwice();
    const std::string key = *medium.Key();
    const std::string values = *medium.Values();
    const std::string backup = *medium.Backup();
    // Counts for the test report only. The expectations in the loop decide whether the test
    // passes.
    struct Tally {
        int flips = 0;
        int lostNothing = 0;
        int kept = 0;
        int lost = 0;
        int fromBackup = 0;
        int fellBack = 0;
    };
    for (const bool inBackup : {false, true}) {
        const std::string& saved = inBackup ? backup : values;
        for (const int mask : {0x80, 0x01}) {
            const std::string which = std::string(inBackup ? "backup" : "values") +
                                      (mask == 0x80 ? "_top_bit" : "_low_bit");
            SCOPED_TRACE(which);
            Tally tally;
            for (std::size_t at = 0; at < saved.size(); ++at) {
                std::string damaged = saved;
                // With the lowest bit flipped, the 2 (0x32) of level 12 becomes a 3 (0x33). The
                // file is still valid JSON and says 13, so nothing but the entry's check can catch
                // it.
                damaged[at] = static_cast<char>(damaged[at] ^ mask);
                medium.SetValues(inBackup ? std::string("unreadable") : damaged);
                medium.SetBackup(inBackup ? damaged : backup);
                // The stores in this loop are only read and never saved, so each round starts from
                // exactly the bytes set above.
                const Store store(medium);
                ExpectQuietAboutSecrets(key);

                ++tally.flips;
                const Sample& expected = inBackup ? kPrevious : kLatest;
                // Damage outside the entries, for instance in the version, can make the whole file
                // unusable. The store then holds the previous save complete, which is an accepted
                // result and is counted apart.
                if (!inBackup && kPrevious.Matches(store) == 4) {
                    ++tally.fellBack;
                    continue;
                }
                const int kept = expected.Matches(store);
                const int absent = 4 - static_cast<int>(store.HasKey("Level")) -
                                   static_cast<int>(store.HasKey("Rewind")) -
                                   static_cast<int>(store.HasKey("isSoundOn")) -
                                   static_cast<int>(store.HasKey("dataCreatePlayerObscured"));
                EXPECT_GE(kept, 3) << "byte " << at << " of\n" << saved;
                if (inBackup) {
                    // The backup is the last resort, so a damaged value can only be missing. Each
                    // of the four must be either right or absent; a sum below 4 means that a wrong
                    // value was accepted.
                    EXPECT_EQ(kept + absent, 4) << "byte " << at << ": a value read wrong";
                } else {
                    // A value the damage cost is the backup's, which holds every one of them.
                    EXPECT_EQ(absent, 0) << "byte " << at << ": a value lost";
                    // The two samples differ in every value.
                    EXPECT_EQ(kept + kPrevious.Matches(store), 4)
                        << "byte " << at << ": a value read wrong";
                    tally.fromBackup += 4 - kept;
                }
                tally.lostNothing += kept + absent == 4 && absent == 0 ? 1 : 0;
                tally.kept += kept;
                tally.lost += absent;
            }
            // The name of the pass is part of each property name, because a later value recorded
            // under the same name would replace the earlier one.
            RecordProperty(which + "_flips", tally.flips);
            RecordProperty(which + "_flips_losing_nothing", tally.lostNothing);
            RecordProperty(which + "_values_kept", tally.kept);
            RecordProperty(which + "_values_lost", tally.lost);
            RecordProperty(which + "_values_from_backup", tally.fromBackup);
            RecordProperty(which + "_fell_back", tally.fellBack);
        }
    }
}

// Both stores open before any key exists. The second must take over the key that the first saved,
// because writing its own would make the first one's values fail their checks.
TEST_F(StoreTest, TwoFirstRunsOnOneMediumEndUpWithOneKey) {
    Store first(medium);
    Store second(medium);
    first.SetInt("Level", 1);
    ASSERT_TRUE(first.Save());
    second.SetInt("Level", 2);
    ASSERT_TRUE(second.Save());
    first.SetInt("Rewind", 4);
    ASSERT_TRUE(first.Save());
    EXPECT_EQ(medium.Calls(Op::WriteKey), 1);

    const auto store = Open();
    // The first store still has 1 in memory when it saves Rewind. Only keys changed since its last
    // save are written, so the second store's 2 stays.
    EXPECT_EQ(store->GetInt("Level"), 2) << "the first had not changed it since its save";
    EXPECT_EQ(store->GetInt("Rewind"), 4);
    EXPECT_TRUE(Log::Take().empty());
}

// Two games on one medium, each saving its own changes: neither takes back what the other saved.
TEST_F(StoreTest, ASaveKeepsWhatAnotherGameSavedMeanwhile) {
    {
        Store setup(medium);
        setup.SetInt("Level", 2);
        setup.SetBool("isSoundOn", true);
        setup.SetString("record", "theirs");
        ASSERT_TRUE(setup.Save());
    }
    Store a(medium);
    Store b(medium);
    // The rule belongs to a store and not to the saved file, so each store has to be told.
    a.KeepHighest("Level");
    b.KeepHighest("Level");
    for (const int level : {3, 4, 5}) {
        a.SetInt("Level", level);
        ASSERT_TRUE(a.Save());
    }
    a.SetBool("isSoundOn", false);
    a.DeleteKey("record");
    ASSERT_TRUE(a.Save());

    // B was opened at level 2 and wins once; it also changes a key A never touched.
    b.SetInt("Level", 3);
    b.SetInt("Rewind", 1);
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(b.GetInt("Level"), 5) << "the higher level is kept, in memory too";
    EXPECT_FALSE(b.GetBool("isSoundOn", true)) << "what A changed and B did not";
    EXPECT_FALSE(b.HasKey("record")) << "deleted by A";
    // The merged result is now the saved state in memory as well, so taking over A's values does
    // not count as a change to be saved.
    EXPECT_FALSE(b.HasUnsavedChanges());

    const auto store = Open();
    EXPECT_EQ(store->GetInt("Level"), 5);
    EXPECT_EQ(store->GetInt("Rewind"), 1);
    EXPECT_FALSE(store->GetBool("isSoundOn", true));
    // B wins again, from where it stood: the level it writes is still below A's.
    b.SetInt("Level", 4);
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(Open()->GetInt("Level"), 5);
    // A key without the rule takes the later save's own value.
    a.SetInt("Rewind", 3);
    ASSERT_TRUE(a.Save());
    EXPECT_EQ(Open()->GetInt("Rewind"), 3);
    EXPECT_EQ(Open()->GetInt("Level"), 5);
    EXPECT_TRUE(Log::Take().empty());
}

TEST_F(StoreTest, KnowsWhatIsUnsavedWhatIsDueAtOnceAndWhetherSavingFails) {
    Store store(medium);
    // Marks a key whose changes should not wait for the next regular save. SaveDue only reports
    // this, and the caller still has to call Save.
    store.SaveAtOnce("Level");
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.SetInt("Rewind", 5);
    // Rewind is not marked, so its change is unsaved but not due. Setting the marked Level is what
    // makes a save due.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(store.SaveDue());
    store.SetInt("Level", 1);
    EXPECT_TRUE(store.SaveDue());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.SaveDue());
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.SetInt("Level", 1);
    EXPECT_FALSE(store.SaveDue()) << "the same value is no change";
    EXPECT_FALSE(store.HasUnsavedChanges());

    // Without a count, every write fails until the call with 0 below ends it.
    medium.Fail(Op::WriteValues);
    store.SetInt("Level", 2);
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(store.Save());
        // A failed save leaves the change pending, so the caller can go on trying. SaveFailing
        // tells it that the player's progress is not reaching the medium.
        EXPECT_TRUE(store.SaveFailing());
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    EXPECT_EQ(TakeTexts(LogKind::Error).size(), 1U) << "one error for the failures in a row";
    medium.Fail(Op::WriteValues, 0);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.SaveFailing());
    // The end of a row of failures is logged once as well, so the log shows that saving works
    // again.
    EXPECT_EQ(TakeTexts(LogKind::Info).size(), 1U);
    EXPECT_EQ(Open()->GetInt("Level"), 2);
}

}  // namespace
}  // namespace platform
