// The board's one move rule.
#include "game/board/board.hpp"

#include <algorithm>
#include <stdexcept>

namespace game {

// Judges taps, moves and wins on plain board values, without touching the scene. TapOn holds the
// whole rule, and CanMove asks it twice: once for the lift, once for the drop. AfterMove applies a
// move without asking, so its caller must have checked it first.
bool IsDone(const std::vector<int>& box, int capacity) {
    if (box.empty() || static_cast<int>(box.size()) != capacity) return false;
    return std::all_of(box.begin(), box.end(), [&](int id) { return id == box.back(); });
}

bool Won(const Board& board) {
    const auto done = std::count_if(board.boxes.begin(), board.boxes.end(),
                                    [&](const auto& box) { return IsDone(box, board.capacity); });
    return done == board.boxesToComplete;
}

TapOutcome TapOn(const Board& board, std::optional<int> lifted, int tapped) {
    const std::vector<int>& target = board.boxes.at(static_cast<std::size_t>(tapped));
    if (IsDone(target, board.capacity)) return {TapAction::Ignore};
    if (!lifted) {
        if (target.empty()) return {TapAction::Refuse, TapRefusal::EmptyBox};
        return {TapAction::Lift};
    }
    // Returning here lets an empty box take any colour and keeps target.back() below off an empty
    // list.
    if (target.empty()) return {TapAction::Drop};
    // With capacity 4 and box {1,1,2,2} lifted and tapped again, the answer is Full, not SameBox.
    if (static_cast<int>(target.size()) >= board.capacity)
        return {TapAction::Refuse, TapRefusal::Full};
    if (*lifted == tapped) return {TapAction::Refuse, TapRefusal::SameBox};
    const std::vector<int>& source = board.boxes.at(static_cast<std::size_t>(*lifted));
    if (source.empty()) throw std::invalid_argument("a lifted piece stands on an empty box");
    if (source.back() != target.back()) return {TapAction::Refuse, TapRefusal::OtherColour};
    return {TapAction::Drop};
}

bool CanMove(const Board& board, int from, int to) {
    const int n = static_cast<int>(board.boxes.size());
    if (from < 0 || to < 0 || from >= n || to >= n) return false;
    return TapOn(board, std::nullopt, from).action == TapAction::Lift &&
           TapOn(board, from, to).action == TapAction::Drop;
}

Board AfterMove(Board board, BoardMove move) {
    // The push grows only the destination's own list, so this reference stays valid for the pop.
    auto& source = board.boxes[static_cast<std::size_t>(move.from)];
    board.boxes[static_cast<std::size_t>(move.to)].push_back(source.back());
    source.pop_back();
    return board;
}

}  // namespace game
