// A box on the board: its slots, its stack of pieces and its effects.
#pragma once

#include <vector>

#include "game/board/board.hpp"
#include "platform/draw/effects.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/core/stack.hpp"

namespace game {

class GamePlayController;
class Mimlet;

class Box : public platform::CopyableComponent<Box> {
public:
    MIMLET_COMPONENT_NAME(Box)

    int Id() const { return id; }
    void Id(int value) { id = value; }
    const std::vector<platform::Ref<platform::GameObject>>& Targets() const { return targets; }
    void Targets(std::vector<platform::Ref<platform::GameObject>> value) { targets = std::move(value); }
    platform::Stack<platform::Ref<Mimlet>>& Mimlets() { return mimletStack; }
    const platform::Stack<platform::Ref<Mimlet>>& Mimlets() const { return mimletStack; }
    void Mimlets(platform::Stack<platform::Ref<Mimlet>> value) { mimletStack = std::move(value); }
    const platform::Ref<platform::GameObject>& TopBox() const { return topBox; }
    void TopBox(platform::Ref<platform::GameObject> value) { topBox = std::move(value); }

    // The box's effects and its piece template, as the designer set them on the template.
    void Configure(platform::Ref<platform::SpriteRenderer> sprite_,
                   std::vector<platform::Ref<platform::GameObject>> targets_,
                   platform::Ref<Mimlet> mimlet_, platform::Ref<platform::GameObject> topBox_,
                   platform::Ref<platform::ParticleEffect> ps_,
                   platform::Ref<platform::GameObject> effect_,
                   platform::Ref<platform::ClipAnimation> wrongEffect_);

    // Replaces the box's pieces with new ones for `stack`: the id pushed last goes to the
    // bottom slot, the id pushed first becomes the top piece. More ids than slots is an
    // out-of-range error before the extra piece is placed.
    void SetUp(const platform::Stack<int>& stack);
    bool isDoneBox() const;
    void TurnOnEffectWrong();
    void TurnOnEffectRight();
    void TurnOffEffectRight();

    const platform::Ref<platform::ParticleEffect>& particles() const { return ps; }
    const platform::Ref<GamePlayController>& playController() const { return gpc; }

    // The move rule: a press on this box lifts, drops, sends back, refuses or is ignored.
    void OnPointerDown() override;
    // Carries out the drop the play controller's selection describes; of the arguments only
    // targetBox is read (it is the selection's destination).
    void moveItem(Box& currentBox, Box& targetBox, Mimlet& mimlet);

    void Start() override;
    void RemapReferences(const platform::ReferenceMap& map) override;

    platform::Ref<platform::GameObject> effect;
    platform::Ref<platform::ClipAnimation> wrongEffect;

private:
    bool isEmptyBox() const { return mimletStack.Empty(); }
    void chooseItem();
    bool canPeeking() const;

    int id = 0;
    platform::Ref<platform::SpriteRenderer> sprite;
    std::vector<platform::Ref<platform::GameObject>> targets;
    platform::Ref<Mimlet> _mimlet;
    platform::Stack<platform::Ref<Mimlet>> mimletStack;
    platform::Ref<platform::GameObject> topBox;
    platform::Ref<platform::ParticleEffect> ps;
    platform::Ref<GamePlayController> gpc;
};

// The colour ids of the box's pieces, from the bottom slot up: the box as the rule reads it.
std::vector<int> ColoursOf(const Box& box);

// What the move rule says of a tap on `tapped` while the top piece of `lifted` is up (none:
// nothing lifted), for boxes of `capacity` pieces. The rule needs no other box of the board.
TapOutcome TapOnBox(const Box& tapped, const Box* lifted, int capacity);

}  // namespace game
