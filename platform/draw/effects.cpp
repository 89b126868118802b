// Effects that play on their own once started.
#include "platform/draw/effects.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"
#include "platform/draw/look.hpp"
#include "platform/draw/skeleton.hpp"
#include "platform/draw/sprite.hpp"

namespace platform {
namespace {
void Record(const Component& c, TraceKind kind, const std::string& name) {
    // Only what is on the screen is traced: an effect started on a switched-off or pooled
    // object is not seen by anyone.
    if (c.IsAttached() && c.gameObject().scene() != nullptr && c.gameObject().activeInHierarchy()) {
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

void SkeletonAnimation::SetAnimation(int track, std::string name, bool loop) {
    if (track != 0) throw ArgumentOutOfRangeError("Only track 0 is played");
    animation_ = std::move(name);
    loop_ = loop;
    time_ = 0;
    ++starts_;
    Record(*this, TraceKind::Animation, animation_);
}

void SkeletonAnimation::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    const Vector3 s = gameObject().lossyScale();
    DrawCommand c;
    c.sprite = figure + "/" + skin_;
    c.text = animation_;
    c.time = time_;
    c.position = gameObject().position();
    c.position.x += ClipShakeOffset(gameObject());
    c.size = {size.x * s.x, size.y * s.y};
    c.order = sortingOrder;
    PoseFigure(c, figure, skin_, animation_, time_, engine().reducedMotion());
    out.push_back(std::move(c));
}

void ParticleEffect::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    // Where the player asked for less motion, the sparks are left out.
    if (!playing_ || engine().reducedMotion()) return;
    const Vector3 s = gameObject().lossyScale();
    DrawCommand c;
    c.sprite = sprite;
    c.position = gameObject().position();
    c.size = {2 * s.x, 2 * s.y};
    c.order = sortingOrder;
    c.alpha = duration > 0 ? 1 - elapsed_ / duration : 0;
    c.time = elapsed_;
    SparkBurst(c, elapsed_);
    out.push_back(std::move(c));
}

float ClipAnimation::ShakeAt(float t) const {
    if (length <= 0 || t < 0 || t >= length) return 0;
    // Three swings that die away over the clip: a head shake, not a vibration.
    constexpr float kAmplitude = 0.3f, kSwings = 3;
    const float phase = t / length;
    return kAmplitude * (1 - phase) * std::sin(2 * std::numbers::pi_v<float> * kSwings * phase);
}

void ClipAnimation::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    if (!playing_) return;
    // The flash covers the object's own picture, just above it.
    Vector2 size{1, 1};
    int order = 0;
    if (const auto* own = gameObject().GetComponent<SpriteRenderer>()) {
        size = own->sprite.size;
        order = own->sortingOrder;
    }
    const Vector3 s = gameObject().lossyScale();
    DrawCommand c;
    c.sprite = clip;
    c.position = gameObject().position();
    c.position.x += ClipShakeOffset(gameObject());
    c.size = {size.x * s.x, size.y * s.y};
    c.order = order + 1;
    c.alpha = length > 0 ? 1 - time_ / length : 0;
    c.time = time_;
    out.push_back(std::move(c));
}

float ClipShakeOffset(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        const auto* clip = o->GetComponent<ClipAnimation>();
        if (clip != nullptr && clip->isPlaying()) return clip->ShakeAt(clip->time()) * o->lossyScale().x;
    }
    return 0;
}

}  // namespace platform
