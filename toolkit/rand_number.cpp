// A shared, clock-seeded random source.
#include "toolkit/rand_number.hpp"

#include "platform/time/clock.hpp"
#include "platform/core/errors.hpp"

namespace toolkit {

// Keeps one shared Mersenne Twister, made on the first draw or replaced on reset, and maps its
// 32-bit outputs onto integer and real ranges. Both kinds of draw advance the same sequence.
std::unique_ptr<std::mt19937> RandNumber::_rand;
std::int32_t RandNumber::seed_ = 0;

void RandNumber::ResetRandom() {
    const auto ticks = static_cast<std::uint64_t>(platform::Clock::LocalNowTicks());
    seed_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks & 0xffffffffu));
    _rand = std::make_unique<std::mt19937>(static_cast<std::uint32_t>(seed_));
}

std::int32_t RandNumber::LastSeed() { return seed_; }

std::mt19937& RandNumber::rand() {
    if (!_rand) ResetRandom();
    return *_rand;
}

int RandNumber::Random(int inclusiveMin, int exclusiveMax) {
    if (inclusiveMin > exclusiveMax)
        throw platform::ArgumentOutOfRangeError("'inclusiveMin' must not be greater than 'exclusiveMax'");
    if (inclusiveMin == exclusiveMax) return inclusiveMin;
    // Widened first because the difference can exceed int: the full int range spans 4294967295.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(exclusiveMax) - inclusiveMin);
    // This is 2^32 mod span. Redrawing anything lower leaves a whole multiple of span, so the
    // remainder is unbiased: for span 10 the limit is 6.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r;
    do {
        r = static_cast<std::uint32_t>(rand()());
    } while (r < limit);
    return static_cast<int>(static_cast<std::int64_t>(inclusiveMin) + r % span);
}

float RandNumber::Random(float inclusiveMin, float inclusiveMax) {
    auto& g = rand();
    // Joins 27 and 26 bits into a 53-bit integer, which the scaling by 2^-53 puts in [0, 1).
    const std::uint64_t hi = g() >> 5, lo = g() >> 6;
    const double d = static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
    const float width = inclusiveMax - inclusiveMin;
    return static_cast<float>(d * static_cast<double>(width) + static_cast<double>(inclusiveMin));
}

}  // namespace toolkit
