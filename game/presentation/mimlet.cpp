// A piece on the board.
#include "game/presentation/mimlet.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/errors.hpp"

namespace game {

void Mimlet::SetUp(int id_, bool /*isStand*/) {
    // The check comes before any write, so a rejected id leaves the old id and skin in place.
    // Casting the size to int keeps the comparison signed: -1 fails the first test, 10 the second,
    // and 9 is the last id accepted.
    if (id_ < 0 || id_ >= static_cast<int>(skinList.size()))
        throw platform::ArgumentOutOfRangeError("Colour id " + std::to_string(id_) +
                                                " has no skin (0 to 9)");
    id = id_;
    _animation->SetSkin(std::string(skinList[static_cast<std::size_t>(id_)]));
}

void Mimlet::PlayAnimation(const char* name, bool loop) { _animation->SetAnimation(0, name, loop); }

void Mimlet::MoveToTarget(float startTime, platform::Vector3 target1, platform::Vector3 target2,
                          float fixTime) {
    platform::GameObject& self = gameObject();
    // The callbacks run after this method has returned, so they hold a Ref and test it before each
    // use instead of capturing `this`.
    const platform::Ref<Mimlet> me(this);
    _sequence = engine().tweens().NewSequence();
    // The first leg reads toptarget, so the old box's top point has to be set before this call.
    _sequence->AppendMove(self, toptarget, startTime)
        .AppendCallback([me, target1] {
            if (me) me->gameObject().SetPosition(target1);
        })
        .AppendCallback([me] {
            if (me) me->PlayAnimation(anim::Fall);
        })
        .AppendMove(self, target2, fixTime)
        .AppendCallback([me] {
            if (me) me->PlayAnimation(anim::Idle);
        });
    _sequence->Restart();
}

void Mimlet::BackIntoPosition(float /*startTime*/, float fixTime) {
    platform::GameObject& self = gameObject();
    // The slot's world position is the goal; a piece with no parent gets its own position and so
    // stays where it is.
    const platform::Vector3 slot = self.parent() != nullptr ? self.parent()->position() : self.position();
    _sequence = engine().tweens().NewSequence();
    _sequence->AppendMove(self, slot, fixTime);
    _sequence->Restart();
    PlayAnimation(anim::Fall);
}

void Mimlet::MoveToTop(float /*startTime*/, float fixTime) {
    _sequence = engine().tweens().NewSequence();
    _sequence->AppendMove(gameObject(), toptarget, fixTime);
    _sequence->Restart();
}

void Mimlet::OnDespawn() {
    // Killing by object also covers a sequence that a later move has already replaced in
    // _sequence.
    engine().tweens().KillTweensOf(gameObject());
    _sequence.reset();
}

}  // namespace game
