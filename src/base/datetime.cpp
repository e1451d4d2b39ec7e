#include "base/datetime.h"

#include <chrono>

namespace base {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at pos up to the next character that is no digit; false when
// there are none.  Values beyond any field's range stop growing there, so
// any number of digits is read without overflow.
bool digitField(std::string_view text, std::size_t& pos, int& value) {
    constexpr int beyondAnyField = 100000;
    const std::size_t start = pos;
    int v = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        if (v < beyondAnyField) v = v * 10 + (text[pos] - '0');
        ++pos;
    }
    value = v;
    return pos > start;
}

bool takes(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The date and time at the start of text, up to the end of the time of
// day (or of the date alone); pos is left where it ended.  withTime tells
// whether a time of day was written.
bool readDateTime(std::string_view text, std::size_t& pos, DateTime& t, bool& withTime) {
    pos = 0;
    withTime = false;
    if (!digitField(text, pos, t.year) || !takes(text, pos, '-') || !digitField(text, pos, t.month) ||
        !takes(text, pos, '-') || !digitField(text, pos, t.day))
        return false;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ')) {
        ++pos;
        withTime = true;
        if (!digitField(text, pos, t.hour)) return false;
        if (takes(text, pos, ':')) {
            if (!digitField(text, pos, t.minute)) return false;
            if (takes(text, pos, ':') && !digitField(text, pos, t.second)) return false;
        }
    }
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return false;
    using namespace std::chrono;
    const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    return ymd.ok();
}

int twoDigits(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// What follows a time of day, the whole rest of the text: blanks, then Z
// or "+hh:mm", "+hhmm", "+hh" (or with '-'), within 18 hours.
std::optional<std::int32_t> readZone(std::string_view rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest == "Z" || rest == "z") return 0;
    if (rest.size() < 3 || (rest[0] != '+' && rest[0] != '-') || !isDigit(rest[1]) || !isDigit(rest[2]))
        return std::nullopt;
    const int hours = twoDigits(rest, 1);
    int minutes = 0;
    const std::string_view after = rest.substr(3);
    if (after.size() == 3 && after[0] == ':' && isDigit(after[1]) && isDigit(after[2])) minutes = twoDigits(after, 1);
    else if (after.size() == 2 && isDigit(after[0]) && isDigit(after[1])) minutes = twoDigits(after, 0);
    else if (!after.empty()) return std::nullopt;
    if (minutes > 59 || hours * 60 + minutes > 18 * 60) return std::nullopt;
    return (hours * 3600 + minutes * 60) * (rest[0] == '-' ? -1 : 1);
}

}  // namespace

std::optional<DateTime> parseDateTime(std::string_view text) {
    DateTime t;
    std::size_t pos = 0;
    bool withTime = false;
    if (!readDateTime(text, pos, t, withTime) || pos != text.size()) return std::nullopt;
    return t;
}

std::optional<ZonedDateTime> parseZonedDateTime(std::string_view text) {
    ZonedDateTime z;
    std::size_t pos = 0;
    bool withTime = false;
    if (!readDateTime(text, pos, z.local, withTime)) return std::nullopt;
    if (pos == text.size()) return z;
    if (!withTime) return std::nullopt;
    z.offsetSeconds = readZone(text.substr(pos));
    if (!z.offsetSeconds) return std::nullopt;
    return z;
}

}  // namespace base
