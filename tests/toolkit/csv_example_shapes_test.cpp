// Tests that the example shapes are described as declared and read as their tables are laid out.
#include "toolkit/csv/tutorials/example_shapes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/record_type.hpp"
#include "toolkit/csv/csv_reader.hpp"

namespace {

using Brelt::CsvTools::CsvReader;
using namespace Brelt::CsvTools::Tutorials;

// Checks that the example record types are described to the type registry as they are declared,
// and that tables laid out for them can be read. The first test looks each type up by its full
// name and compares its field names, in order, through this helper. The other two pass small texts
// to CsvReader, which depends on those descriptions. RegisterExampleShapes therefore has to run
// before a lookup or a read, and since the registry is shared and tests may run alone, each test
// calls it for itself.
std::vector<std::string> FieldNames(const platform::Type& type) {
    std::vector<std::string> names;
    for (const auto& field : type.GetFields()) names.push_back(field.Name());
    return names;
}

TEST(CsvExampleShapesTest, EveryShapeIsFoundByNameWithItsFieldsInOrder) {
    RegisterExampleShapes();
    RegisterExampleShapes();  // a second call is harmless
    struct Case {
        const char* name;
        // A reference and not a copy, because the test compares the address of the description.
        const platform::Type& type;
        std::vector<std::string> fields;
    };
    // Type names are written with dots for the namespace and a plus sign for a type inside
    // another, as in "RankingData+ItemDictionary".
    const std::string ns = "Brelt.CsvTools.Tutorials.";
    const std::vector<Case> cases = {
        {"ConstData",
         platform::TypeOf<ConstData>(),
         {"maxhp", "type", "intarray", "floatarray", "stringarray"}},
        {"LanguageDataExample", platform::TypeOf<LanguageDataExample>(), {"data"}},
        {"RankingData", platform::TypeOf<RankingData>(), {"itemDict"}},
        {"RankingData+ItemDictionary", platform::TypeOf<RankingData::ItemDictionary>(), {}},
        {"ShopGroupExample", platform::TypeOf<ShopGroupExample>(), {"shopGroups", "shopDict"}},
        {"ShopGroupExample+ShopGroup",
         platform::TypeOf<ShopGroupExample::ShopGroup>(),
         {"groupId", "stageMin", "stageMax", "shops"}},
        {"ShopGroupExample+Shop",
         platform::TypeOf<ShopGroupExample::Shop>(),
         {"shopType", "groupRate", "rewardStocks"}},
        {"ShopGroupExample+RewardStock",
         platform::TypeOf<ShopGroupExample::RewardStock>(),
         {"id", "rate", "stock", "resources", "reward"}},
        {"ShopGroupExample+Resource",
         platform::TypeOf<ShopGroupExample::Resource>(),
         {"resType", "resId", "resNumber"}},
        {"ShopGroupExample+Reward",
         platform::TypeOf<ShopGroupExample::Reward>(),
         {"moneyType", "moneyValue"}},
        {"ShopGroupExample+ShopGroupDictionary",
         platform::TypeOf<ShopGroupExample::ShopGroupDictionary>(),
         {}},
        {"SpawnEnemyExample", platform::TypeOf<SpawnEnemyExample>(), {"spawnEnemies"}},
        {"SpawnEnemyExample+SpawnEnemy",
         platform::TypeOf<SpawnEnemyExample::SpawnEnemy>(),
         {"timeStart", "timeEnd", "zoneId", "bonuses"}},
        {"SpawnEnemyExample+Bonus",
         platform::TypeOf<SpawnEnemyExample::Bonus>(),
         {"typeId", "number", "interval", "bonusHp", "bonusMoveSpeed", "bonusAtk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pointer equality demands the very same description that TypeOf gives, so a second one
        // registered under the same name would not pass.
        EXPECT_EQ(platform::TypeRegistry::Instance().FindType(ns + c.name), &c.type);
        // An empty list in the table is a real expectation: the two dictionary types are
        // registered without fields.
        EXPECT_EQ(FieldNames(c.type), c.fields);
    }
    // Members are compared with their numbers and in their order of declaration, beginning at 1
    // and not at 0.
    const auto& country = platform::TypeOf<RankingData::Country>().EnumMembers();
    EXPECT_EQ(country, (std::vector<std::pair<std::string, std::int64_t>>{
                           {"gb", 1}, {"de", 2}, {"fi", 3}, {"be", 4}}));
}

TEST(CsvExampleShapesTest, RankingTableReadsWithItsEnumerationColumn) {
    RegisterExampleShapes();
    const char* text =
        "ranking,driver,constructor,score,podium,country,win\n"
        "1,Ada,Red,\"25\",3,gb,\"Monza,Spa\"\n"
        "2,Bo,Blue,18,,fi,\n";
    auto items = CsvReader::Deserialize<RankingData::Item>(text);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].country, RankingData::Country::gb);
    EXPECT_EQ(items[0].score, 25);
    // The quotation marks keep the comma inside the cell, and the array conversion then splits the
    // cell at it into two texts.
    EXPECT_EQ(items[0].win, (std::vector<std::string>{"Monza", "Spa"}));
    EXPECT_EQ(items[1].country, RankingData::Country::fi);
    // The podium cell of the second row is empty, so the field keeps its default.
    EXPECT_EQ(items[1].podium, 0);
    // The row ends in a separator, which adds no cell, so the row is one column short and the list
    // keeps its default.
    EXPECT_TRUE(items[1].win.empty());
}

TEST(CsvExampleShapesTest, RewardStockReadsItsNestedRewardFromItsOwnColumns) {
    RegisterExampleShapes();
    // The resources run from column 3 up to the empty cell; the reward's columns come after it.
    auto stocks = CsvReader::Deserialize<ShopGroupExample::RewardStock>(
        "id,rate,stock,res_type,gap,money_type,money_value\n1,50,3,7,,2,100\n");
    ASSERT_EQ(stocks.size(), 1u);
    // Column 3 holds 7 and column 4, "gap", is empty, so the run of resources ends after one
    // element.
    ASSERT_EQ(stocks[0].resources.size(), 1u);
    // The header has no column for this field: the simple fields of an array element are all
    // filled from its one cell.
    EXPECT_EQ(stocks[0].resources[0].resNumber, 7);
    // The nested reward is found through the header, in columns 5 and 6, and does not depend on
    // where the resources ended.
    EXPECT_EQ(stocks[0].reward.moneyType, 2);
    EXPECT_EQ(stocks[0].reward.moneyValue, 100);
}

}  // namespace
