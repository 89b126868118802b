// The lid over a done box.
#include "game/presentation/done_mark.hpp"

#include "game/board/box.hpp"

namespace game {

void DoneMark::Update() {
    if (!box || !lid || !box->playController()) return;
    const bool done = box->isDoneBox();
    if (lid->activeSelf() != done) lid->SetActive(done);
}

}  // namespace game
