// A shared, clock-seeded random source with integer and real ranges, for the maker's own use.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace toolkit {

// The game's own random choices use the engine's seedable source; this one is seeded from the
// clock and is not reproducible by design.
class RandNumber {
public:
    // Replaces the shared generator with one seeded from the low 32 bits of the local clock's
    // tick count.
    static void ResetRandom();
    // inclusiveMin ≤ r < exclusiveMax; equal bounds give inclusiveMin; min > max is an
    // out-of-range argument error.
    static int Random(int inclusiveMin, int exclusiveMax);
    // From inclusiveMin up to inclusiveMax (rounding can reach the upper bound).
    static float Random(float inclusiveMin, float inclusiveMax);
    static float Random01() { return Random(0.0f, 1.0f); }

    // The seed the last ResetRandom used.
    static std::int32_t LastSeed();

private:
    static std::mt19937& rand();
    static std::unique_ptr<std::mt19937> _rand;
    static std::int32_t seed_;
};

}  // namespace toolkit
