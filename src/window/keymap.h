// Internal to the window presentation: the window's key events as the PC
// key codes the program reads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/pckeys.h"

namespace window {

// Typed text (UTF-8, as SDL hands it over) in code page 437: printable
// ASCII and the Latin-1 characters code page 437 has, every other
// character dropped.
void appendTypedText(std::string_view utf8, std::deque<std::uint8_t>& keys);

// The PC key of a key pressed: Enter (either), Escape, Backspace, Tab, the
// cursor, editing and function keys, and the keypad's cursor keys without
// Num Lock (with it the keypad types digits, as text).  None for a key
// that types text or nothing.
std::optional<platform::PcKey> pcKeyOf(SDL_Keycode sym, Uint16 mod);

}  // namespace window
