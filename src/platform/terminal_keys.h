// Internal to the platform layer: keys typed in a terminal, as the PC codes
// the program reads.  libtermkey turns the terminal's bytes into keys (by
// the terminal's terminfo entry and the common escape sequences); this
// part maps those keys to PC codes, so the terminal delivers what the
// window delivers: an extended key is 0 and then its PC scan code.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/codepage437.h"

struct TermKey;  // libtermkey's reader

namespace platform {

// A reader of the terminal on fd: puts it in raw mode (Ctrl+C still
// raises SIGINT) and the keypad in transmit mode until termkey_destroy.
// Null when it cannot.
TermKey* newTerminalKeyReader(int fd);

// Takes every whole key the reader holds and appends its PC codes.  With
// force, a lone Escape (or the start of a sequence that never finished)
// counts as typed.  Returns true when bytes of an unfinished sequence are
// left waiting, so the caller should look again after the reader's wait
// time.
bool takeTerminalKeys(TermKey* reader, std::deque<std::uint8_t>& keys, bool force);

// The PC codes of the bytes a terminal of the named terminfo type sends,
// with a pause after them (so a trailing Escape is Escape): the same
// decoding as the terminal backend, without a terminal.  For tests.
std::deque<std::uint8_t> decodeTerminalBytes(const std::string& terminalType, std::string_view bytes);

}  // namespace platform
