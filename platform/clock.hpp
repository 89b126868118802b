// The device's local date and time, the one place the game's layers read the wall clock.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Ticks are 100-nanosecond steps since the start of year 1 in the local time zone.
class Clock {
public:
    static std::int64_t LocalNowTicks();
    // Tests pin the clock; nullopt lets it run again.
    static void SetFixedLocalTicks(std::optional<std::int64_t> ticks);

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Seconds from the start of year 1 to the start of 1970.
    static constexpr std::int64_t kEpochSeconds = 62'135'596'800;
};

}  // namespace platform
