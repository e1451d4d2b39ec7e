// The reader of a moment's text over arbitrary text, against a second
// reading of the rule: the zone taken off the end first (Z, or a sign and
// two, four or two and two digits with ':' between, at their places from
// the end, blanks before it dropped), then the rest split at its first T,
// t or blank into a date of three runs of digits joined by '-' and a time
// of one to three runs joined by ':', each within its range, and a date the
// Gregorian calendar has.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "base/datetime.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The parts of text between the separators, each digits only and not
// empty; their values (past any field's range they stop growing).
bool runsOfDigits(std::string_view text, char separator, std::vector<long long>& values) {
    values.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end == start) return false;
        long long v = 0;
        for (std::size_t i = start; i < end; ++i) {
            if (!digit(text[i])) return false;
            v = v > 1000000 ? v : v * 10 + (text[i] - '0');
        }
        values.push_back(v);
        if (end == text.size()) return true;
        start = end + 1;
    }
}

struct Expected {
    long long field[6] = {0, 0, 0, 0, 0, 0};
    bool withTime = false;
};

std::optional<Expected> expectedMoment(std::string_view text) {
    Expected e;
    const std::size_t split = text.find_first_of("Tt ");
    std::vector<long long> date, time;
    if (!runsOfDigits(text.substr(0, split), '-', date) || date.size() != 3) return std::nullopt;
    if (split != std::string_view::npos) {
        if (!runsOfDigits(text.substr(split + 1), ':', time) || time.size() > 3) return std::nullopt;
        e.withTime = true;
    }
    for (std::size_t k = 0; k < 3; ++k) e.field[k] = date[k];
    for (std::size_t k = 0; k < time.size(); ++k) e.field[3 + k] = time[k];
    const long long* f = e.field;
    using namespace std::chrono;
    if (!(f[0] >= 1 && f[0] <= 9999 && f[1] >= 1 && f[1] <= 12 && f[2] >= 1 && f[2] <= 31 && f[3] <= 23 &&
          f[4] <= 59 && f[5] <= 59 &&
          year_month_day{year{static_cast<int>(f[0])}, month{static_cast<unsigned>(f[1])},
                         day{static_cast<unsigned>(f[2])}}
              .ok()))
        return std::nullopt;
    return e;
}

// The zone at the end of text, and the text before it without its
// trailing blanks.
std::optional<int> zoneAtEnd(std::string_view text, std::string_view& before) {
    const auto cut = [&](std::size_t at) {
        before = text.substr(0, at);
        while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
    };
    const std::size_t n = text.size();
    if (n >= 1 && (text[n - 1] == 'Z' || text[n - 1] == 'z')) {
        cut(n - 1);
        return 0;
    }
    for (const std::size_t length : {std::size_t{6}, std::size_t{5}, std::size_t{3}}) {
        if (n < length) continue;
        const std::string_view s = text.substr(n - length);
        if (s[0] != '+' && s[0] != '-') continue;
        const bool shape = length == 6   ? digit(s[1]) && digit(s[2]) && s[3] == ':' && digit(s[4]) && digit(s[5])
                           : length == 5 ? digit(s[1]) && digit(s[2]) && digit(s[3]) && digit(s[4])
                                         : digit(s[1]) && digit(s[2]);
        if (!shape) continue;
        const int hours = (s[1] - '0') * 10 + (s[2] - '0');
        const int minutes = length == 3 ? 0 : (s[length - 2] - '0') * 10 + (s[length - 1] - '0');
        if (minutes > 59 || hours * 60 + minutes > 18 * 60) return std::nullopt;
        cut(n - length);
        return (hours * 60 + minutes) * 60 * (s[0] == '-' ? -1 : 1);
    }
    return std::nullopt;
}

bool fieldsAre(const base::DateTime& t, const Expected& e) {
    return t.year == e.field[0] && t.month == e.field[1] && t.day == e.field[2] && t.hour == e.field[3] &&
           t.minute == e.field[4] && t.second == e.field[5];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<base::DateTime> t = base::parseDateTime(text);
    const std::optional<Expected> plain = expectedMoment(text);
    FUZZ_CHECK(t.has_value() == plain.has_value());
    if (t) FUZZ_CHECK(fieldsAre(*t, *plain));

    const std::optional<base::ZonedDateTime> z = base::parseZonedDateTime(text);
    std::string_view before;
    const std::optional<int> zone = zoneAtEnd(text, before);
    std::optional<Expected> zoned = plain;
    if (!zoned && zone) {
        zoned = expectedMoment(before);
        if (zoned && !zoned->withTime) zoned.reset();
    }
    FUZZ_CHECK(z.has_value() == zoned.has_value());
    if (z) {
        FUZZ_CHECK(fieldsAre(z->local, *zoned));
        FUZZ_CHECK(z->offsetSeconds.has_value() == !plain.has_value());
        if (z->offsetSeconds) FUZZ_CHECK(*z->offsetSeconds == *zone);
    }
    return 0;
}
