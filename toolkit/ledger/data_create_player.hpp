// The saved player record and the inventory it carries.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/store/obscured.hpp"
#include "platform/text/json.hpp"
#include "toolkit/ledger/items.hpp"

namespace toolkit {

// The ledger's part of the saved player record.
struct Inventory {
    std::vector<ItemResources> resources;
};

inline void to_json(platform::Json& j, const Inventory& inv) {
    platform::Json::array_t resources;
    for (const auto& item : inv.resources) resources.emplace_back(item);
    j = platform::JsonObject({{"resources", std::move(resources)}});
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
    toolkit::Inventory inventoryNew;

    std::int64_t CreatedTimestamp() const { return createdTimestamp; }
    void CreatedTimestamp(std::int64_t v) { createdTimestamp = v; }
    std::int32_t InterstititialAdsCount() const { return interstitialAds; }
    void InterstititialAdsCount(std::int32_t v) { interstitialAds = v; }
    std::int32_t NumberAds() const { return numberAds; }
    void NumberAds(std::int32_t v) { numberAds = v; }
    // Named as the type it returns, so the type is spelt qualified inside this record.
    toolkit::Inventory& Inventory() { return inventoryNew; }
    const toolkit::Inventory& Inventory() const { return inventoryNew; }
    void Inventory(toolkit::Inventory v) { inventoryNew = std::move(v); }
};

inline void to_json(platform::Json& j, const DataCreatePlayer& d) {
    j = platform::JsonObject({{"createdTimestamp", d.createdTimestamp},
                              {"interstitialAds", d.interstitialAds},
                              {"numberAds", d.numberAds},
                              {"isRemoveAds", d.isRemoveAds},
                              {"inventoryNew", d.inventoryNew}});
}

// The plain integers are read as strictly as the obscured ones: an integer in the field's range,
// or the serializer's error. A plain read casts whatever number it finds, which is undefined for
// a fraction beyond the field's range and silently cuts anything else to fit.
template <class T>
void ReadExactInteger(const platform::Json& j, const char* name, T& field) {
    platform::Obscured<T> exact = field;
    platform::ReadMember(j, name, exact);
    field = exact;
}

inline void from_json(const platform::Json& j, DataCreatePlayer& d) {
    ReadExactInteger(j, "createdTimestamp", d.createdTimestamp);
    ReadExactInteger(j, "interstitialAds", d.interstitialAds);
    ReadExactInteger(j, "numberAds", d.numberAds);
    platform::ReadMember(j, "isRemoveAds", d.isRemoveAds);
    platform::ReadMember(j, "inventoryNew", d.inventoryNew);
}

}  // namespace toolkit
