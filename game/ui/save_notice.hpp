// The notice a player gets while progress cannot be saved, and the request to keep the saves.
#pragma once

#include "platform/scene/game_object.hpp"

namespace game {

// Shows `notice` while the store's saves fail and hides it once one works again. Once the player
// has won a level in this run, asks the device once to keep the saves when it clears space.
class SaveNotice : public platform::CopyableComponent<SaveNotice> {
public:
    MIMLET_COMPONENT_NAME(SaveNotice)

    static constexpr const char* kText = "Your progress can't be saved on this device right now";

    platform::Ref<platform::GameObject> notice;

    void Start() override;
    void Update() override;

    void RemapReferences(const platform::ReferenceMap& map) override { map.All(notice); }

private:
    int levelAtStart_ = 0;
    bool askedToKeep_ = false;
};

}  // namespace game
