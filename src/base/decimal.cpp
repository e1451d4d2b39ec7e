#include "base/decimal.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace base {

bool parseDecimal(std::string_view text, double& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto digitsFrom = [&](std::size_t& at) {
        std::size_t count = 0;
        while (at < n && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++count;
        }
        return count;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = digitsFrom(i);
    if (i < n && text[i] == '.') {
        ++i;
        digits += digitsFrom(i);
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digitsFrom(i) == 0) return false;
    }
    if (i != n) return false;
    const char* first = text.data();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, text.data() + n, v);
    if (ec != std::errc() || ptr != text.data() + n || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace base
