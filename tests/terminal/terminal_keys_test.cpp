// The bytes terminals send for keys, decoded as the terminal backend does,
// give the PC codes the window gives: an extended key is 0 and its scan
// code; a lone Escape is Escape.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "terminal/terminal_keys.h"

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
        EXPECT_EQ(terminal::decodeTerminalBytes(c.terminal, c.bytes), c.codes) << c.terminal << " " << c.key;
}

TEST(TerminalKeys, PlainAndControlKeys) {
    for (const char* terminal : {"xterm", "tmux-256color", "linux"}) {
        // Enter, Backspace as DEL and as Ctrl+H, Tab, letters and a space.
        EXPECT_EQ(terminal::decodeTerminalBytes(terminal, "\r\x7f\x08\tpX 9"), (Codes{13, 8, 8, 9, 'p', 'X', ' ', '9'}))
            << terminal;
        // Ctrl and a letter is its control code.
        EXPECT_EQ(terminal::decodeTerminalBytes(terminal, "\x01\x13"), (Codes{1, 19})) << terminal;
    }
}

TEST(TerminalKeys, EscapeAloneAndBeforeOtherKeys) {
    // Escape at the end of what was typed is Escape once the wait is over.
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "\x1b"), Codes{27});
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "x\x1b"), (Codes{'x', 27}));
    // Two Escapes at once (or Alt+Escape, the same bytes) are two Escapes.
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "\x1b\x1b"), (Codes{27, 27}));
    // An Alt combination types nothing; the key after it comes through.
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "\x1bxp"), Codes{'p'});
}

// Control sequences no key sends, some of which crash libtermkey 0.22 or
// make it return a key of undefined type: they type nothing, and the keys
// around them come through.
const KeyCase garbledCases[] = {
    {"xterm", "private parameter ?", "\x1b[?B", {}},
    {"xterm", "private parameter ? with parameters", "\x1b[?1;2B", {}},
    {"xterm", "private parameter =", "\x1b[=B", {}},
    {"xterm", "private parameter <", "\x1b[<0;1;1M", {}},
    {"linux", "private parameter ?", "\x1b[?B", {}},
    {"tmux-256color", "private parameter = (one-byte CSI)", "\x9b=B", {}},
    {"xterm", "intermediate space", "\x1b[ B", {}},
    {"xterm", "intermediate %", "\x1b[%B", {}},
    {"xterm", "intermediate $ after a parameter", "\x1b[1$B", {}},
    {"xterm", "intermediate $ with Alt", "\x1b\x1b[$B", {}},
    {"xterm", "final u without a first parameter", "\x1b[;2u", {}},
    {"xterm", "17 parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17A", {}},
    {"xterm", "a number too long", "\x1b[123456789012345678901~", {}},
    {"linux", "a typed character without it", "\x9b;;;t\x1b[27~", {}},
    {"xterm", "a typed character without it", "\x1b[0027;5;~", {}},
    {"xterm", "~ without parameters after a typed character", "\x1b[27;1;98~\x1b[~", {'b'}},
    {"linux", "~ without parameters after a 27", "\x9b;;;t\x1b[27;t\x02\x9b~;;t", {2, ';', ';', 't'}},
    {"xterm", "between letters", "a\x1b[?Bb", {'a', 'b'}},
    {"xterm", "before Up", "\x1b[ B\x1b[A", {0, 72}},
    {"xterm", "before Escape", "\x1b[?1;2B\x1b", {27}},
    {"linux", "after F1", "\x1b[[A\x1b[=B", {0, 59}},
    // Left alone: 16 parameters; 0x9b inside a UTF-8 character (U+00DB,
    // not in code page 437) is no sequence's start.
    {"xterm", "Up with 16 parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;1A", {0, 72}},
    {"xterm", "U+00DB, then ?x", "\xc3\x9b?x", {'?', 'x'}},
};

TEST(TerminalKeys, GarbledSequencesTypeNothing) {
    for (const KeyCase& c : garbledCases)
        EXPECT_EQ(terminal::decodeTerminalBytes(c.terminal, c.bytes), c.codes) << c.terminal << " " << c.key;
}

// The guard between the terminal and libtermkey, over bytes as separate
// reads bring them: it holds back only the start of a sequence, lets a
// whole one through with its Alt, and gives back what it holds when the
// wait for the rest is over (so a lone Escape is never lost or delayed).
TEST(TerminalKeys, GuardHoldsOnlyUnfinishedSequences) {
    struct GuardCase {
        const char* what;
        std::vector<std::string> reads;
        std::string passed;  // after the last read
        std::string held;    // given back when the wait is over
    };
    const GuardCase cases[] = {
        {"keys pass at once", {"ab\x1b[A\x1bOP\r"}, "ab\x1b[A\x1bOP\r", ""},
        {"Alt and a key", {"\x1bx"}, "\x1bx", ""},
        {"Escape at the end of a read", {"x\x1b"}, "x", "\x1b"},
        {"two Escapes at the end", {"\x1b\x1b"}, "", "\x1b\x1b"},
        {"Escape, then the rest of its sequence", {"x\x1b", "[A"}, "x\x1b[A", ""},
        {"Escape [ split", {"\x1b[", "1;5", "A"}, "\x1b[1;5A", ""},
        {"Escape, then a letter: Alt", {"\x1b", "x"}, "\x1bx", ""},
        {"unfinished sequence", {"\x1b[1;"}, "", "\x1b[1;"},
        {"garbled, split", {"\x1b[?", "1;2", "Bq"}, "q", ""},
        {"UTF-8 split over 0x9b", {"\xe2\x95", "\x9b"}, "\xe2\x95\x9b", ""},
        // libtermkey counts five- and six-byte forms too: 0x9b is inside them.
        {"a five-byte form over 0x9b", {"\xf8\x80\x80\x80\x9b"}, "\xf8\x80\x80\x80\x9b", ""},
        {"a six-byte form over 0x9b", {"\xfc\x80\x80\x80\x80", "\x9b"}, "\xfc\x80\x80\x80\x80\x9b", ""},
    };
    for (const GuardCase& c : cases) {
        terminal::KeyByteGuard guard;
        std::string passed;
        for (const std::string& read : c.reads) guard.pass(read, passed);
        EXPECT_EQ(passed, c.passed) << c.what;
        EXPECT_EQ(guard.holding(), !c.held.empty()) << c.what;
        std::string held;
        guard.release(held);
        EXPECT_EQ(held, c.held) << c.what;
        EXPECT_FALSE(guard.holding()) << c.what;
    }
}

TEST(TerminalKeys, TypedTextArrivesInCodePage437) {
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "\xC3\xA9\xC3\xBC\xC2\xA3\xC3\x91"), (Codes{130, 129, 156, 165}));
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "\xE2\x82\xAC\xC3\x80x"), Codes{'x'});  // € and À are not in it
    EXPECT_EQ(terminal::decodeTerminalBytes("xterm", "\xF0\x9F\x98\x80"), Codes{});         // an emoji
}

}  // namespace
