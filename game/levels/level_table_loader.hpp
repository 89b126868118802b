// Reads the authored level tables and checks every row against the bounds the builder trusts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_tables.hpp"
#include "platform/core/errors.hpp"

namespace game {

// One broken rule in one cell. Rows and columns count as a spreadsheet shows them: row 1 is the
// header, column 1 the first column.
struct LevelTableFault {
    std::string file;
    int row = 0;
    int column = 0;
    std::string rule;

    std::string ToString() const;
};

// A table that cannot be used; what() lists every fault, one a line.
class LevelTableError : public platform::RuntimeError {
public:
    explicit LevelTableError(std::vector<LevelTableFault> faults);
    const std::vector<LevelTableFault>& faults() const { return faults_; }

private:
    std::vector<LevelTableFault> faults_;
};

struct LevelTables {
    Brelt::CsvTools::Tutorials::FirstLevels first;
    Brelt::CsvTools::Tutorials::RandomLevels random;
};

inline constexpr int kFirstLevelRows = 30;
inline constexpr int kRandomLevelRows = 20;
inline constexpr int kMaxBoxes = 12;

// The two tables from their texts, named by `firstName` and `randomName` in faults; raises
// LevelTableError when a text does not parse or a row breaks a bound for box capacity
// `capacity`.
LevelTables ReadLevelTables(std::string_view firstText, const std::string& firstName,
                            std::string_view randomText, const std::string& randomName,
                            int capacity);

// The faults of one table each (no exception), for tools that report them all.
std::vector<LevelTableFault> CheckFirstLevels(std::string_view text, const std::string& name,
                                              int capacity,
                                              Brelt::CsvTools::Tutorials::FirstLevels* out);
std::vector<LevelTableFault> CheckRandomLevels(std::string_view text, const std::string& name,
                                               int capacity,
                                               Brelt::CsvTools::Tutorials::RandomLevels* out);

// The tables that ship with the game.
std::string_view BuiltinFirstLevelsCsv();
std::string_view BuiltinRandomLevelsCsv();

}  // namespace game
