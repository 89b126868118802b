// Example shape of shop offers: groups of shops, each with stocked rewards and their costs.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/csv/serializable_dictionary.hpp"

namespace Brelt::CsvTools::Tutorials {

// Models shop offers as nested plain data: a group holds shops, a shop holds reward stocks, and a
// reward stock holds a list of resource entries and one reward. The groups can be kept as a list
// or in a dictionary keyed by a 32-bit integer, and nothing here keeps the two in step.
struct ShopGroupExample {
    struct Resource {
        std::int32_t resType = 0;
        std::int32_t resId = 0;
        std::int32_t resNumber = 0;
    };

    struct Reward {
        std::int32_t moneyType = 0;
        std::int32_t moneyValue = 0;
    };

    struct RewardStock {
        std::int32_t id = 0;
        std::int32_t rate = 0;
        std::int32_t stock = 0;
        std::vector<Resource> resources;
        // Held by value, so Reward has to be fully defined above this struct.
        Reward reward;
    };

    struct Shop {
        std::int32_t shopType = 0;
        std::int32_t groupRate = 0;
        std::vector<RewardStock> rewardStocks;
    };

    struct ShopGroup {
        std::int32_t groupId = 0;
        std::vector<std::int32_t> stageMin;
        std::int32_t stageMax = 0;
        std::vector<Shop> shops;
    };

    class ShopGroupDictionary : public SerializableDictionary<std::int32_t, ShopGroup> {
    public:
        using SerializableDictionary::SerializableDictionary;
    };

    std::vector<ShopGroup> shopGroups;
    ShopGroupDictionary shopDict;
};

}  // namespace Brelt::CsvTools::Tutorials
