// Example shape of a race ranking: one row per driver, with an enumeration column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/csv/serializable_dictionary.hpp"

namespace Brelt::CsvTools::Tutorials {

struct RankingData {
    // No member is 0, so a field never read stays visibly unset.
    enum class Country : std::int32_t { gb = 1, de = 2, fi = 3, be = 4 };

    struct Item {
        std::int32_t ranking = 0;
        std::string driver;
        std::string constructor;
        std::int32_t score = 0;
        std::int32_t podium = 0;
        Country country{};
        std::vector<std::string> win;
    };

    class ItemDictionary : public SerializableDictionary<std::int32_t, Item> {
    public:
        using SerializableDictionary::SerializableDictionary;
    };

    ItemDictionary itemDict;
};

}  // namespace Brelt::CsvTools::Tutorials
