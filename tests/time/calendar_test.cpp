#include "time/calendar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "platform/platform.h"

#include "time/make_date.h"

namespace {

int monthLength(int year, int month) {
    if (month == 2 && year % 4 == 0) return 29;
    return timecal::daysInMonth[static_cast<std::size_t>(month - 1)];
}

// A date that a calendar could show: every field within its range.
::testing::AssertionResult isRealDate(const timecal::CalendarDate& d) {
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > monthLength(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59) {
        return ::testing::AssertionFailure()
               << "not a real date: " << d.year << "/" << d.month << "/" << d.day << " " << d.hour
               << ":" << d.minute << ":" << d.second;
    }
    return ::testing::AssertionSuccess();
}

std::string show(const timecal::CalendarDate& d) {
    return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day) + " " +
           std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" + std::to_string(d.second);
}

TEST(CalendarTables, HoldTheCommonYear) {
    int total = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        EXPECT_EQ(timecal::cumulativeDays[m], total) << "month " << m + 1;
        total += timecal::daysInMonth[m];
    }
    EXPECT_EQ(total, 365);
    EXPECT_EQ(timecal::daysInMonth[1], 28);
}

TEST(CalendarDateRecord, HoldsSixUnsigned16BitFieldsInOrder) {
    static_assert(sizeof(timecal::CalendarDate) == 12);
    static_assert(std::is_same_v<decltype(timecal::CalendarDate::second), std::uint16_t>);
    static_assert(std::is_same_v<decltype(timecal::CalendarDate::year), std::uint16_t>);
    static_assert(offsetof(timecal::CalendarDate, second) == 0);
    static_assert(offsetof(timecal::CalendarDate, minute) == 2);
    static_assert(offsetof(timecal::CalendarDate, hour) == 4);
    static_assert(offsetof(timecal::CalendarDate, day) == 6);
    static_assert(offsetof(timecal::CalendarDate, month) == 8);
    static_assert(offsetof(timecal::CalendarDate, year) == 10);
    const timecal::CalendarDate d{15, 30, 10, 12, 6, 1988};
    EXPECT_EQ(d, makeDate(1988, 6, 12, 10, 30, 15));
}

struct DayCase {
    timecal::CalendarDate date;
    double dayNumber;
};

TEST(DayNumberFromDate, WorkedValues) {
    const std::vector<DayCase> cases = {
        {makeDate(1945, 1, 1), 1.0},
        {makeDate(1945, 1, 1, 6), 1.25},
        {makeDate(1946, 1, 1), 366.0},
        {makeDate(1948, 3, 1), 1156.0},
        {makeDate(1948, 12, 31), 1461.0},
        {makeDate(1988, 6, 12, 12), 15869.5},
        {makeDate(2000, 2, 29), 20148.0},
        {makeDate(2000, 3, 1), 20149.0},
        {makeDate(2099, 12, 31), 56613.0},
        {makeDate(88, 6, 12), 23258918.0},
        {makeDate(1944, 12, 31), 23937024.0},  // the last day of the cycle
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timecal::dayNumberFromDate(c.date), c.dayNumber) << show(c.date);
        EXPECT_EQ(timecal::dateFromDayNumber(c.dayNumber), c.date) << c.dayNumber;
    }
}

TEST(DayNumberFromDate, FieldsBeyondTheirRangeCountOn) {
    const std::vector<std::pair<timecal::CalendarDate, timecal::CalendarDate>> same = {
        {makeDate(1988, 1, 32), makeDate(1988, 2, 1)},
        {makeDate(1988, 6, 12, 24), makeDate(1988, 6, 13)},
        {makeDate(1988, 6, 12, 0, 60), makeDate(1988, 6, 12, 1)},
        {makeDate(1988, 6, 12, 0, 0, 60), makeDate(1988, 6, 12, 0, 1)},
        {makeDate(1999, 2, 29), makeDate(1999, 3, 1)},
        // A month outside 1-12 counts on by whole years.
        {makeDate(1988, 13, 5), makeDate(1989, 1, 5)},
        {makeDate(1988, 25, 5), makeDate(1990, 1, 5)},
        {makeDate(1989, 0, 5), makeDate(1988, 12, 5)},
        {makeDate(1945, 0, 1), makeDate(1944, 12, 1)},
        {makeDate(1945, 65535, 1), makeDate(1945 + 5461, 3, 1)},
    };
    for (const auto& [odd, plain] : same) {
        EXPECT_EQ(timecal::dayNumberFromDate(odd), timecal::dayNumberFromDate(plain)) << show(odd);
    }
    // A negative number stored into a field counts as that number + 65536.
    EXPECT_EQ(timecal::dayNumberFromDate(makeDate(1945, 1, -1)), 65535.0);
    EXPECT_EQ(timecal::dayNumberFromDate(makeDate(1945, 1, 1, -1)), 1.0 + 65535.0 / 24.0);
}

// Every day of the years the calendar is right for, at midnight and at a
// time of day that changes from day to day: consecutive day numbers, and
// the same fields back.
TEST(DateFromDayNumber, RoundTripsEveryDayFrom1945To2099) {
    double expected = 1.0;
    int checked = 0;
    for (int year = 1945; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= monthLength(year, month); ++day) {
                const timecal::CalendarDate midnight = makeDate(year, month, day);
                const double x = timecal::dayNumberFromDate(midnight);
                ASSERT_EQ(x, expected) << show(midnight);
                ASSERT_EQ(timecal::dateFromDayNumber(x), midnight) << show(midnight);
                const int s = (checked * 7919) % 86400;
                const timecal::CalendarDate timed = makeDate(year, month, day, s / 3600, s / 60 % 60, s % 60);
                ASSERT_EQ(timecal::dateFromDayNumber(timecal::dayNumberFromDate(timed)), timed) << show(timed);
                expected += 1.0;
                ++checked;
            }
        }
    }
    EXPECT_EQ(expected, 56614.0);
}

// Whole-second times come back exactly, also where the day number is
// largest (the end of the cycle) and in years placed 65,536 years on.
TEST(DateFromDayNumber, EverySecondOfSampleDaysComesBackExactly) {
    const std::vector<timecal::CalendarDate> days = {
        makeDate(1945, 1, 1),  makeDate(1948, 12, 31), makeDate(1988, 6, 12),
        makeDate(2099, 12, 31), makeDate(88, 6, 12),   makeDate(0, 1, 1),
        makeDate(1944, 12, 31), makeDate(65535, 7, 4),
    };
    for (const timecal::CalendarDate& d : days) {
        int wrong = 0;
        for (int s = 0; s < 86400; ++s) {
            timecal::CalendarDate t = d;
            t.hour = static_cast<std::uint16_t>(s / 3600);
            t.minute = static_cast<std::uint16_t>(s / 60 % 60);
            t.second = static_cast<std::uint16_t>(s % 60);
            if (timecal::dateFromDayNumber(timecal::dayNumberFromDate(t)) != t && ++wrong <= 3) {
                ADD_FAILURE() << show(t) << " came back as "
                              << show(timecal::dateFromDayNumber(timecal::dayNumberFromDate(t)));
            }
        }
        EXPECT_EQ(wrong, 0) << show(d);
    }
}

// Every day of the whole 65,536-year cycle, midnight: the two conversions
// agree, so every two-digit (wrapped) year comes back unchanged.
TEST(DateFromDayNumber, RoundTripsEveryDayOfTheCycle) {
    double expected = 1.0;
    for (int offset = 0; offset < 65536; ++offset) {
        const int year = (1945 + offset) % 65536;
        for (int month = 1; month <= 12; ++month) {
            const int length = monthLength(year, month);
            for (int day = 1; day <= length; ++day) {
                const timecal::CalendarDate date = makeDate(year, month, day);
                const double x = timecal::dayNumberFromDate(date);
                if (x != expected || timecal::dateFromDayNumber(x) != date) {
                    FAIL() << show(date) << " gives " << x << " back as " << show(timecal::dateFromDayNumber(x));
                }
                expected += 1.0;
            }
        }
    }
    EXPECT_EQ(expected, timecal::dayNumberCycle + 1.0);
}

TEST(DateFromDayNumber, RandomWholeSecondTimesInWrappedYearsComeBackExactly) {
    std::mt19937 rng(1988);
    for (int i = 0; i < 200000; ++i) {
        const int year = static_cast<int>(rng() % 65536);
        const int month = 1 + static_cast<int>(rng() % 12);
        const int day = 1 + static_cast<int>(rng() % static_cast<unsigned>(monthLength(year, month)));
        const int s = static_cast<int>(rng() % 86400);
        const timecal::CalendarDate d = makeDate(year, month, day, s / 3600, s / 60 % 60, s % 60);
        ASSERT_EQ(timecal::dateFromDayNumber(timecal::dayNumberFromDate(d)), d) << show(d);
    }
}

TEST(DateFromDayNumber, TruncatesGenuinelyFractionalSeconds) {
    const double day = timecal::dayNumberFromDate(makeDate(1988, 6, 12));
    const std::vector<std::pair<double, timecal::CalendarDate>> cases = {
        {day + (10 * 3600 + 0.5) / 86400.0, makeDate(1988, 6, 12, 10, 0, 0)},
        {day + (10 * 3600 + 0.999) / 86400.0, makeDate(1988, 6, 12, 10, 0, 0)},
        {day + (86399.9) / 86400.0, makeDate(1988, 6, 12, 23, 59, 59)},
        {day + 0.25 / 86400.0, makeDate(1988, 6, 12, 0, 0, 0)},
        {1461.5, makeDate(1948, 12, 31, 12)},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(timecal::dateFromDayNumber(x), expected) << x;
    }
}

// Day numbers outside one cycle, before 1 January 1945 included, show the
// date they stand for within the cycle.
TEST(DateFromDayNumber, ReducesIntoOneCycle) {
    const double c = timecal::dayNumberCycle;
    const std::vector<std::pair<double, timecal::CalendarDate>> cases = {
        {0.0, makeDate(1944, 12, 31)},
        {0.5, makeDate(1944, 12, 31, 12)},
        {0.999, makeDate(1944, 12, 31, 23, 58, 33)},
        {-0.25, makeDate(1944, 12, 30, 18)},
        {-1.0, makeDate(1944, 12, 30)},
        {-366.0, makeDate(1943, 12, 31)},
        {c + 1.0, makeDate(1945, 1, 1)},
        {c + 15869.5, makeDate(1988, 6, 12, 12)},
        {3.0 * c + 1461.5, makeDate(1948, 12, 31, 12)},
        {1.0 - c, makeDate(1945, 1, 1)},
        {1.0 - 5.0 * c + 0.75, makeDate(1945, 1, 1, 18)},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(timecal::dateFromDayNumber(x), expected) << x;
    }
    // 31 December 1944 24:00 is 1 January 1945 00:00 (one past the cycle).
    const double midnight = timecal::dayNumberFromDate(makeDate(1944, 12, 31, 24));
    EXPECT_EQ(midnight, c + 1.0);
    EXPECT_EQ(timecal::dateFromDayNumber(midnight), makeDate(1945, 1, 1));
    // The last second before it.
    EXPECT_EQ(timecal::dateFromDayNumber(timecal::dayNumberFromDate(makeDate(1944, 12, 31, 23, 59, 59))),
              makeDate(1944, 12, 31, 23, 59, 59));
}

TEST(DateFromDayNumber, NonFiniteGivesTheFirstDay) {
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(timecal::dateFromDayNumber(x), makeDate(1945, 1, 1)) << x;
    }
}

// Whatever the double, the date is a real one.
TEST(DateFromDayNumber, AnyFiniteValueGivesARealDate) {
    std::vector<double> values = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                                  1e300, -1e300, 9007199254740993.0, -0.0, 1e-300, 0.9999999999999999,
                                  -0.9999999999999999, timecal::dayNumberCycle - 1e-9, timecal::dayNumberCycle + 1e-9,
                                  std::nextafter(timecal::dayNumberCycle + 1.0, 0.0)};
    std::mt19937_64 rng(2099);
    while (values.size() < 100000) {
        const double x = std::bit_cast<double>(rng());
        if (std::isfinite(x)) values.push_back(x);
    }
    for (int i = 0; i < 100000; ++i) {
        values.push_back(std::uniform_real_distribution<double>(-1e8, 1e8)(rng));
    }
    for (double x : values) {
        ASSERT_TRUE(isRealDate(timecal::dateFromDayNumber(x))) << x;
    }
}

}  // namespace
