// The one written form of a moment that the programs take from outside,
// "YYYY-MM-DD hh:mm:ss" (SOLVARIN_CLOCK, solvarin-render's --at).
#pragma once

#include <optional>
#include <string_view>

namespace base {

struct DateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// Year, month and day joined by '-', one blank, hours, minutes and seconds
// joined by ':', nothing before or after.  Each field is one or more
// decimal digits, so "1988-6-12 12:0:0" reads as "1988-06-12 12:00:00";
// no signs or blanks within.  The date must exist in the Gregorian
// calendar, years 1 to 9999, and the time of day be 00:00:00 to 23:59:59.
std::optional<DateTime> parseDateTime(std::string_view text);

}  // namespace base
