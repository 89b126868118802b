// Tests of the dictionary that stores itself as two parallel lists.
#include "toolkit/csv/serializable_dictionary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/csv/tutorials/ranking_data.hpp"

namespace {

using Brelt::CsvTools::SerializableDictionary;
using Brelt::CsvTools::StringIntDictionary;
using Brelt::CsvTools::Tutorials::RankingData;

TEST(SerializableDictionaryTest, StoredAndLoadedAgainHasTheSameEntries) {
    StringIntDictionary stored{{"gold", 10}, {"gems", 3}, {"keys", 0}};
    stored.OnBeforeSerialize();
    ASSERT_EQ(stored.SerializedKeys().size(), 3u);
    // The map has no fixed order, so the test checks that key i and value i belong together
    // instead of expecting a certain sequence.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(stored.at(stored.SerializedKeys()[i]), stored.SerializedValues()[i]);

    StringIntDictionary loaded;
    loaded.SerializedKeys() = stored.SerializedKeys();
    loaded.SerializedValues() = stored.SerializedValues();
    // Filling the two lists does not change the map; this call rebuilds it from them.
    loaded.OnAfterDeserialize();
    using Map = std::unordered_map<std::string, std::int32_t>;
    // The casts compare the entries alone and leave the lists out.
    EXPECT_EQ(static_cast<const Map&>(loaded), static_cast<const Map&>(stored));
}

TEST(SerializableDictionaryTest, LoadingKeepsTheLaterOfRepeatedKeysAndDropsSurplus) {
    SerializableDictionary<int, std::string> map{{9, "old"}};
    // Pairs are taken in order: 1 gets a, 2 gets b, then 1 is overwritten with c. Key 4 has no
    // value and is dropped, and the earlier entry 9 is gone too.
    map.SerializedKeys() = {1, 2, 1, 4};
    map.SerializedValues() = {"a", "b", "c"};
    map.OnAfterDeserialize();
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(1), "c");
    EXPECT_EQ(map.at(2), "b");

    map.SerializedValues() = {"x", "y", "z", "w", "v"};
    map.SerializedKeys() = {5};
    map.OnAfterDeserialize();
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(5), "x");
}

TEST(SerializableDictionaryTest, StoringReplacesEarlierLists) {
    RankingData::ItemDictionary items;
    // Old lists that do not match the map; storing must replace them, not append.
    items.SerializedKeys() = {7, 8};
    items.SerializedValues() = {RankingData::Item{}, RankingData::Item{}};
    RankingData::Item item;
    item.driver = "Ada";
    items.emplace(1, item);
    items.OnBeforeSerialize();
    EXPECT_EQ(items.SerializedKeys(), std::vector<std::int32_t>{1});
    ASSERT_EQ(items.SerializedValues().size(), 1u);
    EXPECT_EQ(items.SerializedValues()[0].driver, "Ada");
}

}  // namespace
