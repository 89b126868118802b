// The stored player record taken in at start.
#pragma once

namespace game {

class GameManager;

// The record stored under its key becomes the manager's. Nothing stored keeps the record the
// manager has. A stored text that cannot be read as a record is kept aside through the store's
// medium, with a warning, and the manager keeps its record; the next save of the record then
// replaces the text, which is no longer lost.
void LoadStoredPlayerRecord(GameManager& manager);

}  // namespace game
