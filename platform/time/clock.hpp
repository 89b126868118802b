// The device's local date and time, the one place the game's layers read the wall clock.
#pragma once

#include <compare>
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

// A calendar date and time of day, to the tick, with no time zone attached. The platform's
// date-time rules: years 1 to 9999 of the Gregorian calendar (also before its introduction),
// months 1 to 12, days 1 to the month's length (February has 29 days in years divisible by 4,
// except centuries not divisible by 400), hours 0 to 23, minutes and seconds 0 to 59.
class DateTime {
public:
    static constexpr std::int64_t kTicksPerMinute = 60 * Clock::kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
    // The last tick of 31 December 9999.
    static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

    // Midnight at the start of 1 January of year 1.
    constexpr DateTime() = default;
    // An ArgumentOutOfRangeError when the components break the rules above.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // An ArgumentOutOfRangeError outside 0 to kMaxTicks.
    static DateTime FromTicks(std::int64_t ticks);
    static constexpr DateTime MaxValue() { return DateTime(Raw{kMaxTicks}); }
    // The device's local date and time now, from Clock.
    static DateTime Now();

    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0) noexcept;
    static bool IsLeapYear(int year) noexcept;
    // Days of the month, 0 for a month or year outside the rules.
    static int DaysInMonth(int year, int month) noexcept;

    constexpr std::int64_t Ticks() const noexcept { return ticks_; }
    int Year() const noexcept;
    int Month() const noexcept;
    int Day() const noexcept;
    int Hour() const noexcept { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    int Minute() const noexcept { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    int Second() const noexcept { return static_cast<int>(ticks_ / Clock::kTicksPerSecond % 60); }
    // Midnight at the start of the same day.
    DateTime Date() const noexcept { return DateTime(Raw{ticks_ - ticks_ % kTicksPerDay}); }

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    struct Raw {
        std::int64_t ticks;
    };
    constexpr explicit DateTime(Raw raw) : ticks_(raw.ticks) {}

    std::int64_t ticks_ = 0;
};

}  // namespace platform
