// The engine's random source.
#include "platform/core/random.hpp"

#include <utility>

namespace platform {
namespace {
// Expands a 64-bit seed into four 32-bit state words, then steps them to yield the outputs from
// which integer and floating draws are made. Every draw advances that shared state, so results
// depend on the order of calls as well as on the seed. An integer draw may take several steps.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// k must lie in 1..31, as a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::SetSeed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    // Returns before a zero span could become a divisor.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // Widened first, because max - min can overflow int.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Reject the top sliver so that every value is equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    // For a span of 10 the limit is 6: outputs 0 to 5 are redrawn, leaving 4294967290, a multiple
    // of 10.
    std::uint32_t r;
    do {
        r = NextU32();
    } while (r < limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

double Random::NextDouble() {
    const std::uint64_t hi = NextU32() >> 5, lo = NextU32() >> 6;  // 53 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

float Random::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) * NextDouble());
}

}  // namespace platform
