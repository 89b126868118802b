// Tween sequences: timed moves of an object's world position with callbacks between them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/game_object.hpp"
#include "platform/core/math.hpp"

namespace platform {

class Tweens;

// Steps play one after the other. A move starts from wherever its object is when the move
// begins, and eases out to its end point (the facility's default easing: quadratic ease-out).
// A newer sequence on the same object does not stop an older one; both play to their ends.
class Sequence : public std::enable_shared_from_this<Sequence> {
public:
    Sequence& AppendMove(GameObject& target, Vector3 to, float duration);
    Sequence& AppendCallback(std::function<void()> callback);
    // Plays the sequence from its beginning; its time starts with the next frame.
    void Restart();
    void Kill() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

private:
    friend class Tweens;
    explicit Sequence(Tweens& owner) : owner_(&owner) {}
    struct Step {
        Ref<GameObject> target;  // absent for a callback
        Vector3 to;
        float duration = 0;
        std::function<void()> callback;
    };
    // Advances by dt; false once the sequence has ended.
    bool Advance(float dt);

    Tweens* owner_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    float stepTime_ = 0;
    Vector3 from_;
    bool stepStarted_ = false;
    bool playing_ = false;
    bool listed_ = false;  // in the runner's playing list
    std::int64_t startFrame_ = 0;
};

// The engine's tween runner: makes sequences and advances every playing one once per frame.
class Tweens {
public:
    explicit Tweens(const std::int64_t& frameCount) : frame_(frameCount) {}
    std::shared_ptr<Sequence> NewSequence();
    void Advance(float dt);
    // Stops every sequence that moves `object`.
    void KillTweensOf(const GameObject& object);

private:
    friend class Sequence;
    void Play(std::shared_ptr<Sequence> s);
    void DropFinished();
    const std::int64_t& frame_;
    std::vector<std::shared_ptr<Sequence>> playing_;
};

float EaseOutQuad(float t);

}  // namespace platform
