// The stored player record taken in at start.
#include "game/persistence/player_record.hpp"

#include <exception>
#include <string>

#include "game/flow/game_manager.hpp"
#include "game/persistence/saved_keys.hpp"
#include "platform/core/log.hpp"
#include "toolkit/utility_game.hpp"

namespace game {

void LoadStoredPlayerRecord(GameManager& manager) {
    platform::Store& store = manager.engine().store();
    const std::string text = store.GetString(keys::DataCreatePlayer, "");
    if (text.empty()) return;
    try {
        manager.dataCreatePlayer = toolkit::UtilityGame::LoadDataCreatePlayer();
    } catch (const std::exception&) {
        // The parser's message quotes the text, which stays out of the log.
        const bool kept = store.KeepAside(text, "player record");
        platform::Log::Warning(std::string("Player record: the saved record cannot be read; ") +
                               (kept ? "it is kept aside, and a new record is used"
                                     : "it could not be kept aside either, and a new record is "
                                       "used"));
    }
}

}  // namespace game
