// The game's move and win rules written out plainly, and a breadth-first search over them: the
// reference that the solver and the hints are checked against.
#pragma once

#include <algorithm>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "game/levels/solver.hpp"

namespace reference {

using game::Puzzle;

using Boxes = std::vector<std::vector<int>>;

inline bool Done(const std::vector<int>& box, int capacity) {
    return static_cast<int>(box.size()) == capacity &&
           std::all_of(box.begin(), box.end(), [&](int c) { return c == box.front(); });
}

inline int DoneCount(const Boxes& boxes, int capacity) {
    return static_cast<int>(std::count_if(boxes.begin(), boxes.end(),
                                          [&](const auto& b) { return Done(b, capacity); }));
}

// The tap rules as the player meets them: a done box ignores taps, an empty box gives nothing
// to lift, and a drop needs an empty box or a box with room and the same top colour.
inline bool Legal(const Boxes& boxes, int capacity, int from, int to) {
    const int n = static_cast<int>(boxes.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
    const auto& a = boxes[from];
    const auto& b = boxes[to];
    if (a.empty() || Done(a, capacity) || Done(b, capacity)) return false;
    return b.empty() || (static_cast<int>(b.size()) < capacity && b.back() == a.back());
}

// Applies one move; true when the game would declare the level won right after it.
inline bool Apply(Boxes& boxes, int capacity, int target, int from, int to) {
    boxes[to].push_back(boxes[from].back());
    boxes[from].pop_back();
    return Done(boxes[to], capacity) && DoneCount(boxes, capacity) == target;
}

// Plain breadth-first search over raw boards, no canonical form and no bound: the reference
// the solver's pruning and its bound are checked against. -1 when nothing wins.
inline int ReferenceMinMoves(const Puzzle& p) {
    // Won as it stands: the target count of done boxes is there already.
    if (p.boxesToComplete > 0 && DoneCount(p.boxes, p.capacity) == p.boxesToComplete) return 0;
    std::map<Boxes, int> seen{{p.boxes, 0}};
    std::queue<Boxes> todo;
    todo.push(p.boxes);
    const int n = static_cast<int>(p.boxes.size());
    while (!todo.empty()) {
        const Boxes cur = todo.front();
        todo.pop();
        const int d = seen[cur];
        for (int from = 0; from < n; ++from)
            for (int to = 0; to < n; ++to) {
                if (!Legal(cur, p.capacity, from, to)) continue;
                Boxes next = cur;
                if (Apply(next, p.capacity, p.boxesToComplete, from, to)) return d + 1;
                if (seen.emplace(next, d + 1).second) todo.push(std::move(next));
            }
    }
    return -1;
}

}  // namespace reference
