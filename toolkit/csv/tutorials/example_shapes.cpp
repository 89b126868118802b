// Registration of the example record shapes with the type registry.
#include "toolkit/csv/tutorials/example_shapes.hpp"

#include "platform/text/record_type.hpp"
#include "toolkit/csv/csv_reader.hpp"

namespace Brelt::CsvTools::Tutorials {
namespace {

using platform::EnumType;
using platform::RecordType;

// Describes the example shapes to the type registry: each record type gets a full name and, where
// it has fields to read, a list tying field names to members. RegisterExampleShapes runs
// RegisterAll once, which registers the shared dictionaries first and then each shape followed by
// its nested types. A nested type is named with "+" after its outer type, as in
// "Brelt.CsvTools.Tutorials.RankingData+Item".
void RegisterAll() {
    RegisterDictionaryTypes();
    platform::Module& m = platform::GetModule(kCsvToolsModule);
    const std::string ns = "Brelt.CsvTools.Tutorials.";

    using CD = ConstData;
    // The string, not the C++ member name, is what CSVSerializer compares with an id or header
    // cell, so changing it changes which cell fills the field.
    RecordType<CD>(ns + "ConstData", m)
        .Field("maxhp", &CD::maxhp)
        .Field("type", &CD::type)
        .Field("intarray", &CD::intarray)
        .Field("floatarray", &CD::floatarray)
        .Field("stringarray", &CD::stringarray);

    RecordType<LanguageDataExample>(ns + "LanguageDataExample", m)
        .Field("data", &LanguageDataExample::data);

    using RD = RankingData;
    RecordType<RD>(ns + "RankingData", m).Field("itemDict", &RD::itemDict);
    using Item = RD::Item;
    RecordType<Item>(ns + "RankingData+Item", m)
        .Field("ranking", &Item::ranking)
        .Field("driver", &Item::driver)
        .Field("constructor", &Item::constructor)
        .Field("score", &Item::score)
        .Field("podium", &Item::podium)
        .Field("country", &Item::country)
        .Field("win", &Item::win);
    // Ties each text name to its enumerator. The list is separate from the enum's declaration, so
    // a new country has to be added in both places.
    EnumType<RD::Country>(ns + "RankingData+Country", m)
        .Member("gb", RD::Country::gb)
        .Member("de", RD::Country::de)
        .Member("fi", RD::Country::fi)
        .Member("be", RD::Country::be);
    // Registered without fields, so a walk over its own fields, such as the one in
    // CSVSerializer::Create, finds nothing to fill.
    RecordType<RD::ItemDictionary>(ns + "RankingData+ItemDictionary", m);

    using SG = ShopGroupExample;
    RecordType<SG>(ns + "ShopGroupExample", m)
        .Field("shopGroups", &SG::shopGroups)
        .Field("shopDict", &SG::shopDict);
    // The integer list stageMin can come from one quoted cell such as "1,2,3" in CSVSerializer,
    // but shops holds records, for which it accepts only an empty cell.
    RecordType<SG::ShopGroup>(ns + "ShopGroupExample+ShopGroup", m)
        .Field("groupId", &SG::ShopGroup::groupId)
        .Field("stageMin", &SG::ShopGroup::stageMin)
        .Field("stageMax", &SG::ShopGroup::stageMax)
        .Field("shops", &SG::ShopGroup::shops);
    RecordType<SG::Shop>(ns + "ShopGroupExample+Shop", m)
        .Field("shopType", &SG::Shop::shopType)
        .Field("groupRate", &SG::Shop::groupRate)
        .Field("rewardStocks", &SG::Shop::rewardStocks);
    RecordType<SG::RewardStock>(ns + "ShopGroupExample+RewardStock", m)
        .Field("id", &SG::RewardStock::id)
        .Field("rate", &SG::RewardStock::rate)
        .Field("stock", &SG::RewardStock::stock)
        .Field("resources", &SG::RewardStock::resources)
        .Field("reward", &SG::RewardStock::reward);
    RecordType<SG::Resource>(ns + "ShopGroupExample+Resource", m)
        .Field("resType", &SG::Resource::resType)
        .Field("resId", &SG::Resource::resId)
        .Field("resNumber", &SG::Resource::resNumber);
    RecordType<SG::Reward>(ns + "ShopGroupExample+Reward", m)
        .Field("moneyType", &SG::Reward::moneyType)
        .Field("moneyValue", &SG::Reward::moneyValue);
    RecordType<SG::ShopGroupDictionary>(ns + "ShopGroupExample+ShopGroupDictionary", m);

    using SE = SpawnEnemyExample;
    RecordType<SE>(ns + "SpawnEnemyExample", m).Field("spawnEnemies", &SE::spawnEnemies);
    RecordType<SE::SpawnEnemy>(ns + "SpawnEnemyExample+SpawnEnemy", m)
        .Field("timeStart", &SE::SpawnEnemy::timeStart)
        .Field("timeEnd", &SE::SpawnEnemy::timeEnd)
        .Field("zoneId", &SE::SpawnEnemy::zoneId)
        .Field("bonuses", &SE::SpawnEnemy::bonuses);
    RecordType<SE::Bonus>(ns + "SpawnEnemyExample+Bonus", m)
        .Field("typeId", &SE::Bonus::typeId)
        .Field("number", &SE::Bonus::number)
        .Field("interval", &SE::Bonus::interval)
        .Field("bonusHp", &SE::Bonus::bonusHp)
        .Field("bonusMoveSpeed", &SE::Bonus::bonusMoveSpeed)
        .Field("bonusAtk", &SE::Bonus::bonusAtk);
}

}  // namespace

void RegisterExampleShapes() {
    // The comma operator drops the void result of RegisterAll and yields true as the initial
    // value. If RegisterAll throws, the static stays uninitialised and the next call runs the
    // whole registration again.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace Brelt::CsvTools::Tutorials
