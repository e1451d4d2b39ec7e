// The one written form of a moment that the programs take from outside
// (SOLVARIN_CLOCK, solvarin-render's --at): ISO 8601's calendar date and
// time of day, "YYYY-MM-DD hh:mm:ss" and its shorter forms, with Z or an
// offset from universal time after the time where the reader takes one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

struct DateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// A date and time with what followed it: none, or the offset of the time
// from universal time in seconds ("Z": 0, "+05:30": 19800).
struct ZonedDateTime {
    DateTime local;
    std::optional<std::int32_t> offsetSeconds;
};

// The forms, as a message names them (both readers take these; the zoned
// one the zone after them as well).
inline constexpr std::string_view dateTimeForms =
    "\"YYYY-MM-DD hh:mm:ss\", \"YYYY-MM-DD hh:mm\", \"YYYY-MM-DD hh\" or \"YYYY-MM-DD\" (midnight), "
    "with T or a blank between date and time";
inline constexpr std::string_view zoneForms = "Z or an offset (+hh:mm, -hhmm, +hh) after the time";

// A date, and after one T (or t) or one blank a time of day: hours, or
// hours and minutes, or hours, minutes and seconds, joined by ':'; the
// fields left out are 0, so a date alone is its midnight.  Year, month and
// day are joined by '-'.  Each field is one or more decimal digits, so
// "1988-6-12 12:0:0" reads as "1988-06-12 12:00:00"; nothing else before,
// within or after.  The date must exist in the Gregorian calendar, years
// 1 to 9999, and the time of day be 00:00:00 to 23:59:59.
std::optional<DateTime> parseDateTime(std::string_view text);

// The same, and after a time of day (not after a date alone) any number
// of blanks and then Z (or z) for universal time, or an offset of local
// time ahead of universal time, '+' or '-' and two digits of hours, then
// optionally two of minutes, with or without ':' between ("+05:30",
// "-0330", "+09"), at most 18 hours.
std::optional<ZonedDateTime> parseZonedDateTime(std::string_view text);

}  // namespace base
