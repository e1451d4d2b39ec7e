// Keys typed in a terminal as PC key codes.

#include "terminal/terminal_keys.h"

#include <termkey.h>

#include <algorithm>
#include <array>

#include "platform/platform.h"

namespace terminal {

namespace {

void extended(std::deque<std::uint8_t>& keys, std::uint8_t scan) {
    keys.push_back(0);
    keys.push_back(scan);
}

// The PC codes of one key.  Modifiers on cursor and function keys are
// ignored, as in the window; Alt combinations type nothing.
void appendPcCodes(const TermKeyKey& key, std::deque<std::uint8_t>& keys) {
    switch (key.type) {
        case TERMKEY_TYPE_UNICODE: {
            if (key.modifiers & TERMKEY_KEYMOD_ALT) return;
            const long cp = key.code.codepoint;
            if (key.modifiers & TERMKEY_KEYMOD_CTRL) {
                // Ctrl and a letter: the control code, as the PC keyboard gives it.
                if (cp >= 'a' && cp <= 'z') keys.push_back(static_cast<std::uint8_t>(cp - 'a' + 1));
                else if (cp >= 'A' && cp <= 'Z') keys.push_back(static_cast<std::uint8_t>(cp - 'A' + 1));
                return;
            }
            if (cp < 0 || cp > 0x10FFFF) return;
            if (const std::uint8_t code = base::typedCharacterToCp437(static_cast<char32_t>(cp))) keys.push_back(code);
            return;
        }
        case TERMKEY_TYPE_FUNCTION: {
            const int n = key.code.number;
            if (n >= 1 && n <= 10) extended(keys, static_cast<std::uint8_t>(58 + n));
            else if (n == 11) extended(keys, 133);
            else if (n == 12) extended(keys, 134);
            return;
        }
        case TERMKEY_TYPE_KEYSYM:
            if (key.modifiers & TERMKEY_KEYMOD_ALT) {
                // Escape typed twice at once arrives as Alt+Escape.
                if (key.code.sym == TERMKEY_SYM_ESCAPE) keys.insert(keys.end(), {27, 27});
                return;
            }
            switch (key.code.sym) {
                case TERMKEY_SYM_ENTER: keys.push_back(13); return;
                case TERMKEY_SYM_ESCAPE: keys.push_back(27); return;
                case TERMKEY_SYM_BACKSPACE:
                case TERMKEY_SYM_DEL: keys.push_back(8); return;  // the Backspace key sends DEL on most terminals
                case TERMKEY_SYM_TAB: keys.push_back(9); return;
                case TERMKEY_SYM_SPACE: keys.push_back(' '); return;
                case TERMKEY_SYM_UP: extended(keys, 72); return;
                case TERMKEY_SYM_DOWN: extended(keys, 80); return;
                case TERMKEY_SYM_LEFT: extended(keys, 75); return;
                case TERMKEY_SYM_RIGHT: extended(keys, 77); return;
                case TERMKEY_SYM_HOME:
                case TERMKEY_SYM_FIND: extended(keys, 71); return;  // Find and Select: Home and End by
                case TERMKEY_SYM_END:                               // their VT220 names
                case TERMKEY_SYM_SELECT: extended(keys, 79); return;
                case TERMKEY_SYM_PAGEUP: extended(keys, 73); return;
                case TERMKEY_SYM_PAGEDOWN: extended(keys, 81); return;
                case TERMKEY_SYM_INSERT: extended(keys, 82); return;
                case TERMKEY_SYM_DELETE: extended(keys, 83); return;
                default: return;
            }
        default:
            return;  // mouse, position and mode reports, unknown sequences
    }
}

}  // namespace

namespace {

constexpr unsigned char escape = 0x1b;
constexpr unsigned char csi8 = 0x9b;  // the one-byte form of Escape [

// libtermkey ends a control sequence at the first byte from @ to DEL.
bool endsSequence(unsigned char c) { return c >= 0x40 && c <= 0x7f; }

// The bytes a UTF-8 character has after its first byte, as libtermkey
// counts them.
int utf8Tail(unsigned char c) {
    if (c < 0xc0) return 0;
    if (c < 0xe0) return 1;
    if (c < 0xf0) return 2;
    if (c < 0xf8) return 3;
    if (c < 0xfc) return 4;
    return c < 0xfe ? 5 : 0;
}

// Whether libtermkey takes a control sequence with these parameter bytes
// and this final byte safely: only digits and semicolons, at most the 16
// parameters it has room for, numbers that fit its arithmetic, and a
// final other than u and DEL.  A ~ sequence needs its first number and a
// typed character, 27 ; modifiers ; character ~, all three: libtermkey
// reads them whether they came or not, and finds the numbers of the
// sequence before.  Keys send nothing else.
bool safeForReader(std::string_view parameters, unsigned char final) {
    constexpr int maxSemicolons = 15;
    constexpr int maxDigits = 9;
    if (final == 'u' || final == 0x7f) return false;
    int semicolons = 0, digits = 0;
    long first = 0;  // the first number
    for (const char c : parameters) {
        if (c == ';') {
            if (++semicolons > maxSemicolons) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > maxDigits) return false;
            if (semicolons == 0) first = first * 10 + (c - '0');
        } else {
            return false;
        }
    }
    if (final == '~' && parameters.empty()) return false;
    if (final == '~' && first == 27 && (semicolons != 2 || digits == 0)) return false;
    return true;
}

}  // namespace

void KeyByteGuard::pass(std::string_view in, std::string& out) {
    held.append(in);
    const std::string_view b = held;
    std::size_t i = 0;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (continuationBytes > 0 && (c & 0xc0) == 0x80) {
            // Inside a UTF-8 character (where 0x9b is a character's byte).
            --continuationBytes;
            out.push_back(b[i++]);
            continue;
        }
        continuationBytes = utf8Tail(c);
        if (c != escape && c != csi8) {
            out.push_back(b[i++]);
            continue;
        }
        // Escapes in a row (Alt on what follows), then perhaps a sequence.
        std::size_t j = i;
        while (j < b.size() && static_cast<unsigned char>(b[j]) == escape) ++j;
        if (j == b.size()) break;  // the bytes after them decide: hold
        std::size_t parameters = j + 1;
        if (static_cast<unsigned char>(b[j]) != csi8 && (j == i || b[j] != '[')) {
            out.append(b.substr(i, j - i));  // Escape or Alt before another key
            i = j;
            continue;
        }
        std::size_t end = parameters;
        while (end < b.size() && !endsSequence(static_cast<unsigned char>(b[end]))) ++end;
        if (end == b.size()) break;  // unfinished: hold
        if (safeForReader(b.substr(parameters, end - parameters), static_cast<unsigned char>(b[end])))
            out.append(b.substr(i, end + 1 - i));
        i = end + 1;
    }
    held.erase(0, i);
}

void KeyByteGuard::release(std::string& out) {
    out += held;
    held.clear();
    continuationBytes = 0;
}

bool takeTerminalKeys(TermKey* reader, std::deque<std::uint8_t>& keys, bool force) {
    TermKeyKey key;
    for (;;) {
        const TermKeyResult r = force ? termkey_getkey_force(reader, &key) : termkey_getkey(reader, &key);
        if (r == TERMKEY_RES_KEY) {
            appendPcCodes(key, keys);
            continue;
        }
        return r == TERMKEY_RES_AGAIN;
    }
}

bool feedTerminalKeys(TermKey* reader, std::string_view bytes, std::deque<std::uint8_t>& keys, bool force) {
    bool wasFull = false;
    for (;;) {
        // libtermkey's buffer takes what it has room for; the keys it
        // completes make room for the rest.
        const std::size_t taken = termkey_push_bytes(reader, bytes.data(), bytes.size());
        bytes.remove_prefix(std::min(taken, bytes.size()));
        // Full of one unfinished sequence: that counts as typed.
        const bool full = taken == 0 && !bytes.empty();
        const bool waiting = takeTerminalKeys(reader, keys, force || full);
        if (bytes.empty() || (full && wasFull)) return waiting;
        wasFull = full;
    }
}

namespace {
// Input is UTF-8 whatever the locale says (the screen is written in UTF-8
// too), and the keypad types its digits and signs.
constexpr int readerFlags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP;
// A lone Escape is told from the start of a sequence by this pause.
constexpr int escapeWaitMs = 25;
}  // namespace

TermKey* newTerminalKeyReader(int fd) {
    TermKey* reader = termkey_new(fd, readerFlags);
    if (reader) termkey_set_waittime(reader, escapeWaitMs);
    return reader;
}

std::deque<std::uint8_t> decodeTerminalBytes(const std::string& terminalType, std::string_view bytes) {
    std::deque<std::uint8_t> keys;
    TermKey* reader = termkey_new_abstract(terminalType.c_str(), readerFlags);
    if (!reader) return keys;
    KeyByteGuard guard;
    std::string safe;
    guard.pass(bytes, safe);
    const bool waiting = feedTerminalKeys(reader, safe, keys, false);
    safe.clear();
    guard.release(safe);
    if (waiting || !safe.empty()) feedTerminalKeys(reader, safe, keys, true);
    termkey_destroy(reader);
    return keys;
}

}  // namespace terminal
