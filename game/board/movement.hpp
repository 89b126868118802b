// One recorded move: where a piece came from, where it went, and the piece.
#pragma once

#include "platform/scene/ref.hpp"

namespace game {

class Box;
class Mimlet;

struct Movement {
    platform::Ref<Box> currentBox;
    platform::Ref<Box> targetBox;
    platform::Ref<Mimlet> mimlet;

    Movement(platform::Ref<Box> currentBox_, platform::Ref<Box> targetBox_,
             platform::Ref<Mimlet> mimlet_)
        : currentBox(std::move(currentBox_)),
          targetBox(std::move(targetBox_)),
          mimlet(std::move(mimlet_)) {}
};

}  // namespace game
