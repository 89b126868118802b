// The mark of a done box: a lid that closes over it while it holds a finished stack.
#pragma once

#include "platform/scene/game_object.hpp"

namespace game {

class Box;

// The sparks of a completed box are over in a moment; the lid stays until the board is
// cleared, and goes again if a rewind takes a piece back out. It follows the box's own done
// test every frame, so that no rule has to remember it.
class DoneMark : public platform::CopyableComponent<DoneMark> {
public:
    MIMLET_COMPONENT_NAME(DoneMark)

    platform::Ref<Box> box;
    platform::Ref<platform::GameObject> lid;

    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override { map.All(box, lid); }
};

}  // namespace game
