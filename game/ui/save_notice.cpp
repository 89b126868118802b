// The notice of saves that fail, and the request to keep the saves.
#include "game/ui/save_notice.hpp"

#include "game/persistence/saved_keys.hpp"
#include "platform/core/engine.hpp"

namespace game {

void SaveNotice::Start() {
    levelAtStart_ = engine().store().GetInt(keys::Level, 0);
    if (notice) notice->SetActive(false);
}

void SaveNotice::Update() {
    platform::Store& store = engine().store();
    const bool failing = store.SaveFailing();
    if (notice && notice->activeSelf() != failing) notice->SetActive(failing);
    if (!askedToKeep_ && store.GetInt(keys::Level, 0) > levelAtStart_) {
        askedToKeep_ = true;
        engine().device().KeepStorage();
    }
}

}  // namespace game
