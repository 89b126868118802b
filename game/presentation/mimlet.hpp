// A piece on the board: an animated figure whose skin is its colour.
#pragma once

#include <array>
#include <string_view>

#include "platform/math.hpp"
#include "platform/skeleton.hpp"

namespace game {

// Names of the figure's animations and skins, spelt as the figure's data spells them.
namespace anim {
inline constexpr const char* Pick = "Pick Acion_test";
inline constexpr const char* Fall = "Fall";
inline constexpr const char* Idle = "Idle";
}  // namespace anim

class Mimlet : public platform::CopyableComponent<Mimlet> {
public:
    MIMLET_COMPONENT_NAME(Mimlet)

    // Skin for each colour id.
    static constexpr std::array<std::string_view, 10> skinList = {
        "Yellow", "Blue", "Green", "Orange", "Pink", "Purple", "Red", "White", "Black", "Brown"};

    int id = 0;

    platform::Vector3 Toptarget() const { return toptarget; }
    void Toptarget(platform::Vector3 value) { toptarget = value; }

    // Gives the piece its colour and the matching skin; `isStand` is not read. An id outside
    // 0 to 9 is an out-of-range error.
    void SetUp(int id_, bool isStand);
    // Track 0, replacing what it was playing.
    void PlayAnimation(const char* name, bool loop = false);

    platform::SkeletonAnimation& figure() const { return *_animation; }
    void SetFigure(platform::Ref<platform::SkeletonAnimation> figure_) { _animation = std::move(figure_); }

    void RemapReferences(const platform::ReferenceMap& map) override { map(_animation); }

private:
    platform::Vector3 toptarget;
    platform::Ref<platform::SkeletonAnimation> _animation;
};

}  // namespace game
