// Effects that play on their own once started.
#include "platform/effects.hpp"

#include "platform/engine.hpp"
#include "platform/skeleton.hpp"

namespace platform {
namespace {
// A component that is detached or outside a scene still starts its effect; only the trace entry is
// left out.
void Record(const Component& c, TraceKind kind, const std::string& name) {
    if (c.IsAttached() && c.gameObject().scene() != nullptr) {
        Engine& e = c.engine();
        e.trace().Record(kind, name, e.time().time, &c.gameObject());
    }
}
}  // namespace

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0;
    ++plays_;
    Record(*this, TraceKind::Particles, sprite);
}

void ClipAnimation::Play() {
    playing_ = true;
    time_ = 0;
    ++plays_;
    Record(*this, TraceKind::Clip, clip);
}

// The track is checked before anything changes, so a refused call leaves the current animation
// running. Naming the animation already playing restarts it and counts as another start.
void SkeletonAnimation::SetAnimation(int track, std::string name, bool loop) {
    if (track != 0) throw ArgumentOutOfRangeError("Only track 0 is played");
    animation_ = std::move(name);
    loop_ = loop;
    time_ = 0;
    ++starts_;
    // By now `name` has been moved from, so the trace takes the member.
    Record(*this, TraceKind::Animation, animation_);
}

void ParticleEffect::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    if (!playing_) return;
    const Vector3 s = gameObject().lossyScale();
    DrawCommand c;
    c.sprite = sprite;
    c.position = gameObject().position();
    c.size = {2 * s.x, 2 * s.y};
    c.order = sortingOrder;
    // Fades in a straight line: 0.5 seconds into a duration of 2 gives 0.75. A duration of zero
    // would divide by zero, so it draws fully transparent instead.
    c.alpha = duration > 0 ? 1 - elapsed_ / duration : 0;
    out.push_back(std::move(c));
}

}  // namespace platform
