// The table of the PC's keys that type no character.

#include "platform/pckeys.h"

namespace platform {

namespace {

constexpr PcKeyCode table[] = {
    {PcKey::enter, "Enter", false, 13},   {PcKey::escape, "Esc", false, 27},   {PcKey::backspace, "Backspace", false, 8},
    {PcKey::tab, "Tab", false, 9},        {PcKey::up, "Up", true, 72},         {PcKey::down, "Down", true, 80},
    {PcKey::left, "Left", true, 75},      {PcKey::right, "Right", true, 77},   {PcKey::home, "Home", true, 71},
    {PcKey::end, "End", true, 79},        {PcKey::pageUp, "PgUp", true, 73},   {PcKey::pageDown, "PgDn", true, 81},
    {PcKey::insert, "Ins", true, 82},     {PcKey::del, "Del", true, 83},       {PcKey::f1, "F1", true, 59},
    {PcKey::f2, "F2", true, 60},          {PcKey::f3, "F3", true, 61},         {PcKey::f4, "F4", true, 62},
    {PcKey::f5, "F5", true, 63},          {PcKey::f6, "F6", true, 64},         {PcKey::f7, "F7", true, 65},
    {PcKey::f8, "F8", true, 66},          {PcKey::f9, "F9", true, 67},         {PcKey::f10, "F10", true, 68},
    {PcKey::f11, "F11", true, 133},       {PcKey::f12, "F12", true, 134},
};

// The table is looked up by position.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (static_cast<std::size_t>(table[i].key) != i) return false;
    return std::size(table) == static_cast<std::size_t>(PcKey::f12) + 1;
}
static_assert(inOrder(), "the table holds every key in the order of PcKey");

}  // namespace

std::span<const PcKeyCode> pcKeys() { return table; }

void appendPcKey(std::deque<std::uint8_t>& keys, PcKey key) {
    const PcKeyCode& k = table[static_cast<std::size_t>(key)];
    if (k.extended) keys.push_back(0);
    keys.push_back(k.code);
}

std::optional<PcKey> functionKey(int n) {
    if (n < 1 || n > 12) return std::nullopt;
    return static_cast<PcKey>(static_cast<int>(PcKey::f1) + n - 1);
}

}  // namespace platform
