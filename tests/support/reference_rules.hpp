// A plain breadth-first search over the game's own move rule: the reference that the solver's
// pruning, its bound and the hints are checked against.
#pragma once

#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "game/board/board.hpp"

namespace reference {

using game::Board;

using Boxes = std::vector<std::vector<int>>;

// True when the game declares the level won right after `move`: the drop completed its box
// and the count of done boxes is the target.
inline bool WinsBy(const Board& after, game::BoardMove move) {
    return game::IsDone(after.boxes[static_cast<std::size_t>(move.to)], after.capacity) &&
           game::Won(after);
}

// No canonical form and no bound: every board as it stands, every legal move from it. -1 when
// nothing wins.
inline int ReferenceMinMoves(const Board& p) {
    // Won as it stands: the target count of done boxes is there already.
    if (p.boxesToComplete > 0 && game::Won(p)) return 0;
    std::map<Boxes, int> seen{{p.boxes, 0}};
    std::queue<Board> todo;
    todo.push(p);
    const int n = static_cast<int>(p.boxes.size());
    while (!todo.empty()) {
        const Board cur = todo.front();
        todo.pop();
        const int d = seen[cur.boxes];
        for (int from = 0; from < n; ++from)
            for (int to = 0; to < n; ++to) {
                if (!game::CanMove(cur, from, to)) continue;
                Board next = game::AfterMove(cur, {from, to});
                if (WinsBy(next, {from, to})) return d + 1;
                if (seen.emplace(next.boxes, d + 1).second) todo.push(std::move(next));
            }
    }
    return -1;
}

}  // namespace reference
