// The board as a value and its one move rule: what a tap does, a move, a done box, a win.
#pragma once

#include <optional>
#include <vector>

namespace game {

// Every box lists its colour ids from the bottom slot up; an empty list is an empty box.
// `capacity` is the pieces a box holds (the play controller's `maxValueCols`),
// `boxesToComplete` the count of done boxes that wins (its `maxCols`).
struct Board {
    std::vector<std::vector<int>> boxes;
    int capacity = 4;
    int boxesToComplete = 0;
};

// One move of the player: lift from box `from`, drop on box `to` (board-list indices).
struct BoardMove {
    int from = 0;
    int to = 0;
    friend bool operator==(const BoardMove&, const BoardMove&) = default;
};

// Full, with every piece of one colour. An empty box is never done; a full box of mixed
// colours is full but not done.
bool IsDone(const std::vector<int>& box, int capacity);

// Exactly `boxesToComplete` boxes done: more does not win. The game asks only right after a
// drop that completes a box.
bool Won(const Board& board);

enum class TapAction {
    Ignore,  // nothing happens, and a lifted piece stays lifted
    Lift,    // the tapped box's top piece is lifted
    Drop,    // the lifted piece goes onto the tapped box
    Refuse,  // the wrong-pick answer; a lifted piece goes back
};

enum class TapRefusal { None, EmptyBox, Full, SameBox, OtherColour };

struct TapOutcome {
    TapAction action = TapAction::Ignore;
    TapRefusal refusal = TapRefusal::None;
    friend bool operator==(const TapOutcome&, const TapOutcome&) = default;
};

// What a tap on box `tapped` does while the top piece of box `lifted` is up, or with nothing
// lifted. A done box ignores every tap. With nothing lifted an empty box refuses, any other
// lifts. A drop goes onto an empty box, or onto a box with room whose top has the lifted
// piece's colour; a full box, the lifted piece's own box and another top colour refuse, asked
// in that order. The lifted piece stays in its box until it is dropped, so `lifted` holds it.
TapOutcome TapOn(const Board& board, std::optional<int> lifted, int tapped);

// True when both taps of the move are carried out: the top piece of `from` lifts and drops on
// `to`. False for an index off the board.
bool CanMove(const Board& board, int from, int to);

// The board after a move that CanMove allows.
Board AfterMove(Board board, BoardMove move);

}  // namespace game
