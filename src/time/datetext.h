// The fixed-width date and time text "yy/mm/dd hh:mm:ss".
#pragma once

#include <string>

#include "time/calendar.h"

namespace timecal {

// Length of the text formatDateTime gives.
inline constexpr std::size_t dateTimeTextLength = 17;

// The date and time of a day number as "yy/mm/dd hh:mm:ss": two digits per
// field (the value mod 100, zero-padded), so the year shows without its
// century.
std::string formatDateTime(DayNumber x);

}  // namespace timecal
