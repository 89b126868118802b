// Example shape of enemy waves: time windows, zones and per-wave bonuses.
#pragma once

#include <cstdint>
#include <vector>

namespace Brelt::CsvTools::Tutorials {

struct SpawnEnemyExample {
    struct Bonus {
        std::int32_t typeId = 0;
        std::int32_t number = 0;
        std::int32_t interval = 0;
        std::int32_t bonusHp = 0;
        std::int32_t bonusMoveSpeed = 0;
        std::int32_t bonusAtk = 0;
    };

    struct SpawnEnemy {
        std::int32_t timeStart = 0;
        std::int32_t timeEnd = 0;
        std::vector<std::int32_t> zoneId;
        std::vector<Bonus> bonuses;
    };

    std::vector<SpawnEnemy> spawnEnemies;
};

}  // namespace Brelt::CsvTools::Tutorials
