#include "time/instant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "time/make_date.h"

namespace {

using namespace timecal;

TEST(Instant, GregorianDatesAndTheirSeconds) {
    struct Case {
        CivilTime civil;
        std::int64_t seconds;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{2026, 1, 1, 0, 0, 0}, 1767225600},
        // The century rules: 1900 and 2100 are common years, 2000 a leap year.
        {{1900, 3, 1, 0, 0, 0}, -2203891200},
        {{2000, 2, 29, 12, 0, 0}, 951825600},
        {{2100, 3, 1, 0, 0, 0}, 4107542400},
        {{88, 6, 12, 0, 0, 0}, -59376067200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(civilSeconds(c.civil), c.seconds) << c.civil.year;
        EXPECT_EQ(civilTimeOf(c.seconds), c.civil) << c.seconds;
    }
    // 2100-02-29 does not exist: it counts on into March.
    EXPECT_EQ(civilSeconds(2100, 2, 29), civilSeconds(2100, 3, 1));
}

TEST(Instant, FieldsBeyondTheirRangesCountOn) {
    EXPECT_EQ(civilSeconds(1988, 1, 32), civilSeconds(1988, 2, 1));
    EXPECT_EQ(civilSeconds(1988, 6, 12, 24), civilSeconds(1988, 6, 13));
    EXPECT_EQ(civilSeconds(1988, 13, 1), civilSeconds(1989, 1, 1));
    EXPECT_EQ(civilSeconds(1988, 0, 1), civilSeconds(1987, 12, 1));
    EXPECT_EQ(civilSeconds(1988, 6, 12, 0, 0, -1), civilSeconds(1988, 6, 11, 23, 59, 59));
    EXPECT_EQ(civilSeconds(1988, 6, 12, 0, 90), civilSeconds(1988, 6, 12, 1, 30));
}

// Where the 1988 calendar is the Gregorian one, a date's day number and
// its instant tell the same time: every day from 1 March 1901 to
// 28 February 2100, at a time of day that moves through the hours.
TEST(Instant, AgreesWithTheDayNumbersWhereTheCalendarsAgree) {
    const std::int64_t first = civilSeconds(1901, 3, 1), last = civilSeconds(2100, 2, 28);
    int days = 0;
    for (std::int64_t s = first; s <= last; s += 86400 + 3607) {
        const CivilTime c = civilTimeOf(s);
        const CalendarDate d = calendarDateOf(c);
        ASSERT_EQ(civilSecondsOfDate(d), s) << c.year << "-" << c.month << "-" << c.day;
        // Before 1945 the day numbers run 65,536 years on.
        const DayNumber day = dayNumberFromDate(d);
        const double wrapped = c.year < 1945 ? dayNumberCycle : 0.0;
        ASSERT_NEAR(sunTimeOf(static_cast<double>(s)), day - wrapped - 0.5, 1e-6)
            << c.year << "-" << c.month << "-" << c.day;
        ASSERT_EQ(dateFromDayNumber(day), d) << c.year << "-" << c.month << "-" << c.day;
        ++days;
    }
    EXPECT_GT(days, 69000);
    // Outside, the 1988 calendar's leap days part them: it counts a
    // 29 February 2100, so from 1 March 2100 its day numbers run a day
    // ahead of the instant.
    const CalendarDate march2100 = makeDate(2100, 3, 1);
    EXPECT_NEAR(sunTimeOf(static_cast<double>(civilSecondsOfDate(march2100))) -
                    (dayNumberFromDate(march2100) - 0.5), -1.0, 1e-9);
}

TEST(Instant, TheSunTimeScale) {
    // 12 June 1988 12:00 EST is 17:00 UT, t = 15869.208333.
    EXPECT_NEAR(sunTimeOf(static_cast<double>(civilSeconds(1988, 6, 12, 17))), 15869.208333333334, 1e-9);
    EXPECT_DOUBLE_EQ(sunTimeOf(static_cast<double>(civilSeconds(1944, 12, 31, 12))), 0.0);
    EXPECT_NEAR(utSecondsOfSunTime(sunTimeOf(1234567.0)), 1234567.0, 1e-6);
}

TEST(Instant, BoundedEitherWay) {
    EXPECT_EQ(boundedInstant(std::numeric_limits<double>::infinity()), maxInstantSeconds);
    EXPECT_EQ(boundedInstant(-1e300), -maxInstantSeconds);
    EXPECT_EQ(boundedInstant(std::nan("")), 0.0);
    EXPECT_EQ(boundedInstant(1e9), 1e9);
    EXPECT_EQ(wholeSecondsOf(-0.5), -1);
    EXPECT_EQ(wholeSecondsOf(1e300), static_cast<std::int64_t>(maxInstantSeconds));
    // The far end still has a date.
    const CivilTime far = civilTimeOf(wholeSecondsOf(1e300));
    EXPECT_GT(far.year, 3000000);
    EXPECT_EQ(calendarDateOf(far).year, static_cast<std::uint16_t>(far.year % 65536));
}

}  // namespace
