// The one form a time of day is shown in: "hh:mm".
#pragma once

#include <string>

namespace base {

// "hh:mm" of a minute of the day, 0 (00:00) to 1439 (23:59); a minute
// outside that range is brought into it (before 0 shows 00:00, after
// 1439 shows 23:59).
std::string hourMinuteText(int minuteOfDay);

}  // namespace base
