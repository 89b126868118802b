// The device's local date and time, and the calendar arithmetic of dates.
#include "platform/time/clock.hpp"

#include <chrono>
#include <ctime>
#include <string>

#include "platform/core/errors.hpp"

namespace platform {
namespace {
// Reads the local time as ticks and converts between ticks and calendar dates. The pinned time
// sits in one function-local static shared by the whole process; while it holds a value,
// LocalNowTicks returns that and leaves the system clock alone. DateTime stores nothing but a tick
// count: the constructor checks the components and folds them through DaysFromCivil, and Year,
// Month and Day each unfold the count again through CivilFromDays. The two conversions must stay
// exact inverses, so a change to one needs the matching change in the other.
std::optional<std::int64_t>& Fixed() {
    static std::optional<std::int64_t> fixed;
    return fixed;
}

// Days from 1 January of year 1 to the given date, by counting in 400-year eras from 1 March of
// year 0, so that the leap day falls at the end of each counted year.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as the end of the year before, so 1 January 1970 has y = 1969,
    // era 4 and yearOfEra 369.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = y / 400;  // y >= 0 for every valid year
    const std::int64_t yearOfEra = y - era * 400;
    // Months run from March = 0 to February = 11, and (153 * m + 2) / 5 gives the days before
    // month m: 31 for April, 61 for May, 306 for January.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 306 days from 1 March of year 0 to 1 January of year 1.
    return era * 146097 + dayOfEra - 306;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 306;
    // Plain division is a floor here because a DateTime's day count is never negative.
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Taking out the leap days first makes the division by 365 exact at the edges: on the era's
    // last day, 146096, it is (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would
    // give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverse of the month formula in DaysFromCivil: day 305 gives mp 9, which is 31 December, and
    // day 306 gives mp 10, which is 1 January.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}
}  // namespace

std::int64_t Clock::LocalNowTicks() {
    if (Fixed()) return *Fixed();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &secs);
    const long offset = 0;
#else
    localtime_r(&secs, &local);
    const long offset = local.tm_gmtoff;
#endif
    const auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
    // Offset and epoch are in seconds and are scaled to ticks, while the nanoseconds since 1970
    // are divided by 100 to reach the same unit.
    return (static_cast<std::int64_t>(offset) + kEpochSeconds) * kTicksPerSecond + sinceEpoch / 100;
}

void Clock::SetFixedLocalTicks(std::optional<std::int64_t> ticks) { Fixed() = ticks; }

bool DateTime::IsLeapYear(int year) noexcept {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) noexcept {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) noexcept {
    // DaysInMonth gives 0 for a bad year or month, so no day can pass and neither needs a check of
    // its own.
    return day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 &&
           minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    if (!IsValid(year, month, day, hour, minute, second))
        throw ArgumentOutOfRangeError(
            "Year, month, day, hour, minute and second do not form a valid date-time: " +
            std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
            " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
            std::to_string(second));
    ticks_ = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
             minute * kTicksPerMinute + second * Clock::kTicksPerSecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks)
        throw ArgumentOutOfRangeError("Ticks are outside the range of a date-time: " +
                                      std::to_string(ticks));
    // Raw takes the count unchecked, so the range test above has to come first.
    return DateTime(Raw{ticks});
}

DateTime DateTime::Now() { return FromTicks(Clock::LocalNowTicks()); }

int DateTime::Year() const noexcept { return CivilFromDays(ticks_ / kTicksPerDay).year; }
int DateTime::Month() const noexcept { return CivilFromDays(ticks_ / kTicksPerDay).month; }
int DateTime::Day() const noexcept { return CivilFromDays(ticks_ / kTicksPerDay).day; }

}  // namespace platform
