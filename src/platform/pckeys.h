// The PC's keys that type no character of their own, as the program reads
// them: Enter, Escape, Backspace and Tab as their character codes, the
// cursor, editing and function keys as 0 and then the key's scan code, as
// the PC's keyboard services give them.  The one table of them: each
// presentation turns its own key events into these keys, and the key
// script (SOLVARIN_KEYS) names them.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

enum class PcKey : std::uint8_t {
    enter, escape, backspace, tab,
    up, down, left, right, home, end, pageUp, pageDown, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

struct PcKeyCode {
    PcKey key;
    std::string_view name;  // as the key script names it: "PgUp"
    bool extended;          // read as 0 and then `code`
    std::uint8_t code;      // the character code, or the scan code
};

// Every key, in the order of PcKey.
std::span<const PcKeyCode> pcKeys();

// Appends what the program reads for the key: its code, or 0 and its scan
// code.
void appendPcKey(std::deque<std::uint8_t>& keys, PcKey key);

// Function key n (F1 to F12); none for another number.
std::optional<PcKey> functionKey(int n);

}  // namespace platform
