// The saved player record and the inventory it carries.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/json.hpp"
#include "toolkit/ledger/items.hpp"

namespace toolkit {

// The ledger's part of the saved player record.
struct Inventory {
    std::vector<ItemResources> resources;
};

inline void to_json(platform::Json& j, const Inventory& inv) {
    j = platform::Json::object();
    j["resources"] = platform::Json::array();
    for (const auto& item : inv.resources) j["resources"].push_back(item);
}
inline void from_json(const platform::Json& j, Inventory& inv) {
    platform::ReadMember(j, "resources", inv.resources);
}

// A plain record: it travels with the save and nothing in the game reads it but the ledger.
struct DataCreatePlayer {
    std::int64_t createdTimestamp = 0;
    std::int32_t interstitialAds = 0;
    std::int32_t numberAds = 0;
    bool isRemoveAds = false;
    Inventory inventoryNew;

    std::int64_t CreatedTimestamp() const { return createdTimestamp; }
    void CreatedTimestamp(std::int64_t v) { createdTimestamp = v; }
    std::int32_t InterstititialAdsCount() const { return interstitialAds; }
    void InterstititialAdsCount(std::int32_t v) { interstitialAds = v; }
    std::int32_t NumberAds() const { return numberAds; }
    void NumberAds(std::int32_t v) { numberAds = v; }
    Inventory& GetInventory() { return inventoryNew; }
    const Inventory& GetInventory() const { return inventoryNew; }
    void SetInventory(Inventory v) { inventoryNew = std::move(v); }
};

inline void to_json(platform::Json& j, const DataCreatePlayer& d) {
    j = platform::Json::object();
    j["createdTimestamp"] = d.createdTimestamp;
    j["interstitialAds"] = d.interstitialAds;
    j["numberAds"] = d.numberAds;
    j["isRemoveAds"] = d.isRemoveAds;
    j["inventoryNew"] = d.inventoryNew;
}
inline void from_json(const platform::Json& j, DataCreatePlayer& d) {
    platform::ReadMember(j, "createdTimestamp", d.createdTimestamp);
    platform::ReadMember(j, "interstitialAds", d.interstitialAds);
    platform::ReadMember(j, "numberAds", d.numberAds);
    platform::ReadMember(j, "isRemoveAds", d.isRemoveAds);
    platform::ReadMember(j, "inventoryNew", d.inventoryNew);
}

}  // namespace toolkit
