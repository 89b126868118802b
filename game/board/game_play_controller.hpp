// The play controller: board dimensions, the selection, the move history and the level's flow.
#pragma once

#include <cstdint>

#include "game/board/board.hpp"
#include "game/board/movement.hpp"
#include "platform/scene/component.hpp"
#include "platform/core/stack.hpp"

namespace game {

class Box;
class DataController;
class PlayCoach;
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

    // Drops carried out on this board since it was built; an undo takes none back.
    int movesMade = 0;
    // The stars of the last win, 0 before any.
    int lastStars = 0;
    platform::Ref<PlayCoach> coach;

    platform::Ref<Box> currentBox;
    platform::Ref<Box> selectedBox;
    platform::Ref<Mimlet> selectedMimlet;

    // The last tap the rule refused: the box tapped, the rule's reason, and how many refusals
    // came before, so that a reader tells one refusal from the next. The screen reader's news
    // of a refused tap says what the rule said.
    struct RefusedTap {
        platform::Ref<Box> box;
        TapRefusal reason = TapRefusal::None;
        std::uint64_t count = 0;
    };
    RefusedTap lastRefused;

    // The board is won when exactly maxCols boxes are done (more does not win).
    bool isWinning() const;

    // True when the lifted piece may not go on selectedBox: full, its own box, or another
    // top colour. Any piece may go into an empty box.
    bool isCancelHandle() const;
    void SaveLastMove();
    void ResetPeeking();

    // Takes back the newest move and spends one rewind.
    void RewindPlay();
    // The extra box, once per level and never on the first level.
    void AddOneBox();
    // Whether AddOneBox would add a box now.
    bool CanAddOneBox() const;

    // After a drop that completed a box: when the board is won, the level is advanced and
    // saved at once, and two seconds later the board is cleared and a panel opens.
    void Winning();
    void NextLevel();
    // From the winning drop until the next level is built: the won board's two seconds, the
    // rating prompt and its hand-over, the winning panel. The level is over then: the HUD's
    // rewind, replay and extra box leave it alone.
    bool LevelWonPending() const { return levelWonPending; }

    // True while the level's boxes are on the screen: from a build until the board is cleared.
    bool BoardShowing() const;
    // Every pooled object back to the pool, and with them the history and the lift.
    void DespawnBoard();
    // The level again from scratch, with the same level number.
    void Replay();

private:
    void ResetAndUpdateGameManager();
    bool isGetToDestinationLevel() const;
    void SetDefault();

    bool isPeeking = false;
    bool levelWonPending = false;
};

}  // namespace game
