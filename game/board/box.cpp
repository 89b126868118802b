// A box on the board: filling it, the done test and its effects.
#include "game/board/box.hpp"

#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "platform/engine.hpp"

namespace game {

void Box::Configure(platform::Ref<platform::SpriteRenderer> sprite_,
                    std::vector<platform::Ref<platform::GameObject>> targets_,
                    platform::Ref<Mimlet> mimlet_, platform::Ref<platform::GameObject> topBox_,
                    platform::Ref<platform::ParticleEffect> ps_,
                    platform::Ref<platform::GameObject> effect_,
                    platform::Ref<platform::ClipAnimation> wrongEffect_) {
    sprite = std::move(sprite_);
    targets = std::move(targets_);
    _mimlet = std::move(mimlet_);
    topBox = std::move(topBox_);
    ps = std::move(ps_);
    effect = std::move(effect_);
    wrongEffect = std::move(wrongEffect_);
}

void Box::Start() { gpc = GameController::Ins->gamePlayController; }

void Box::RemapReferences(const platform::ReferenceMap& map) {
    map.All(sprite, targets, topBox, ps, effect, wrongEffect, gpc);
}

void Box::SetUp(const platform::Stack<int>& stack) {
    mimletStack = {};
    const std::vector<int>& bottomUp = stack.BottomUp();
    const int n = static_cast<int>(bottomUp.size());
    platform::Engine& engine = this->engine();
    for (int i = 0; i < n; ++i) {
        if (i >= static_cast<int>(targets.size()))
            throw platform::ArgumentOutOfRangeError("Box " + gameObject().name() + " has " +
                                                    std::to_string(targets.size()) +
                                                    " slots; a level gave it more pieces");
        platform::GameObject& copy =
            engine.pool().Spawn(_mimlet->gameObject(), platform::Vector3::zero());
        platform::GameObject& slot = *targets[static_cast<std::size_t>(i)];
        const platform::Vector3 ownScale = copy.localScale();
        copy.SetParent(&slot, false);
        copy.SetLocalPosition(platform::Vector3::zero());
        copy.SetLocalScale(ownScale);
        Mimlet& piece = *copy.GetComponent<Mimlet>();
        // i counts from the top of the input stack: its top goes into the lowest slot.
        piece.SetUp(bottomUp[static_cast<std::size_t>(n - 1 - i)], false);
        piece.Toptarget(topBox->position());
        mimletStack.Push(platform::Ref<Mimlet>(&piece));
    }
}

bool Box::canPeeking() const { return !gpc->IsPeeking(); }

bool Box::isDoneBox() const {
    if (mimletStack.Count() != gpc->maxValueCols) return false;
    const int c = mimletStack.Peek()->id;
    for (const auto& piece : mimletStack)
        if (piece->id != c) return false;
    return true;
}

void Box::TurnOnEffectWrong() { wrongEffect->Play(); }
void Box::TurnOnEffectRight() { effect->SetActive(true); }
void Box::TurnOffEffectRight() { effect->SetActive(false); }

}  // namespace game
