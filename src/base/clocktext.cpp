#include "base/clocktext.h"

#include <algorithm>

namespace base {

std::string hourMinuteText(int minuteOfDay) {
    const int m = std::clamp(minuteOfDay, 0, 1439);
    const int hour = m / 60, minute = m % 60;
    std::string text = "00:00";
    text[0] = static_cast<char>('0' + hour / 10);
    text[1] = static_cast<char>('0' + hour % 10);
    text[3] = static_cast<char>('0' + minute / 10);
    text[4] = static_cast<char>('0' + minute % 10);
    return text;
}

}  // namespace base
