// The day-number time scale and the calendar date record.
//
// A DayNumber counts days of the local clock: 1.0 is 1 January 1945 00:00,
// the fraction is the time of day.  Years run modulo 65536: a year before
// 1945 (a two-digit year, say) lands 65,536 years further on, so one cycle
// of the scale holds 65,536 x 365.25 = 23,937,024 days.
#pragma once

#include <array>
#include <cstdint>

namespace timecal {

using DayNumber = double;

struct CalendarDate {
    std::uint16_t second = 0;
    std::uint16_t minute = 0;
    std::uint16_t hour = 0;
    std::uint16_t day = 1;
    std::uint16_t month = 1;
    std::uint16_t year = 1945;

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Days before the first of each month in a common year; entry month - 1.
inline constexpr std::array<std::uint16_t, 12> cumulativeDays = {
    0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Length of each month in a common year; entry month - 1.  February counts
// 29 days in a leap year only inside the month search of dateFromDayNumber.
inline constexpr std::array<std::uint16_t, 12> daysInMonth = {
    31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days in one full cycle of 65,536 years of 365.25 days.
inline constexpr double dayNumberCycle = 23937024.0;

// Day number of a date.  Fields beyond their usual range count on
// arithmetically (day 32 of January is 1 February, hour 24 is midnight of
// the next day); a month outside 1-12 counts on by whole years the same way
// (month 13 is January of the next year, month 0 December of the year
// before).  Leap years are the years divisible by 4.
DayNumber dayNumberFromDate(const CalendarDate& date);

// Date of a day number.  Every input gives a real date: whole days are
// first brought into one cycle [1, 23,937,024] (days below 1.0 and beyond
// the cycle included), a time within a rounding error of a whole second
// reads as that second, other times are truncated to the second below.
// A NaN or infinite input gives 1 January 1945 00:00:00.
CalendarDate dateFromDayNumber(DayNumber x);

}  // namespace timecal
