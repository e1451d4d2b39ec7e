// The bytes terminals send for keys, decoded as the terminal backend does,
// give the PC codes the window gives: an extended key is 0 and its scan
// code; a lone Escape is Escape.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/terminal_keys.h"

namespace {

using Codes = std::deque<std::uint8_t>;

struct KeyCase {
    const char* terminal;  // terminfo name
    const char* key;
    std::string bytes;
    Codes codes;
};

// xterm in its keypad transmit mode (SS3 cursor keys), and the CSI forms
// it sends otherwise; tmux's own terminal type; the Linux console.
const KeyCase keyCases[] = {
    {"xterm", "Up (application)", "\x1bOA", {0, 72}},
    {"xterm", "Down (normal)", "\x1b[B", {0, 80}},
    {"xterm", "Left", "\x1bOD", {0, 75}},
    {"xterm", "Right", "\x1b[C", {0, 77}},
    {"xterm", "Home", "\x1bOH", {0, 71}},
    {"xterm", "End", "\x1b[F", {0, 79}},
    {"xterm", "Insert", "\x1b[2~", {0, 82}},
    {"xterm", "Delete", "\x1b[3~", {0, 83}},
    {"xterm", "PgUp", "\x1b[5~", {0, 73}},
    {"xterm", "PgDn", "\x1b[6~", {0, 81}},
    {"xterm", "F1", "\x1bOP", {0, 59}},
    {"xterm", "F4", "\x1bOS", {0, 62}},
    {"xterm", "F5", "\x1b[15~", {0, 63}},
    {"xterm", "F10", "\x1b[21~", {0, 68}},
    {"xterm", "F11", "\x1b[23~", {0, 133}},
    {"xterm", "F12", "\x1b[24~", {0, 134}},
    {"xterm", "Ctrl+Up", "\x1b[1;5A", {0, 72}},
    {"tmux-256color", "Home", "\x1b[1~", {0, 71}},
    {"tmux-256color", "End", "\x1b[4~", {0, 79}},
    {"tmux-256color", "Up", "\x1bOA", {0, 72}},
    {"tmux-256color", "F1", "\x1bOP", {0, 59}},
    {"tmux-256color", "F12", "\x1b[24~", {0, 134}},
    {"tmux-256color", "PgDn", "\x1b[6~", {0, 81}},
    {"linux", "F1", "\x1b[[A", {0, 59}},
    {"linux", "F5", "\x1b[[E", {0, 63}},
    {"linux", "F6", "\x1b[17~", {0, 64}},
    {"linux", "Home", "\x1b[1~", {0, 71}},
    {"linux", "End", "\x1b[4~", {0, 79}},
    {"linux", "Up", "\x1b[A", {0, 72}},
    {"linux", "Insert", "\x1b[2~", {0, 82}},
};

TEST(TerminalKeys, EscapeSequencesOfCommonTerminals) {
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(platform::decodeTerminalBytes(c.terminal, c.bytes), c.codes) << c.terminal << " " << c.key;
}

TEST(TerminalKeys, PlainAndControlKeys) {
    for (const char* terminal : {"xterm", "tmux-256color", "linux"}) {
        // Enter, Backspace as DEL and as Ctrl+H, Tab, letters and a space.
        EXPECT_EQ(platform::decodeTerminalBytes(terminal, "\r\x7f\x08\tpX 9"), (Codes{13, 8, 8, 9, 'p', 'X', ' ', '9'}))
            << terminal;
        // Ctrl and a letter is its control code.
        EXPECT_EQ(platform::decodeTerminalBytes(terminal, "\x01\x13"), (Codes{1, 19})) << terminal;
    }
}

TEST(TerminalKeys, EscapeAloneAndBeforeOtherKeys) {
    // Escape at the end of what was typed is Escape once the wait is over.
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "\x1b"), Codes{27});
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "x\x1b"), (Codes{'x', 27}));
    // Two Escapes at once (or Alt+Escape, the same bytes) are two Escapes.
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "\x1b\x1b"), (Codes{27, 27}));
    // An Alt combination types nothing; the key after it comes through.
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "\x1bxp"), Codes{'p'});
}

TEST(TerminalKeys, TypedTextArrivesInCodePage437) {
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "\xC3\xA9\xC3\xBC\xC2\xA3\xC3\x91"), (Codes{130, 129, 156, 165}));
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "\xE2\x82\xAC\xC3\x80x"), Codes{'x'});  // € and À are not in it
    EXPECT_EQ(platform::decodeTerminalBytes("xterm", "\xF0\x9F\x98\x80"), Codes{});         // an emoji
}

}  // namespace
