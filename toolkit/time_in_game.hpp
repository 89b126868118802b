// A calendar date and time kept as six plain integers, with differences, comparison and text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/time/clock.hpp"
#include "platform/text/json.hpp"

namespace toolkit {

// The fields hold any integers; only the operations that build a platform::DateTime from them
// (CountDays, CountMinutes, CompareTo, DateTime) need them to form a valid date-time.
class TimeInGame {
public:
    std::int32_t Day = 0;
    std::int32_t Month = 0;
    std::int32_t Year = 0;
    std::int32_t Minutes = 0;
    std::int32_t Hours = 0;
    std::int32_t Second = 0;

    // The largest date-time of the platform, to the second: 31/12/9999 23:59:59.
    TimeInGame();
    explicit TimeInGame(const platform::DateTime& dateTime);
    TimeInGame(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hours,
               std::int32_t minutes, std::int32_t second);

    // Note the order: day first, and minutes before hours.
    void SetTime(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t minutes,
                 std::int32_t hours, std::int32_t second);
    void SetTime(const platform::DateTime& dataTime);

    // Same day, month and year; the time of day is ignored.
    bool IsSameDay(const platform::DateTime& dataTime) const;

    // The difference from c1 to c2 in each unit, by a chain in which every month has 30 days:
    // months = years × 12 + Δmonth, days = months × 30 + Δday, and so on down to seconds. 32-bit
    // arithmetic that wraps around on overflow.
    static std::int32_t GetYear(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetMonth(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetDay(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetHours(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetMinutes(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetSecond(const TimeInGame& c1, const TimeInGame& c2);

    // Days (or minutes), with fraction, from midnight at the start of the stored date to the
    // local date and time now; the stored time of day is ignored. Negative for a future date.
    // ArgumentOutOfRangeError when Day, Month and Year form no valid date.
    float CountDays() const;
    float CountMinutes() const;

    // -1, 0 or 1 as this date-time is earlier than, equal to or later than the other one.
    // ArgumentOutOfRangeError when either record's fields form no valid date-time.
    std::int32_t CompareTo(const TimeInGame& other) const;

    // The six fields as a date-time, or the local date-time now when they form no valid one.
    platform::DateTime DateTime() const;

    // Day/Month/Year in plain decimal without leading zeros: 5 March 2021 gives "5/3/2021".
    std::string ToString() const;

private:
    platform::DateTime Checked() const;
};

inline void to_json(platform::Json& j, const TimeInGame& t) {
    j = platform::JsonObject({{"Day", t.Day},
                              {"Month", t.Month},
                              {"Year", t.Year},
                              {"Minutes", t.Minutes},
                              {"Hours", t.Hours},
                              {"Second", t.Second}});
}
inline void from_json(const platform::Json& j, TimeInGame& t) {
    platform::ReadMember(j, "Day", t.Day);
    platform::ReadMember(j, "Month", t.Month);
    platform::ReadMember(j, "Year", t.Year);
    platform::ReadMember(j, "Minutes", t.Minutes);
    platform::ReadMember(j, "Hours", t.Hours);
    platform::ReadMember(j, "Second", t.Second);
}

}  // namespace toolkit
