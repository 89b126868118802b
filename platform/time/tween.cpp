// Tween sequences.
#include "platform/time/tween.hpp"

#include <algorithm>

#include "platform/scene/scene.hpp"

namespace platform {

// Plays sequences of moves and callbacks, a frame at a time. Restart rewinds a sequence and enters
// it in the runner's list; Tweens::Advance then walks that list, and Sequence::Advance spends the
// frame's time on the steps in order. Finished or killed sequences leave the list through
// DropFinished. This curve shapes each move: half the time covers 0.75 of the way.
float EaseOutQuad(float t) { return t * (2 - t); }

Sequence& Sequence::AppendMove(GameObject& target, Vector3 to, float duration) {
    steps_.push_back({Ref<GameObject>(&target), to, duration, nullptr});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    steps_.push_back({nullptr, {}, 0, std::move(callback)});
    return *this;
}

void Sequence::Restart() {
    current_ = 0;
    stepTime_ = 0;
    stepStarted_ = false;
    startFrame_ = owner_->frame_;
    playing_ = true;
    // A sequence killed but not yet dropped is still listed; adding it again would advance it
    // twice a frame.
    if (!listed_) owner_->Play(shared_from_this());
}

bool Sequence::Advance(float dt) {
    float left = dt;
    while (playing_ && current_ < steps_.size()) {
        Step& step = steps_[current_];
        // Raw() separates a step that never had a target from one whose object is gone, which is
        // handled below.
        if (step.callback || !step.target.Raw()) {
            // The index moves on before the callback runs, so a Restart made inside it is not
            // overwritten.
            ++current_;
            if (step.callback) RunGuarded(step.callback);
            continue;
        }
        if (!step.target) {  // its object is gone: nothing left to move
            playing_ = false;
            break;
        }
        if (!stepStarted_) {
            from_ = step.target->position();
            stepStarted_ = true;
            stepTime_ = 0;
        }
        const float need = step.duration - stepTime_;
        if (left < need) {
            stepTime_ += left;
            const float t = step.duration > 0 ? stepTime_ / step.duration : 1;
            const float e = EaseOutQuad(t);
            step.target->SetPosition(from_ + (step.to - from_) * e);
            return true;
        }
        // Time left over flows into the next step: with 0.3 s left and 0.1 s needed, the next move
        // gets 0.2 s. The max stops a negative duration from adding time.
        left -= std::max(need, 0.0f);
        step.target->SetPosition(step.to);
        stepStarted_ = false;
        ++current_;
    }
    playing_ = false;
    return false;
}

std::shared_ptr<Sequence> Tweens::NewSequence() { return std::shared_ptr<Sequence>(new Sequence(*this)); }

void Tweens::Play(std::shared_ptr<Sequence> s) {
    s->listed_ = true;
    playing_.push_back(std::move(s));
}

void Tweens::DropFinished() {
    std::erase_if(playing_, [](const std::shared_ptr<Sequence>& s) {
        if (s->playing_) return false;
        s->listed_ = false;
        return true;
    });
}

void Tweens::Advance(float dt) {
    // Sequences started by callbacks during this walk begin on the next frame.
    const std::vector<std::shared_ptr<Sequence>> now = playing_;
    for (const auto& s : now) {
        // A callback earlier in this walk may have killed this sequence, which the copied list
        // still holds.
        if (!s->playing_ || s->startFrame_ >= frame_) continue;
        s->Advance(dt);
    }
    DropFinished();
}

void Tweens::KillTweensOf(const GameObject& object) {
    for (const auto& s : playing_)
        for (const auto& step : s->steps_)
            if (step.target.Raw() == &object) {
                // One matching step ends the whole sequence, including its callbacks and its moves
                // of other objects.
                s->playing_ = false;
                break;
            }
    DropFinished();
}

}  // namespace platform
