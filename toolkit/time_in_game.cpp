// A calendar date and time kept as six plain integers.
#include "toolkit/time_in_game.hpp"

#include "platform/core/errors.hpp"

namespace toolkit {
namespace {
// 32-bit arithmetic that wraps instead of overflowing into undefined behaviour.
std::int32_t Wrap(std::int64_t value) {
    // Only the low 32 bits survive: 2,147,483,648 comes back as -2,147,483,648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}
// One step down the unit chain, taking the difference in the larger unit and returning it in the
// next smaller one. With 2 months, factor 30, to day 5 and from day 20 it gives 2 × 30 + 5 - 20 =
// 45 days.
std::int32_t Chain(std::int32_t larger, std::int32_t factor, std::int32_t to, std::int32_t from) {
    // Unsigned arithmetic is modulo 2^32, so a negative operand or an overflow on the way still
    // gives the right low 32 bits.
    const std::uint32_t r =
        static_cast<std::uint32_t>(larger) * static_cast<std::uint32_t>(factor) +
        static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
    return static_cast<std::int32_t>(r);
}

// Only the date fields are read, so a bad hour does no harm here, while a bad date raises from the
// constructor. The ticks are subtracted first and only the difference becomes a double.
double TicksSinceMidnightOf(const TimeInGame& t) {
    const platform::DateTime start(t.Year, t.Month, t.Day);
    return static_cast<double>(platform::DateTime::Now().Ticks() - start.Ticks());
}
}  // namespace

TimeInGame::TimeInGame() : TimeInGame(platform::DateTime::MaxValue()) {}

TimeInGame::TimeInGame(const platform::DateTime& dateTime) {
    SetTime(dateTime);
}

// Year comes first and hours before minutes, unlike SetTime. All six are plain integers, so
// swapped arguments still compile. Nothing is validated.
TimeInGame::TimeInGame(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hours,
                       std::int32_t minutes, std::int32_t second)
    : Day(day), Month(month), Year(year), Minutes(minutes), Hours(hours), Second(second) {}

void TimeInGame::SetTime(std::int32_t day, std::int32_t month, std::int32_t year,
                         std::int32_t minutes, std::int32_t hours, std::int32_t second) {
    Day = day;
    Month = month;
    Year = year;
    Minutes = minutes;
    Hours = hours;
    Second = second;
}

// Anything finer than a second is dropped.
void TimeInGame::SetTime(const platform::DateTime& dataTime) {
    SetTime(dataTime.Day(), dataTime.Month(), dataTime.Year(), dataTime.Minute(), dataTime.Hour(),
            dataTime.Second());
}

bool TimeInGame::IsSameDay(const platform::DateTime& dataTime) const {
    return Day == dataTime.Day() && Month == dataTime.Month() && Year == dataTime.Year();
}

// Subtracts year numbers only: 31/12/2020 to 1/1/2021 already counts as 1. The result is negative
// when c2 has the earlier year.
std::int32_t TimeInGame::GetYear(const TimeInGame& c1, const TimeInGame& c2) {
    return Wrap(static_cast<std::int64_t>(c2.Year) - c1.Year);
}
std::int32_t TimeInGame::GetMonth(const TimeInGame& c1, const TimeInGame& c2) {
    return Chain(GetYear(c1, c2), 12, c2.Month, c1.Month);
}
// Because of the 30-day months this is not a calendar count: 31/12/2020 to 1/1/2021 gives 1 × 30 +
// 1 - 31 = 0.
std::int32_t TimeInGame::GetDay(const TimeInGame& c1, const TimeInGame& c2) {
    return Chain(GetMonth(c1, c2), 30, c2.Day, c1.Day);
}
std::int32_t TimeInGame::GetHours(const TimeInGame& c1, const TimeInGame& c2) {
    return Chain(GetDay(c1, c2), 24, c2.Hours, c1.Hours);
}
std::int32_t TimeInGame::GetMinutes(const TimeInGame& c1, const TimeInGame& c2) {
    return Chain(GetHours(c1, c2), 60, c2.Minutes, c1.Minutes);
}
// The first unit to wrap: 70 years make 2,177,280,000 seconds, which come out as -2,117,687,296.
std::int32_t TimeInGame::GetSecond(const TimeInGame& c1, const TimeInGame& c2) {
    return Chain(GetMinutes(c1, c2), 60, c2.Second, c1.Second);
}

float TimeInGame::CountDays() const {
    return static_cast<float>(TicksSinceMidnightOf(*this) /
                              static_cast<double>(platform::DateTime::kTicksPerDay));
}

// A float holds every whole number only up to 16,777,216, so beyond about 32 years single minutes
// are lost.
float TimeInGame::CountMinutes() const {
    return static_cast<float>(TicksSinceMidnightOf(*this) /
                              static_cast<double>(platform::DateTime::kTicksPerMinute));
}

platform::DateTime TimeInGame::Checked() const {
    return platform::DateTime(Year, Month, Day, Hours, Minutes, Second);
}

// Both sides are built before comparing, so an invalid record on either side raises instead of
// taking the fallback that DateTime uses.
std::int32_t TimeInGame::CompareTo(const TimeInGame& other) const {
    const platform::DateTime self = Checked(), that = other.Checked();
    return self < that ? -1 : self > that ? 1 : 0;
}

platform::DateTime TimeInGame::DateTime() const {
    // The test must precede Checked, which would raise. For an invalid record the result follows
    // the clock, so two calls can differ.
    if (!platform::DateTime::IsValid(Year, Month, Day, Hours, Minutes, Second))
        return platform::DateTime::Now();
    return Checked();
}

std::string TimeInGame::ToString() const {
    return std::to_string(Day) + "/" + std::to_string(Month) + "/" + std::to_string(Year);
}

}  // namespace toolkit
