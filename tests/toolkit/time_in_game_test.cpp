// The platform's date-time rules and the six-integer date-time record built on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/time/clock.hpp"
#include "platform/core/errors.hpp"
#include "toolkit/time_in_game.hpp"

namespace {
using platform::DateTime;
using toolkit::TimeInGame;

// Pins the local clock for one test.
class PinnedClock : public ::testing::Test {
protected:
    // The pin is state shared by the whole process: it stays in force until it is replaced or
    // cleared, so later reads of the local clock see this exact tick count.
    void Pin(const DateTime& now) { platform::Clock::SetFixedLocalTicks(now.Ticks()); }
    // An empty optional lifts the pin. GoogleTest runs TearDown after a failed assertion too, so a
    // pinned time cannot leak into the tests that follow.
    void TearDown() override { platform::Clock::SetFixedLocalTicks(std::nullopt); }
};

// The fields are plain integers so that a row can hold values no date-time could, such as month 13
// or second -1.
struct ValidityCase {
    int year, month, day, hour, minute, second;
    bool valid;
};

class DateTimeValidityTest : public ::testing::TestWithParam<ValidityCase> {};

// Checks the validity test and the constructor against the same row. A valid row must read back
// field by field, and an invalid one must throw, so the two cannot drift apart.
TEST_P(DateTimeValidityTest, FollowsTheGregorianCalendarFromYearOneTo9999) {
    const ValidityCase& c = GetParam();
    EXPECT_EQ(DateTime::IsValid(c.year, c.month, c.day, c.hour, c.minute, c.second), c.valid);
    if (c.valid) {
        const DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.Year(), c.year);
        EXPECT_EQ(t.Month(), c.month);
        EXPECT_EQ(t.Day(), c.day);
        EXPECT_EQ(t.Hour(), c.hour);
        EXPECT_EQ(t.Minute(), c.minute);
        EXPECT_EQ(t.Second(), c.second);
    } else {
        EXPECT_THROW(DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second),
                     platform::ArgumentOutOfRangeError);
    }
}

// The 29 February rows walk the leap-year rule: 2024 divides by 4, 2000 divides by 400, 1900
// divides by 100 but not by 400, and 2023 does not divide by 4. The other invalid rows each break
// a single field, so a failure points at that field's bound.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateTimeValidityTest,
    ::testing::Values(
        ValidityCase{1, 1, 1, 0, 0, 0, true}, ValidityCase{9999, 12, 31, 23, 59, 59, true},
        ValidityCase{2024, 2, 29, 12, 0, 0, true}, ValidityCase{2000, 2, 29, 0, 0, 0, true},
        ValidityCase{1900, 2, 29, 0, 0, 0, false}, ValidityCase{2023, 2, 29, 0, 0, 0, false},
        ValidityCase{2021, 4, 31, 0, 0, 0, false}, ValidityCase{0, 1, 1, 0, 0, 0, false},
        ValidityCase{10000, 1, 1, 0, 0, 0, false}, ValidityCase{2021, 13, 1, 0, 0, 0, false},
        ValidityCase{2021, 0, 1, 0, 0, 0, false}, ValidityCase{2021, 1, 0, 0, 0, 0, false},
        ValidityCase{2021, 1, 1, 24, 0, 0, false}, ValidityCase{2021, 1, 1, 0, 60, 0, false},
        ValidityCase{2021, 1, 1, 0, 0, -1, false}));

TEST(DateTime, TicksCountHundredNanosecondsFromYearOne) {
    EXPECT_EQ(DateTime(1, 1, 2).Ticks(), DateTime::kTicksPerDay);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(),
              platform::Clock::kEpochSeconds * platform::Clock::kTicksPerSecond);
    // The last tick before year 10000: 3652059 days of 864000000000 ticks make
    // 3155378976000000000, less one.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3155378975999999999);
    // Five ticks are 500 nanoseconds, which must not carry into the seconds.
    EXPECT_EQ(DateTime::FromTicks(DateTime(2021, 3, 5, 14, 30, 0).Ticks() + 5).Second(), 0);
    EXPECT_THROW(DateTime::FromTicks(-1), platform::ArgumentOutOfRangeError);
    EXPECT_THROW(DateTime::FromTicks(DateTime::kMaxTicks + 1), platform::ArgumentOutOfRangeError);
}

TEST(TimeInGame, ANewOneIsTheLastSecondOfTheCalendar) {
    const TimeInGame t;
    EXPECT_EQ(t.ToString(), "31/12/9999");
    EXPECT_EQ((std::vector<int>{t.Day, t.Month, t.Year, t.Hours, t.Minutes, t.Second}),
              (std::vector<int>{31, 12, 9999, 23, 59, 59}));
}

// The constructor takes year, month, day, hour, minute, second, while SetTime takes day, month,
// year, minute, hour, second. Every argument is an int, so a mixed-up order still compiles; only
// value checks like these catch it.
TEST(TimeInGame, ConstructionAndSetTimeTakeTheirArgumentsInTheirOwnOrders) {
    const TimeInGame a(2021, 3, 5, 14, 30, 15);
    TimeInGame b;
    b.SetTime(5, 3, 2021, 30, 14, 15);
    const TimeInGame c(DateTime(2021, 3, 5, 14, 30, 15));
    for (const TimeInGame* t : std::initializer_list<const TimeInGame*>{&a, &b, &c}) {
        EXPECT_EQ((std::vector<int>{t->Day, t->Month, t->Year, t->Hours, t->Minutes, t->Second}),
                  (std::vector<int>{5, 3, 2021, 14, 30, 15}));
        EXPECT_EQ(t->ToString(), "5/3/2021");
    }
    const TimeInGame odd(-4, 0, 40, 99, -1, 7);  // any integers are kept
    // ToString writes day, month and year straight from the fields, without validation or zero
    // padding.
    EXPECT_EQ(odd.ToString(), "40/0/-4");
}

TEST(TimeInGame, SameDayIgnoresTheTimeOfDay) {
    const TimeInGame t(2021, 3, 5, 14, 30, 0);
    EXPECT_TRUE(t.IsSameDay(DateTime(2021, 3, 5, 0, 0, 1)));
    EXPECT_FALSE(t.IsSameDay(DateTime(2021, 3, 6, 14, 30, 0)));
    // Day and month agree here and only the year differs, so comparing those two fields alone
    // would fail.
    EXPECT_FALSE(t.IsSameDay(DateTime(2020, 3, 5)));
}

// The expected values are differences from c1 to c2, positive when c2 is later.
struct ChainCase {
    TimeInGame c1, c2;
    std::int32_t years, months, days, hours, minutes, seconds;
};

class DifferenceChainTest : public ::testing::TestWithParam<ChainCase> {};

// Each unit builds on the coarser one: months are years × 12 plus the month difference, days are
// months × 30 plus the day difference, and so on by 24, 60 and 60. A finer field can therefore
// turn the result negative although c2 is later.
TEST_P(DifferenceChainTest, CountsEveryMonthAsThirtyDays) {
    const ChainCase& c = GetParam();
    EXPECT_EQ(TimeInGame::GetYear(c.c1, c.c2), c.years);
    EXPECT_EQ(TimeInGame::GetMonth(c.c1, c.c2), c.months);
    EXPECT_EQ(TimeInGame::GetDay(c.c1, c.c2), c.days);
    EXPECT_EQ(TimeInGame::GetHours(c.c1, c.c2), c.hours);
    EXPECT_EQ(TimeInGame::GetMinutes(c.c1, c.c2), c.minutes);
    EXPECT_EQ(TimeInGame::GetSecond(c.c1, c.c2), c.seconds);
}

// In the New Year row the months are 12 + 1 − 12 = 1 and the days 30 + 1 − 31 = 0, so the hours
// are 0 − 23 = -23, the minutes -23 × 60 − 59 = -1439 and the seconds -1439 × 60 − 59 = -86399. In
// the last row the minutes already exceed 32 bits: 5182963200 − 4294967296 leaves 887995904.
INSTANTIATE_TEST_SUITE_P(
    Spans, DifferenceChainTest,
    ::testing::Values(
        // 31 January to 1 March: 2 × 30 + 1 − 31 days.
        ChainCase{{2021, 1, 31, 0, 0, 0}, {2021, 3, 1, 0, 0, 0}, 0, 2, 30, 720, 43200, 2592000},
        // Across a 31-day month the chain loses a day: the real span is one second.
        ChainCase{{2020, 12, 31, 23, 59, 59}, {2021, 1, 1, 0, 0, 0}, 1, 1, 0, -23, -1439, -86399},
        ChainCase{
            {2021, 3, 1, 0, 0, 0}, {2021, 1, 31, 0, 0, 0}, 0, -2, -30, -720, -43200, -2592000},
        // 9998 years of seconds overflow 32 bits and wrap.
        ChainCase{{1, 1, 1, 0, 0, 0},
                  {9999, 1, 1, 0, 0, 0},
                  9998,
                  119976,
                  3599280,
                  86382720,
                  static_cast<std::int32_t>(5182963200u),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(5182963200ull * 60 %
                                                                       4294967296ull))}));

TEST(TimeInGame, CompareToOrdersValidDateTimesAndRefusesInvalidOnes) {
    const TimeInGame early(2021, 3, 5, 14, 30, 0), late(2021, 3, 5, 14, 30, 1);
    EXPECT_EQ(early.CompareTo(late), -1);
    EXPECT_EQ(late.CompareTo(early), 1);
    EXPECT_EQ(early.CompareTo(TimeInGame(2021, 3, 5, 14, 30, 0)), 0);
    // The invalid record is the argument here and the receiver in the next check, so both sides
    // must be validated.
    EXPECT_THROW(early.CompareTo(TimeInGame(2021, 13, 5, 0, 0, 0)),
                 platform::ArgumentOutOfRangeError);
    EXPECT_THROW(TimeInGame(2021, 2, 30, 0, 0, 0).CompareTo(early),
                 platform::ArgumentOutOfRangeError);
}

// Unlike CompareTo, the conversion replaces invalid fields with the current time instead of
// throwing. The clock has to be pinned for that result to be compared exactly.
TEST_F(PinnedClock, TheDateTimeOfInvalidFieldsIsNow) {
    const DateTime now(2024, 6, 1, 8, 15, 0);
    Pin(now);
    EXPECT_EQ(TimeInGame(2021, 3, 5, 14, 30, 0).DateTime(), DateTime(2021, 3, 5, 14, 30, 0));
    EXPECT_EQ(TimeInGame(2021, 13, 5, 14, 30, 0).DateTime(), now);
    EXPECT_EQ(TimeInGame(2021, 3, 5, 14, 61, 0).DateTime(), now);
}

// From midnight on 5 March to 06:00 on 7 March is two days and six hours, or 2.25 days. Counting
// from the stored 23:59:59 would give about 1.25.
TEST_F(PinnedClock, CountsRunFromMidnightOfTheStoredDateToNow) {
    Pin(DateTime(2021, 3, 7, 6, 0, 0));
    const TimeInGame t(2021, 3, 5, 23, 59, 59);  // the stored time of day is ignored
    EXPECT_FLOAT_EQ(t.CountDays(), 2.25f);
    EXPECT_FLOAT_EQ(t.CountMinutes(), 2.25f * 24 * 60);
    // A date ahead of now counts negative: midnight on 8 March is 18 hours away, or -0.75 days.
    EXPECT_FLOAT_EQ(TimeInGame(2021, 3, 8, 0, 0, 0).CountDays(), -0.75f);
    EXPECT_THROW(TimeInGame(2021, 2, 29, 0, 0, 0).CountDays(), platform::ArgumentOutOfRangeError);
}

TEST(TimeInGame, ItsJsonHasTheFieldsInOrder) {
    const TimeInGame t(2021, 3, 5, 14, 30, 15);
    const std::string text = platform::ToJson(t);
    // The exact text fixes the member order, in which Minutes comes before Hours.
    EXPECT_EQ(text, R"({"Day":5,"Month":3,"Year":2021,"Minutes":30,"Hours":14,"Second":15})");
    const TimeInGame back = platform::FromJson<TimeInGame>(text);
    EXPECT_EQ(back.CompareTo(t), 0);
}

}  // namespace
