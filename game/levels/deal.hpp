// The random deal of the dealt levels, as pure functions: the builder and the level checker share it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "game/assist/solver.hpp"
#include "platform/core/random.hpp"
#include "platform/core/stack.hpp"

namespace game {

// F groups of m pieces, group k of colour k mod C, then shuffled F × C times and again until
// no group of m consecutive entries is of one colour. A shuffle step draws a position
// uniformly, appends that entry at the end and removes it from where it was. Raises a
// RuntimeError when no valid arrangement exists (the loop would never end).
std::vector<int> DealRandomList(int F, int C, int m, platform::Random& random);

// One shuffle step on `list`.
void ShuffleStep(std::vector<int>& list, platform::Random& random);

// True when no group of m consecutive entries from position 0 is of one colour.
bool AvailableRandomList(const std::vector<int>& list, int m);

// Whether F boxes of m pieces dealt from C colours can be arranged with no box of one colour.
bool ValidDealExists(int F, int C, int m);

// The level layout of a dealt list for `numberCols` boxes: the first F boxes each take m
// entries from the end of the list, the rest are empty.
std::vector<platform::Stack<int>> DealToLayout(const std::vector<int>& list, int numberCols, int F,
                                               int m);

// What a box filled from `stack` shows, bottom slot first: the stack read from its top down.
std::vector<int> SlotsOf(const platform::Stack<int>& stack);

// The board a layout makes, as the solver reads it: `toComplete` done boxes win.
Puzzle PuzzleOfLayout(const std::vector<platform::Stack<int>>& layout, int capacity,
                      int toComplete);

// Re-deals before the last deal stands unproven.
inline constexpr int kMaxRedeals = 20;

// The solver's bound on one proof while a level is built: a dealt board is proven in a few
// thousand states; one that needs more is dealt again rather than holding up the frame.
inline constexpr std::size_t kDealProofStates = 400'000;

// A deal the player can win as dealt, without the extra box.
struct ProvenDeal {
    std::vector<int> list;  // as DealRandomList gives it
    int redeals = 0;        // deals proven unwinnable (or unproven) and dealt again
    // The least moves that win the board as dealt; empty when the last deal stands unproven.
    std::optional<int> par;
};

// Deals as DealRandomList does, then proves the board winnable; a board proven unwinnable or
// left unknown within kDealProofStates is dealt again from the same random stream, at most
// `maxRedeals` times, after which the last deal stands. The first deal's draws are exactly
// DealRandomList's.
ProvenDeal DealWinnable(int numberCols, int F, int C, int m, platform::Random& random,
                        int maxRedeals = kMaxRedeals);

}  // namespace game
