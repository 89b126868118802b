// The game's start check of the authored level tables: read them, or refuse them whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_rules.hpp"
#include "game/levels/level_tables.hpp"
#include "platform/core/errors.hpp"

namespace game {

// A table that cannot be used; what() lists every error, one a line.
class LevelTableError : public platform::RuntimeError {
public:
    explicit LevelTableError(std::vector<LevelTableFault> faults);
    const std::vector<LevelTableFault>& faults() const { return faults_; }

private:
    std::vector<LevelTableFault> faults_;
};

// The two tables from their texts, named by `firstName` and `randomName` in faults; raises
// LevelTableError when either has an error by CheckLevelTables for box capacity `capacity`.
// Each warning goes to the engine's log, also when an error follows.
LevelTables ReadLevelTables(std::string_view firstText, const std::string& firstName,
                            std::string_view randomText, const std::string& randomName,
                            int capacity);

// The tables that ship with the game.
std::string_view BuiltinFirstLevelsCsv();
std::string_view BuiltinRandomLevelsCsv();

}  // namespace game
