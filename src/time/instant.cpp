/*
 * Converts between second counts and Gregorian fields through cctz's civil-time arithmetic, with
 * no time zone involved. Both directions measure from the same epoch constant, so they undo each
 * other for fields within their ranges.
 */
#include "time/instant.h"

#include <cctz/civil_time.h>

#include <cmath>

#include "base/numeric.h"

namespace timecal {

namespace {

const cctz::civil_second unixEpoch(1970, 1, 1, 0, 0, 0);

}  // namespace

UtSeconds boundedInstant(UtSeconds ut) {
    // NaN compares false with both bounds, so without its own test it would pass through
    // unchanged.
    if (std::isnan(ut)) return 0.0;
    if (ut > maxInstantSeconds) return maxInstantSeconds;
    if (ut < -maxInstantSeconds) return -maxInstantSeconds;
    return ut;
}

std::int64_t civilSeconds(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                          std::int64_t minute, std::int64_t second) {
    // The library's civil time counts each field on into the next.
    return cctz::civil_second(year, month, day, hour, minute, second) - unixEpoch;
}

CivilTime civilTimeOf(std::int64_t seconds) {
    const cctz::civil_second c = unixEpoch + seconds;
    CivilTime t;
    t.year = c.year();
    t.month = c.month();
    t.day = c.day();
    t.hour = c.hour();
    t.minute = c.minute();
    t.second = c.second();
    return t;
}

CalendarDate calendarDateOf(const CivilTime& c) {
    CalendarDate d;
    // The remainder keeps the sign of a negative year, hence the second step: -1 stays -1, then
    // becomes 65535.
    d.year = static_cast<std::uint16_t>(((c.year % 65536) + 65536) % 65536);
    d.month = static_cast<std::uint16_t>(c.month);
    d.day = static_cast<std::uint16_t>(c.day);
    d.hour = static_cast<std::uint16_t>(c.hour);
    d.minute = static_cast<std::uint16_t>(c.minute);
    d.second = static_cast<std::uint16_t>(c.second);
    return d;
}

CalendarDate calendarDateOf(const platform::ClockReading& c) {
    return calendarDateOf(CivilTime{c.year, c.month, c.day, c.hour, c.minute, c.second});
}

// A year wrapped by calendarDateOf is not unwrapped here: -1 stored as 65535 counts as the year
// 65535.
std::int64_t civilSecondsOfDate(const CalendarDate& d) {
    return civilSeconds(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

std::int64_t wholeSecondsOf(UtSeconds ut) {
    // Bounding first keeps the value within 64 bits; floor before truncation makes -0.5 give -1,
    // not 0.
    return base::truncTo<std::int64_t>(std::floor(boundedInstant(ut)));
}

}  // namespace timecal
