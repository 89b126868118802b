// A box on the board: filling it, the done test and its effects.
#include "game/board/box.hpp"

#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/ui/gui_manager.hpp"
#include "platform/core/engine.hpp"

namespace game {

// Turns a press on a box into a lift, a drop, a put-back or a refusal, and plays the matching
// sounds, effects and flights. OnPointerDown gets the verdict from TapOnBox; chooseItem then
// records the lifted piece in the play controller, and moveItem carries out the drop from that
// shared selection. The order of the piece stack matches the order of the slots, which is how a
// piece finds its place. Start has to fetch the play controller before the first press.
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
    // The old pieces are only forgotten here, not returned to the pool; the play controller's
    // DespawnBoard does that.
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
        // Read before parenting and written back after, so the piece keeps its spawned local scale
        // under any slot.
        const platform::Vector3 ownScale = copy.localScale();
        copy.SetParent(&slot, false);
        copy.SetLocalPosition(platform::Vector3::zero());
        copy.SetLocalScale(ownScale);
        Mimlet& piece = *copy.GetComponent<Mimlet>();
        // i counts from the top of the input stack: its top goes into the lowest slot.
        piece.SetUp(bottomUp[static_cast<std::size_t>(n - 1 - i)], false);
        piece.Toptarget(topBox->position());
        // Pushing in slot order makes the stack's top the highest filled slot. Ids pushed to the
        // input as 1, 2, 3 stand 3, 2, 1 from the bottom, and 1 is lifted first.
        mimletStack.Push(platform::Ref<Mimlet>(&piece));
    }
}

bool Box::canPeeking() const { return !gpc->IsPeeking(); }

bool Box::isDoneBox() const { return IsDone(ColoursOf(*this), gpc->maxValueCols); }

std::vector<int> ColoursOf(const Box& box) {
    std::vector<int> ids;
    for (const auto& piece : box.Mimlets().BottomUp()) ids.push_back(piece->id);
    return ids;
}

// Builds a board of just the boxes involved, the tapped one at index 0 and the lifted one at 1.
// Comparing addresses gives a box tapped twice the same index, which the rule's same-box test
// needs. The win count of 0 is never read by TapOn.
TapOutcome TapOnBox(const Box& tapped, const Box* lifted, int capacity) {
    Board board{{ColoursOf(tapped)}, capacity, 0};
    if (lifted == nullptr) return TapOn(board, std::nullopt, 0);
    if (lifted == &tapped) return TapOn(board, 0, 0);
    board.boxes.push_back(ColoursOf(*lifted));
    return TapOn(board, 1, 0);
}

namespace {
// Every piece flight is two legs of this many seconds.
constexpr float kLeg = 0.25f;
}  // namespace

void Box::OnPointerDown() {
    GamePlayController& g = *gpc;
    const TapOutcome rule =
        TapOnBox(*this, g.IsPeeking() ? g.currentBox.Get() : nullptr, g.maxValueCols);
    // A done box, whether or not a piece is lifted.
    if (rule.action == TapAction::Ignore) return;
    GUIManager& gui = platform::Deref(GUIManager::Instance());
    if (gui.menuPanel->activeSelf()) return;
    if (gui.winningCanvasPanel->activeSelf()) return;
    GameManager& gm = platform::Deref(GameManager::Instance());
    if (gm.currentLevel == 0) {
        // The tutorial never lets a piece be lifted from the box of three.
        if (mimletStack.Count() == 3 && !g.currentBox) return;
        if (!g.currentBox)
            GameController::Ins->SetHandToSelectedBox();
        else
            GameController::Ins->SetHandToCurrentBox();
    }
    if (g.IsPeeking()) {
        g.currentBox->TurnOffEffectRight();
        // Set before the test below, because isCancelHandle and moveItem both read the destination
        // from the controller.
        g.selectedBox = platform::Ref<Box>(this);
        if (g.isCancelHandle()) {
            g.lastRefused = {platform::Ref<Box>(this), rule.refusal, g.lastRefused.count + 1};
            g.selectedMimlet->BackIntoPosition(kLeg, kLeg);
            gui.PlayWrongPick();
            TurnOnEffectWrong();
        } else {
            moveItem(*g.currentBox, *g.selectedBox, *g.selectedMimlet);
            // Has to run before the selection is cleared, since the recorded move is built from
            // those three references.
            g.SaveLastMove();
        }
        g.IsPeeking(false);
        g.selectedBox = nullptr;
        g.selectedMimlet = nullptr;
        g.currentBox = nullptr;
    } else if (rule.action == TapAction::Refuse) {
        // Nothing is lifted from an empty box.
        g.lastRefused = {platform::Ref<Box>(this), rule.refusal, g.lastRefused.count + 1};
        gui.PlayWrongPick();
        TurnOnEffectWrong();
    } else {
        chooseItem();
    }
    // Only a drop that has just completed this box gets through: a box already done returned at
    // the top, and lifts and refusals leave the stack as it was.
    if (isDoneBox()) {
        if (gm.currentLevel == 0) {
            GameController::Ins->RemoveTutorialHand();
            GameController::Ins->isTutorialLevel = false;
        }
        gui.Vibrating();
        ps->Play();
        gui.PlaySolveSound();
        // Comes last because a win advances currentLevel, which the tutorial test above still
        // needs at its old value.
        g.Winning();
    }
}

void Box::chooseItem() {
    GamePlayController& g = *gpc;
    // Peeked, not popped: the lifted piece still counts towards its box's size and top colour
    // until moveItem runs.
    g.selectedMimlet = mimletStack.Peek();
    g.currentBox = platform::Ref<Box>(this);
    g.IsPeeking(true);
    g.selectedMimlet->PlayAnimation(anim::Pick);
    TurnOnEffectRight();
    platform::Deref(GUIManager::Instance()).PlayClickBoxSound();
}

// Checks no rule itself, so undo can use it too: RewindPlay sets the selection with the two boxes
// swapped, and the piece goes back even onto a colour a drop would refuse.
void Box::moveItem(Box& /*currentBox*/, Box& targetBox, Mimlet& /*mimlet*/) {
    GamePlayController& g = *gpc;
    Box& source = *g.currentBox;
    Box& destination = *g.selectedBox;
    Mimlet& piece = *g.selectedMimlet;
    destination.mimletStack.Push(platform::Ref<Mimlet>(&piece));
    // Counted after the push, so n - 1 is the new piece's slot: a box that held two pieces gives n
    // = 3 and slot index 2.
    const std::size_t n = static_cast<std::size_t>(destination.mimletStack.Count());
    const platform::Vector3 p1 = targetBox.topBox->position();
    const platform::Vector3 p2 = targetBox.targets.at(n - 1)->position();
    piece.MoveToTarget(kLeg, p1, p2, kLeg);
    // Keeping the world position lets the flight just started go on undisturbed.
    piece.gameObject().SetParent(destination.targets.at(n - 1).Get(), true);
    // Takes off whatever is on top, so the selected piece must be the source's top; chooseItem and
    // RewindPlay both select it with Peek.
    source.mimletStack.Pop();
    piece.Toptarget(destination.topBox->position());
    platform::Deref(GUIManager::Instance()).PlayFallingSound();
}

void Box::TurnOnEffectWrong() { wrongEffect->Play(); }
void Box::TurnOnEffectRight() { effect->SetActive(true); }
void Box::TurnOffEffectRight() { effect->SetActive(false); }

}  // namespace game
