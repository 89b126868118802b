// The random deal of the dealt levels.
#include "game/levels/deal.hpp"

#include <string>

#include "platform/core/errors.hpp"

namespace game {

// Deals a random colour list, reshuffles it until no box would start in one colour, lays it out as
// stacks and has the solver prove the result. DealWinnable drives this chain and repeats it until
// a board is proven or the redeals run out. Every draw comes from the random stream passed in, so
// an added or dropped draw changes the deals after it.
void ShuffleStep(std::vector<int>& list, platform::Random& random) {
    const int r = random.Range(0, static_cast<int>(list.size()));
    // Appending leaves index r on the old entry, so the erase removes the right one: 1, 2, 3 with
    // r = 0 becomes 2, 3, 1.
    const int picked = list[static_cast<std::size_t>(r)];
    list.push_back(picked);
    list.erase(list.begin() + r);
}

bool AvailableRandomList(const std::vector<int>& list, int m) {
    // With m at 0 the loop below would never advance.
    if (m <= 0) return true;
    const std::size_t group = static_cast<std::size_t>(m);
    for (std::size_t s = 0; s < list.size(); s += group) {
        // A group counts as uniform until a second colour turns up, so a group of one entry
        // refuses the list.
        bool uniform = true;
        // A short last group compares only what it has.
        for (std::size_t j = s + 1; j < s + group && j < list.size(); ++j)
            if (list[j] != list[s]) {
                uniform = false;
                break;
            }
        if (uniform) return false;
    }
    return true;
}

bool ValidDealExists(int F, int C, int m) {
    if (F < 1 || C < 1 || m < 2) return false;  // a box of one piece is always of one colour
    // Colour k fills the groups k, k + C, k + 2C, ...: colour 0 has the most pieces, and every
    // box needs at least one piece of another colour.
    const long long mostOfOneColour = static_cast<long long>((F + C - 1) / C) * m;
    // 9 boxes of 4 in 9 colours pass with 4 <= 27; in a single colour they fail with 36 > 27.
    return mostOfOneColour <= static_cast<long long>(F) * (m - 1);
}

std::vector<int> DealRandomList(int F, int C, int m, platform::Random& random) {
    std::vector<int> list;
    int c = 0;
    for (int k = 0; k < F; ++k) {
        list.insert(list.end(), static_cast<std::size_t>(std::max(m, 0)), c);
        // Colours go round: 5 boxes from 3 colours get 0, 1, 2, 0, 1, so each colour's pieces fill
        // whole boxes.
        c = c < C - 1 ? c + 1 : 0;
    }
    if (list.empty()) return list;  // nothing to deal: no shuffle changes an empty list
    if (!ValidDealExists(F, C, m))
        throw platform::RuntimeError("No valid deal exists for " + std::to_string(F) +
                                     " filled boxes, " + std::to_string(C) + " colours and " +
                                     std::to_string(m) + " pieces per box");
    for (int s = 0; s < F * C; ++s) ShuffleStep(list, random);
    while (!AvailableRandomList(list, m)) ShuffleStep(list, random);
    return list;
}

std::vector<platform::Stack<int>> DealToLayout(const std::vector<int>& list, int numberCols, int F,
                                               int m) {
    platform::Stack<int> deal;
    for (int c : list) deal.Push(c);
    std::vector<platform::Stack<int>> layout;
    for (int i = 0; i < numberCols; ++i) {
        platform::Stack<int> colours;
        // Popping reverses a group and SlotsOf reverses it back, so a box shows its m entries in
        // list order. The groups checked by AvailableRandomList are therefore exactly the boxes.
        if (i < F)
            for (int k = 0; k < m; ++k) colours.Push(deal.Pop());
        layout.push_back(std::move(colours));
    }
    return layout;
}

std::vector<int> SlotsOf(const platform::Stack<int>& stack) { return {stack.begin(), stack.end()}; }

Puzzle PuzzleOfLayout(const std::vector<platform::Stack<int>>& layout, int capacity,
                      int toComplete) {
    Puzzle p;
    p.capacity = capacity;
    p.boxesToComplete = toComplete;
    for (const auto& stack : layout) p.boxes.push_back(SlotsOf(stack));
    return p;
}

ProvenDeal DealWinnable(int numberCols, int F, int C, int m, platform::Random& random,
                        int maxRedeals) {
    SolveLimits limits;
    limits.maxStates = kDealProofStates;
    ProvenDeal deal;
    for (;;) {
        deal.list = DealRandomList(F, C, m, random);
        const Puzzle board = PuzzleOfLayout(DealToLayout(deal.list, numberCols, F, m), m, F);
        const SolveResult proof = Solve(board, limits);
        if (proof.solvability == Solvability::Solvable) {
            deal.par = proof.minMoves;
            return deal;
        }
        // Checked before counting, so redeals never passes maxRedeals; the last list is returned
        // with par empty.
        if (deal.redeals == maxRedeals) return deal;
        ++deal.redeals;
    }
}

}  // namespace game
