// One box of a board as a packed integer, for the solver: four bits a piece.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::solving {

// Slot s (from the bottom) holds colour id + 1 in bits 4s to 4s+3, 0 where there is no piece.
// Pieces sit contiguously from slot 0, so the length and the top follow from the highest set
// bit. A box holds at most 15 pieces: one nibble of the 16 is always free.
using Code = std::uint64_t;

// The lowest bit of every nibble.
inline constexpr Code kNibbleLows = 0x1111111111111111ull;

inline Code Encode(const std::vector<int>& box) {
    Code c = 0;
    for (std::size_t s = 0; s < box.size(); ++s) c |= Code(box[s] + 1) << (4 * s);
    return c;
}

inline int Length(Code c) {
    return (std::bit_width(c) + 3) >> 2;
}

inline int Slot(Code c, int s) {
    return static_cast<int>((c >> (4 * s)) & 0xF);
}

// The colour ids of a box, bottom slot first.
inline std::vector<int> Decode(Code c) {
    std::vector<int> box;
    for (int s = 0, n = Length(c); s < n; ++s) box.push_back(Slot(c, s) - 1);
    return box;
}

// The low `n` nibbles (n at most 15).
inline Code Nibbles(int n) {
    return (Code{1} << (4 * n)) - 1;
}

// The lowest bit of every nibble of `x` that is zero.
inline Code ZeroNibbles(Code x) {
    x |= x >> 1;
    x |= x >> 2;
    return ~x & kNibbleLows;
}

// The number of nibble flags (as ZeroNibbles gives them) in `flags`: the product sums them
// into the top nibble, which holds the count exactly while it is at most 15.
inline int CountFlags(Code flags) {
    return static_cast<int>((flags * kNibbleLows) >> 60);
}

// A box of `n` pieces all of colour code `v`.
inline Code Uniform(int v, int n) {
    return Code(v) * (kNibbleLows & Nibbles(n));
}

}  // namespace game::solving
