#include "base/datetime.h"

#include <chrono>

namespace base {

namespace {

// The digits at pos up to the next character that is no digit; false when
// there are none.  Values beyond any field's range stop growing there, so
// any number of digits is read without overflow.
bool digitField(std::string_view text, std::size_t& pos, int& value) {
    constexpr int beyondAnyField = 100000;
    const std::size_t start = pos;
    int v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (v < beyondAnyField) v = v * 10 + (text[pos] - '0');
        ++pos;
    }
    value = v;
    return pos > start;
}

}  // namespace

std::optional<DateTime> parseDateTime(std::string_view text) {
    DateTime t;
    int* const fields[] = {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second};
    // The separator after each field but the last.
    constexpr char separators[] = {'-', '-', ' ', ':', ':'};
    std::size_t pos = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        if (!digitField(text, pos, *fields[k])) return std::nullopt;
        if (k < 5) {
            if (pos >= text.size() || text[pos] != separators[k]) return std::nullopt;
            ++pos;
        }
    }
    if (pos != text.size()) return std::nullopt;
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    if (!ymd.ok()) return std::nullopt;
    return t;
}

}  // namespace base
