#include "time/datetext.h"

namespace timecal {

namespace {

// Writes the last two decimal digits of value over text[pos] and text[pos + 1].
void putTwoDigits(std::string& text, std::size_t pos, unsigned value) {
    value %= 100;
    text[pos] = static_cast<char>('0' + value / 10);
    text[pos + 1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string formatDateTime(DayNumber x) {
    const CalendarDate d = dateFromDayNumber(x);
    std::string text = "yy/mm/dd hh:mm:ss";
    putTwoDigits(text, 15, d.second);
    putTwoDigits(text, 12, d.minute);
    putTwoDigits(text, 9, d.hour);
    putTwoDigits(text, 6, d.day);
    putTwoDigits(text, 3, d.month);
    putTwoDigits(text, 0, d.year);
    return text;
}

}  // namespace timecal
