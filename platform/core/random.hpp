// The engine's random source: a small, seedable generator with the same results on every build.
#pragma once

#include <cstdint>

namespace platform {

// xoshiro128** with a splitmix seed expansion. The integer range is drawn by rejection, so the
// sequence for a seed is the same natively and in the browser (std distributions differ
// between standard libraries, which would deal a different board for the same seed).
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { SetSeed(seed); }
    void SetSeed(std::uint64_t seed);

    // Uniform integer in [min, max); equal bounds give min. min > max swaps them, as the
    // engine's own range does.
    int Range(int min, int max);
    // Uniform float in [min, max].
    float Range(float min, float max);
    // Uniform double in [0, 1).
    double NextDouble();
    std::uint32_t NextU32();

private:
    std::uint32_t s_[4];
};

}  // namespace platform
