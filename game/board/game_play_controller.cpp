// The play controller.
#include "game/board/game_play_controller.hpp"

#include "game/board/box.hpp"
#include "game/levels/graphic_controller.hpp"

namespace game {

bool GamePlayController::isWinning() const {
    int done = 0;
    for (const auto& box : GraphicController->Boxes)
        if (box->isDoneBox()) ++done;
    return done == maxCols;
}

}  // namespace game
