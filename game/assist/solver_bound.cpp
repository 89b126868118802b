// The solver's lower bound on the moves a board still needs.
#include "game/assist/solver_bound.hpp"

#include <algorithm>
#include <utility>

namespace game::solving {

MoveBound::MoveBound(int capacity, int need, int pieces)
    : capacity_(capacity),
      need_(need),
      startPieces_(pieces),
      everyPieceDone_(pieces == need * capacity) {}

int MoveBound::operator()(const Code* boxes, int n, const ColourCounts& counts) const {
    int pieces = 0;
    if (!everyPieceDone_) {
        for (int i = 0; i < n; ++i) pieces += Length(boxes[i]);
        return need_ - (startPieces_ - pieces) / capacity_;
    }
    // For each colour of one box's worth, the best `keep` of a box it could end in (the run
    // less the pieces of its colour above it), 0 standing for a box emptied first.
    std::array<int, 16> keep{};
    // The bottom runs of the colours of several boxes' worth, longest first.
    std::array<std::pair<int, int>, kSolverMaxBoxes> runs;
    int nRuns = 0;
    for (int i = 0; i < n; ++i) {
        const Code box = boxes[i];
        if (box == 0) continue;
        const int length = Length(box);
        pieces += length;
        const int bottom = static_cast<int>(box & 0xF);
        const Code same = ZeroNibbles(box ^ (Code(bottom) * kNibbleLows)) & Nibbles(length);
        const int run = std::countr_zero(~same & kNibbleLows) >> 2;
        if (counts[bottom] == capacity_) {
            keep[bottom] = std::max(keep[bottom], 2 * run - CountFlags(same));
        } else {
            int j = nRuns++;
            while (j > 0 && runs[j - 1].first < run) {
                runs[j] = runs[j - 1];
                --j;
            }
            runs[j] = {run, bottom};
        }
    }
    int stay = 0;
    for (int colour = 1; colour < 16; ++colour) stay += keep[colour];
    std::array<int, 16> kept{};
    for (int r = 0; r < nRuns; ++r) {
        const int colour = runs[r].second;
        if (kept[colour] < counts[colour] / capacity_) {
            ++kept[colour];
            stay += runs[r].first;
        }
    }
    return pieces - stay;
}

int LeastMovesBound(const Puzzle& puzzle) {
    ValidatePuzzle(puzzle);
    const int capacity = puzzle.capacity;
    std::array<Code, kSolverMaxBoxes> codes{};
    ColourCounts counts{};
    int n = 0;
    int done = 0;
    int pieces = 0;
    for (const auto& box : puzzle.boxes) {
        const Code code = Encode(box);
        if (static_cast<int>(box.size()) == capacity &&
            code == Uniform(box.front() + 1, capacity)) {
            ++done;
            continue;
        }
        codes[n++] = code;
        pieces += static_cast<int>(box.size());
        for (int c : box) ++counts[c + 1];
    }
    const int need = puzzle.boxesToComplete - done;
    if (need <= 0 || pieces < need * capacity) return 0;
    return MoveBound(capacity, need, pieces)(codes.data(), n, counts);
}

}  // namespace game::solving
