// Keys typed in a terminal as PC key codes.

#include "platform/terminal_keys.h"

#include <termkey.h>

#include <array>

#include "platform/platform.h"

namespace platform {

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
            if (const std::uint8_t code = typedCharacterToCp437(static_cast<char32_t>(cp))) keys.push_back(code);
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
    termkey_push_bytes(reader, bytes.data(), bytes.size());
    if (takeTerminalKeys(reader, keys, false)) takeTerminalKeys(reader, keys, true);
    termkey_destroy(reader);
    return keys;
}

}  // namespace platform
