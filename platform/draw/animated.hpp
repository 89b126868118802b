// Components whose running effect the engine advances once per frame, after the tweens.
#pragma once

namespace platform {

class Animated {
public:
    using CastSelf = Animated;  // components list it among their interfaces
    virtual ~Animated() = default;
    virtual void Advance(float gameDeltaTime) = 0;
};

}  // namespace platform
