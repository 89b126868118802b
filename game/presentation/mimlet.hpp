// A piece on the board: an animated figure whose skin is its colour.
#pragma once

#include <array>
#include <string_view>

#include <memory>

#include "platform/core/math.hpp"
#include "platform/draw/skeleton.hpp"
#include "platform/time/tween.hpp"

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

    // The move into another box: up to the old box's top point in startTime, a jump to
    // target1 above the new box with "Fall", down to target2 in fixTime, then "Idle".
    void MoveToTarget(float startTime, platform::Vector3 target1, platform::Vector3 target2,
                      float fixTime);
    // Back into the slot the piece hangs under in fixTime, playing "Fall" at once.
    void BackIntoPosition(float startTime, float fixTime);
    // Up to the top point in fixTime (the start of a rewind).
    void MoveToTop(float startTime, float fixTime);

    const std::shared_ptr<platform::Sequence>& sequence() const { return _sequence; }
    // A piece taken back by the pool stops every motion it was making.
    void OnDespawn() override;

    platform::SkeletonAnimation& figure() const { return *_animation; }
    void SetFigure(platform::Ref<platform::SkeletonAnimation> figure_) { _animation = std::move(figure_); }

    void RemapReferences(const platform::ReferenceMap& map) override { map(_animation); }

    Mimlet() = default;
    // A copy is a new piece: it shares no motion with the one it was copied from.
    Mimlet(const Mimlet& o) : CopyableComponent(o), id(o.id), toptarget(o.toptarget), _animation(o._animation) {}
    Mimlet& operator=(const Mimlet& o) {
        id = o.id;
        toptarget = o.toptarget;
        _animation = o._animation;
        return *this;
    }

private:
    platform::Vector3 toptarget;
    platform::Ref<platform::SkeletonAnimation> _animation;
    std::shared_ptr<platform::Sequence> _sequence;
};

}  // namespace game
