// The play controller: board dimensions, the selection, the move history and the level's flow.
#pragma once

#include "game/board/movement.hpp"
#include "platform/component.hpp"
#include "platform/stack.hpp"

namespace game {

class Box;
class DataController;
class GraphicController;
class Mimlet;

class GamePlayController : public platform::CopyableComponent<GamePlayController> {
public:
    MIMLET_COMPONENT_NAME(GamePlayController)

    platform::Ref<game::DataController> DataController;
    platform::Ref<game::GraphicController> GraphicController;
    int numberRows = 0;
    int maxBoxPerRow = 0;
    int maxValueCols = 0;
    int numberCols = 0;
    int maxCols = 0;
    int numberColors = 4;
    platform::Stack<Movement> movementSaveStack;

    bool IsPeeking() const { return isPeeking; }
    void IsPeeking(bool value) { isPeeking = value; }

    platform::Ref<Box> currentBox;
    platform::Ref<Box> selectedBox;
    platform::Ref<Mimlet> selectedMimlet;

    // The board is won when exactly maxCols boxes are done (more does not win).
    bool isWinning() const;

private:
    bool isPeeking = false;
};

}  // namespace game
