// The authored level tables: fixed layouts of the first levels and counts of the random ones.
#pragma once

#include <cstdint>
#include <vector>

namespace Brelt::CsvTools::Tutorials {

// The fixed levels; row n is level n.
struct FirstLevels {
    // One filled box: its colour ids from the top piece down.
    struct Boxes {
        std::vector<std::int32_t> box1;
        friend bool operator==(const Boxes&, const Boxes&) = default;
    };

    struct FirstLevelsData {
        std::int32_t emptyBox = 0;
        std::int32_t fillBox = 0;
        std::int32_t totalBox = 0;
        std::vector<Boxes> boxes;
        friend bool operator==(const FirstLevelsData&, const FirstLevelsData&) = default;
    };

    std::vector<FirstLevelsData> firstLevelsDatas;
    friend bool operator==(const FirstLevels&, const FirstLevels&) = default;
};

// The table-driven random levels; row n is level 30 + n.
struct RandomLevels {
    struct RandomLevelsData {
        std::int32_t emptyBox = 0;
        std::int32_t fillBox = 0;
        std::int32_t totalBox = 0;
        std::int32_t numberColors = 0;
        friend bool operator==(const RandomLevelsData&, const RandomLevelsData&) = default;
    };

    std::vector<RandomLevelsData> randomlevelsDatas;
    friend bool operator==(const RandomLevels&, const RandomLevels&) = default;
};

// The module the game's record types are registered in.
inline constexpr const char* kGameTypesModule = "game";

// Registers both tables and their row shapes under their full names. Call it before reading a
// table; later calls do nothing.
void RegisterLevelTableShapes();

}  // namespace Brelt::CsvTools::Tutorials

namespace game {

// Both authored tables, as the game receives them.
struct LevelTables {
    Brelt::CsvTools::Tutorials::FirstLevels first;
    Brelt::CsvTools::Tutorials::RandomLevels random;
    friend bool operator==(const LevelTables&, const LevelTables&) = default;
};

}  // namespace game
