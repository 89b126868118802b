// The game's start check of the authored level tables.
#include "game/levels/level_table_loader.hpp"

#include <vector>

#include "platform/core/log.hpp"

namespace game {
namespace {

// Newlines go only between faults, so the text has no trailing one and an empty list gives an
// empty string.
std::string Describe(const std::vector<LevelTableFault>& faults) {
    std::string text;
    for (const auto& f : faults) {
        if (!text.empty()) text += '\n';
        text += f.ToString();
    }
    return text;
}

}  // namespace

// The base class is built before faults_, so Describe still reads the full list; only then is it
// moved into the member.
LevelTableError::LevelTableError(std::vector<LevelTableFault> faults)
    : platform::RuntimeError(Describe(faults)), faults_(std::move(faults)) {}

LevelTables ReadLevelTables(std::string_view firstText, const std::string& firstName,
                            std::string_view randomText, const std::string& randomName,
                            int capacity) {
    LevelTables tables;
    auto faults = CheckLevelTables(firstText, firstName, randomText, randomName, capacity, &tables);
    for (const auto& f : faults)
        if (f.IsWarning()) platform::Log::Warning(f.ToString());
    // Must follow the logging loop, as erased warnings are gone. Tables with warnings alone are
    // returned, and the exception carries errors only.
    std::erase_if(faults, [](const LevelTableFault& f) { return f.IsWarning(); });
    if (!faults.empty()) throw LevelTableError(std::move(faults));
    return tables;
}

}  // namespace game
