// The persistent manager of the run.
#include "game/flow/game_manager.hpp"

#include "game/persistence/saved_keys.hpp"
#include "platform/store/store.hpp"
#include "toolkit/utility_game.hpp"

namespace game {

// Keeps the rewind count in the store alone, so each read goes there and each write is saved at
// once, and writes the player record out when the application pauses or quits.
int GameManager::numberRewinds() const {
    return engine().store().GetInt(keys::Rewind, keys::kDefaultRewinds);
}

void GameManager::numberRewinds(int value) {
    platform::Store& store = engine().store();
    store.SetInt(keys::Rewind, value);
    store.Save();
}

void GameManager::SaveDataCreatePlayer() {
    toolkit::UtilityGame::SaveUserData(dataCreatePlayer);
    engine().store().Save();
}

void GameManager::OnApplicationPause(bool pauseStatus) {
    // A resume arrives as false and saves nothing.
    if (pauseStatus) SaveDataCreatePlayer();
}

void GameManager::OnApplicationQuit() { SaveDataCreatePlayer(); }

}  // namespace game
