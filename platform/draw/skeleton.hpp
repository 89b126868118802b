// The skeletal-animation stand-in: a figure with a skin and one animation track.
#pragma once

#include <string>

#include "platform/draw/animated.hpp"
#include "platform/scene/component.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/effects.hpp"
#include "platform/scene/game_object.hpp"

namespace platform {

// A figure whose look is its skin, and whose track 0 plays one named animation at a time;
// setting an animation replaces what the track was playing and starts it from time 0.
class SkeletonAnimation
    : public CopyableComponent<SkeletonAnimation, Component, Drawable, Animated> {
public:
    MIMLET_COMPONENT_NAME(SkeletonAnimation)

    std::string figure = "mimlet";  // asset name of the figure's parts
    Vector2 size{1, 1};
    int sortingOrder = 10;

    void SetSkin(std::string skinName) { skin_ = std::move(skinName); }
    const std::string& skin() const { return skin_; }

    // Replaces what the track plays and starts the animation from time 0; the start is
    // written to the engine's trace.
    void SetAnimation(int track, std::string name, bool loop);
    const std::string& animation() const { return animation_; }
    bool loop() const { return loop_; }
    float animationTime() const { return time_; }
    int animationStarts() const { return starts_; }

    void Advance(float dt) override {
        if (!animation_.empty()) time_ += dt;
    }
    void OnDespawn() override {
        animation_.clear();
        time_ = 0;
    }
    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;

private:
    std::string skin_;
    std::string animation_;
    bool loop_ = false;
    float time_ = 0;
    int starts_ = 0;
};

}  // namespace platform
