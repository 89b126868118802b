// The engine's clocks: game time (scaled), real time (unscaled) and the frame count.
#pragma once

#include <cstdint>

namespace platform {

struct Time {
    double time = 0;                  // game seconds since start; stops while timeScale is 0
    float deltaTime = 0;              // game seconds of the current frame
    float timeScale = 1;              // multiplies real time into game time
    double realtimeSinceStartup = 0;  // real seconds since start, whatever the time scale
    float unscaledDeltaTime = 0;      // real seconds of the current frame
    std::int64_t frameCount = 0;      // frames begun so far
};

}  // namespace platform
