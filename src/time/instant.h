// The displayed moment as a true instant: seconds of universal time since
// 1970-01-01 00:00 on the Gregorian calendar (proleptic before 1582), with
// no wrap of years and no leap-year rule of its own.  It is carried beside
// the day number of calendar.h, which keeps the 1988 calendar (every
// fourth year a leap year, years modulo 65536): the two agree from 1 March
// 1901 to 28 February 2100, and everything that needs the real date
// outside those years (the ephemeris, the tz database) takes the instant.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "time/calendar.h"

namespace timecal {

// Seconds of universal time since 1970-01-01 00:00 (a fraction of a second
// allowed).
using UtSeconds = double;

inline constexpr double secondsPerDay = 86400.0;

// The sun's time scale (sun.h, ephemeris.h) counts days of universal time
// from 31 December 1944 12:00, which is 9131.5 days before 1970.
inline constexpr double sunTimeOfUnixEpoch = 9131.5;

inline double sunTimeOf(UtSeconds ut) { return ut / secondsPerDay + sunTimeOfUnixEpoch; }
inline UtSeconds utSecondsOfSunTime(double t) { return (t - sunTimeOfUnixEpoch) * secondsPerDay; }

// The furthest the displayed instant goes either way, about 3.2 million
// years: far beyond any calendar or ephemeris, and still well inside what
// a second count in a double tells apart by the hour (so the time base
// stays finite and ordered whatever rate runs for however long).
inline constexpr double maxInstantSeconds = 1e14;

// The instant brought into [-maxInstantSeconds, maxInstantSeconds]; a NaN
// gives 0 (1970-01-01 00:00).
UtSeconds boundedInstant(UtSeconds ut);

// A date and time on the Gregorian calendar.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Seconds since 1970-01-01 00:00 of a Gregorian date and time.  Fields
// beyond their ranges count on, each into the next larger one (day 32 of
// January is 1 February, month 13 January of the next year, second -1 the
// last second of the minute before), as the 1988 day numbers count them.
std::int64_t civilSeconds(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0,
                          std::int64_t minute = 0, std::int64_t second = 0);
inline std::int64_t civilSeconds(const CivilTime& c) {
    return civilSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

// The Gregorian date and time of a second count (floor: -1 is 1969-12-31
// 23:59:59).
CivilTime civilTimeOf(std::int64_t seconds);

// A date of the 1988 record: the fields as they are, the year modulo
// 65536 (so dayNumberFromDate wraps it as it wraps a year typed in T).
CalendarDate calendarDateOf(const CivilTime& c);

// The same of one reading of the clock.
CalendarDate calendarDateOf(const platform::ClockReading& c);

// The Gregorian reading of the record's fields (the year taken as written,
// 0 to 65535; fields beyond their ranges count on as civilSeconds says).
std::int64_t civilSecondsOfDate(const CalendarDate& d);

// The whole seconds of an instant (floor), within the bounds above.
std::int64_t wholeSecondsOf(UtSeconds ut);

}  // namespace timecal
