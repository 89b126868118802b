// Screen helpers: the screen's edges in world space, seen through the main camera.
#pragma once

#include "platform/math.hpp"

namespace toolkit {

class GameHelper {
public:
    // Computed once per run, at the first use, from the main camera and the screen size then,
    // and never updated: the left edge 90 pixels above the bottom, and the top-right corner.
    static platform::Vector3 bottomLeft();
    static platform::Vector3 topRight();
};

}  // namespace toolkit
