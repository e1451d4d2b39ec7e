// The number rules of a map image's geometry fields, shared by the program's
// map loader and the map maker's read-back check, so that both read every
// field text alike.  A field is leading blanks, then one complete decimal
// number and nothing else; any other text reads as 0.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace map {
namespace fieldtext {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks skipped; what remains, or empty when nothing does.
inline std::string_view afterBlanks(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    return t.substr(i);
}

// Skips a run of digits at i; true when there was at least one.
inline bool skipDigits(std::string_view t, std::size_t& i) {
    const std::size_t start = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i > start;
}

inline void skipSign(std::string_view t, std::size_t& i) {
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
}

// A real: digits, optionally a point followed by digits, optionally an
// exponent.  "1.", ".5", "inf" and "nan" are not numbers here.  An exponent
// out of range gives ±HUGE_VAL, which the geometry check then refuses.
inline double real(std::string_view text) {
    const std::string_view t = afterBlanks(text);
    std::size_t i = 0;
    skipSign(t, i);
    if (!skipDigits(t, i)) return 0.0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!skipDigits(t, i)) return 0.0;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        skipSign(t, i);
        if (!skipDigits(t, i)) return 0.0;
    }
    if (i != t.size()) return 0.0;
    const std::string s(t);
    return std::strtod(s.c_str(), nullptr);
}

// A whole number, optionally signed; its low 16 bits, as a 16-bit register
// would keep them.
inline std::int16_t integer16(std::string_view text) {
    const std::string_view t = afterBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return 0;
    std::uint32_t v = 0;  // modulo 2^32, of which the low 16 bits count
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i])) return 0;
        v = v * 10u + static_cast<std::uint32_t>(t[i] - '0');
    }
    if (negative) v = 0u - v;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFFu));
}

}  // namespace fieldtext
}  // namespace map
