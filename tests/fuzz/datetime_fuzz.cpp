// The reader of "YYYY-MM-DD hh:mm:ss" over arbitrary text, against a
// second reading of the rule: six runs of digits joined by - - blank : :,
// nothing else, each within its range, and a date the Gregorian calendar
// has.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "base/datetime.h"

namespace {

// The text split at the separators in order, each part digits only and
// not empty; its value, or -1 when it is past any field's range.
bool splitFields(std::string_view text, std::vector<long long>& values) {
    const std::string_view separators = "-- ::";
    std::size_t start = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t end = k < 5 ? text.find(separators[k], start) : text.size();
        if (end == std::string_view::npos || end == start) return false;
        long long v = 0;
        for (std::size_t i = start; i < end; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v > 1000000 ? v : v * 10 + (text[i] - '0');
        }
        values.push_back(v);
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<base::DateTime> t = base::parseDateTime(text);

    std::vector<long long> f;
    bool expected = splitFields(text, f);
    if (expected) {
        using namespace std::chrono;
        expected = f[0] >= 1 && f[0] <= 9999 && f[1] >= 1 && f[1] <= 12 && f[2] >= 1 && f[2] <= 31 && f[3] <= 23 &&
                   f[4] <= 59 && f[5] <= 59 &&
                   year_month_day{year{static_cast<int>(f[0])}, month{static_cast<unsigned>(f[1])},
                                  day{static_cast<unsigned>(f[2])}}
                       .ok();
    }
    FUZZ_CHECK(t.has_value() == expected);
    if (t) {
        FUZZ_CHECK(t->year == f[0] && t->month == f[1] && t->day == f[2]);
        FUZZ_CHECK(t->hour == f[3] && t->minute == f[4] && t->second == f[5]);
    }
    return 0;
}
