// Effects that play on their own once started.
#include "platform/effects.hpp"

namespace platform {

void ParticleEffect::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    if (!playing_) return;
    const Vector3 s = gameObject().lossyScale();
    DrawCommand c;
    c.sprite = sprite;
    c.position = gameObject().position();
    c.size = {2 * s.x, 2 * s.y};
    c.order = sortingOrder;
    c.alpha = duration > 0 ? 1 - elapsed_ / duration : 0;
    out.push_back(std::move(c));
}

}  // namespace platform
