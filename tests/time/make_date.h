// A CalendarDate from its fields, year first, for the time tests.
#pragma once

#include <cstdint>

#include "time/calendar.h"

inline timecal::CalendarDate makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    timecal::CalendarDate d;
    d.second = static_cast<std::uint16_t>(second);
    d.minute = static_cast<std::uint16_t>(minute);
    d.hour = static_cast<std::uint16_t>(hour);
    d.day = static_cast<std::uint16_t>(day);
    d.month = static_cast<std::uint16_t>(month);
    d.year = static_cast<std::uint16_t>(year);
    return d;
}
