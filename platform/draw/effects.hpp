// Effects that play on their own once started: particle bursts and clip animations.
#pragma once

#include "platform/draw/animated.hpp"
#include "platform/scene/component.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/time/time.hpp"

namespace platform {

// A burst of particles that plays once for `duration` seconds of game time.
class ParticleEffect : public CopyableComponent<ParticleEffect, Component, Drawable, Animated> {
public:
    MIMLET_COMPONENT_NAME(ParticleEffect)

    std::string sprite = "particle";
    float duration = 0.8f;
    int sortingOrder = 20;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return plays_; }
    float elapsed() const { return elapsed_; }

    void Advance(float dt) override {
        if (!playing_) return;
        elapsed_ += dt;
        if (elapsed_ >= duration) playing_ = false;
    }
    void OnDespawn() override { playing_ = false; }
    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;

private:
    bool playing_ = false;
    float elapsed_ = 0;
    int plays_ = 0;
};

// A short authored clip on an object (the rejection shake): play from the start, or stop.
// While it plays it draws its picture over the object's own sprite, fading out, and the object
// with everything under it is drawn shaking sideways (see ClipShakeOffset).
class ClipAnimation : public CopyableComponent<ClipAnimation, Component, Drawable, Animated> {
public:
    MIMLET_COMPONENT_NAME(ClipAnimation)

    std::string clip = "wrong";
    float length = 0.4f;

    void Play();
    void Stop() {
        playing_ = false;
        time_ = 0;
    }
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    int playCount() const { return plays_; }
    void Advance(float dt) override {
        if (!playing_) return;
        time_ += dt;
        if (time_ >= length) Stop();
    }
    void OnDespawn() override { Stop(); }
    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;

    // Sideways swing of the drawn object at clip time `t`, in the object's own units.
    float ShakeAt(float t) const;

private:
    bool playing_ = false;
    float time_ = 0;
    int plays_ = 0;
};

// How far a playing clip on the object or on one of its parents moves its drawing sideways now,
// in world units. Only the drawing moves: the object's place, which the game reads, stays.
float ClipShakeOffset(const GameObject& object);

}  // namespace platform
