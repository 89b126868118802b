// The board's presentation.
#include "game/levels/graphic_controller.hpp"

#include "game/board/box.hpp"
#include "game/presentation/mimlet.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace game {

// Fills the boxes from a layout, switches the background picture and plays animations over the
// pieces, with an idle pass run by a timer in Update. SetUp pairs stacks and boxes by index, so
// Boxes must already hold a box for every stack, in layout order; at() throws otherwise.
void GraphicController::SetUp(const std::vector<platform::Stack<int>>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) Boxes.at(i)->SetUp(list[i]);
}

void GraphicController::Set1RowBackground() { background->sprite = backgroundList.at(0); }
void GraphicController::Set2RowBackground() { background->sprite = backgroundList.at(1); }

void GraphicController::Update() {
    if (timeResetAnimation < 0) {
        platform::Log::Info("oke");
        RandomAnimation();
        timeResetAnimation = 5;
    } else {
        timeResetAnimation -= engine().time().deltaTime;
    }
}

void GraphicController::RandomAnimation() {
    // Draws from the engine's random stream, as the deals do, so each pass shifts later deals.
    platform::Random& random = engine().random();
    for (const auto& box : Boxes)
        for (const auto& piece : box->Mimlets())
            if (random.Range(0, 100) <= 9) piece->PlayAnimation(anim::Idle);
}

void GraphicController::SetDefaultAnimation() {
    for (const auto& box : Boxes) {
        box->TurnOffEffectRight();
        box->wrongEffect->Stop();
        for (const auto& piece : box->Mimlets()) piece->PlayAnimation(anim::Fall);
    }
}

}  // namespace game
