// Keys typed in a terminal as PC key codes, and the terminal's keyboard as
// the backend reads it.

#include "terminal/terminal_keys.h"

#include <termkey.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

#include <unistd.h>

#include "base/codepage437.h"
#include "base/utf8.h"
#include "platform/pckeys.h"

namespace terminal {

namespace {

using platform::PcKey;

// The PC key of a key libtermkey names by a symbol; none for the others.
std::optional<PcKey> pcKeyOf(TermKeySym sym) {
    switch (sym) {
        case TERMKEY_SYM_ENTER: return PcKey::enter;
        case TERMKEY_SYM_ESCAPE: return PcKey::escape;
        case TERMKEY_SYM_BACKSPACE:
        case TERMKEY_SYM_DEL: return PcKey::backspace;  // the Backspace key sends DEL on most terminals
        case TERMKEY_SYM_TAB: return PcKey::tab;
        case TERMKEY_SYM_UP: return PcKey::up;
        case TERMKEY_SYM_DOWN: return PcKey::down;
        case TERMKEY_SYM_LEFT: return PcKey::left;
        case TERMKEY_SYM_RIGHT: return PcKey::right;
        case TERMKEY_SYM_HOME:
        case TERMKEY_SYM_FIND: return PcKey::home;  // Find and Select: Home and End by
        case TERMKEY_SYM_END:                       // their VT220 names
        case TERMKEY_SYM_SELECT: return PcKey::end;
        case TERMKEY_SYM_PAGEUP: return PcKey::pageUp;
        case TERMKEY_SYM_PAGEDOWN: return PcKey::pageDown;
        case TERMKEY_SYM_INSERT: return PcKey::insert;
        case TERMKEY_SYM_DELETE: return PcKey::del;
        default: return std::nullopt;
    }
}

// A typed character: its code page 437 code; Ctrl and a letter its
// control code, as the PC keyboard gives it; Alt combinations type
// nothing.
void appendCharacter(const TermKeyKey& key, std::deque<std::uint8_t>& keys) {
    if (key.modifiers & TERMKEY_KEYMOD_ALT) return;
    const long cp = key.code.codepoint;
    if (key.modifiers & TERMKEY_KEYMOD_CTRL) {
        if (cp >= 'a' && cp <= 'z') keys.push_back(static_cast<std::uint8_t>(cp - 'a' + 1));
        else if (cp >= 'A' && cp <= 'Z') keys.push_back(static_cast<std::uint8_t>(cp - 'A' + 1));
        return;
    }
    if (cp < 0 || cp > 0x10FFFF) return;
    if (const std::uint8_t code = base::typedCharacterToCp437(static_cast<char32_t>(cp))) keys.push_back(code);
}

// The PC codes of one key.  Modifiers on cursor and function keys are
// ignored, as in the window.
void appendPcCodes(const TermKeyKey& key, std::deque<std::uint8_t>& keys) {
    switch (key.type) {
        case TERMKEY_TYPE_UNICODE: appendCharacter(key, keys); return;
        case TERMKEY_TYPE_FUNCTION:
            if (const std::optional<PcKey> f = platform::functionKey(key.code.number)) platform::appendPcKey(keys, *f);
            return;
        case TERMKEY_TYPE_KEYSYM:
            if (key.modifiers & TERMKEY_KEYMOD_ALT) {
                // Escape typed twice at once arrives as Alt+Escape.
                if (key.code.sym == TERMKEY_SYM_ESCAPE) keys.insert(keys.end(), {27, 27});
                return;
            }
            if (key.code.sym == TERMKEY_SYM_SPACE) keys.push_back(' ');
            else if (const std::optional<PcKey> k = pcKeyOf(key.code.sym)) platform::appendPcKey(keys, *k);
            return;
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
// counts them (forms of five and six bytes too).
int utf8Tail(unsigned char c) { return std::max(base::utf8SequenceLength(c) - 1, 0); }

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

namespace {

// Takes the keys of bytes that passed the guard; notes since when the
// start of a sequence waits for its end.
void takeKeys(KeyInput& in, std::string_view bytes, std::deque<std::uint8_t>& keys, bool force, std::int64_t nowMs) {
    const bool waiting = feedTerminalKeys(in.reader, bytes, keys, force) || in.guard.holding();
    if (waiting && !in.escapePending) in.escapeSinceMs = nowMs;
    in.escapePending = waiting;
}

}  // namespace

// The bytes are read here, not by libtermkey, so that they pass the guard
// against the sequences it cannot take.
void readTerminalInput(KeyInput& in, int fd, std::deque<std::uint8_t>& keys, std::int64_t nowMs) {
    char bytes[256];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        raise(SIGHUP);  // the terminal has gone: end as on its hang-up
        return;
    }
    std::string_view rest(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
    // The suspend and quit characters, as the terminal would take them
    // outside raw mode: the keys before them count, the character does
    // not, and the signal is acted on at the platform's next look.
    while (!rest.empty()) {
        const auto special = std::find_if(rest.begin(), rest.end(), [&](char c) {
            const int b = static_cast<unsigned char>(c);
            return b == in.suspendChar || b == in.quitChar;
        });
        const std::size_t before = static_cast<std::size_t>(special - rest.begin());
        std::string safe;
        in.guard.pass(rest.substr(0, before), safe);
        takeKeys(in, safe, keys, false, nowMs);
        if (before == rest.size()) break;
        raise(static_cast<unsigned char>(rest[before]) == in.suspendChar ? SIGTSTP : SIGQUIT);
        rest.remove_prefix(before + 1);
    }
}

std::int64_t escapeWaitEndsMs(const KeyInput& in) { return in.escapeSinceMs + termkey_get_waittime(in.reader); }

void takeWaitingKeys(KeyInput& in, std::deque<std::uint8_t>& keys, std::int64_t nowMs) {
    std::string held;
    in.guard.release(held);
    takeKeys(in, held, keys, true, nowMs);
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
