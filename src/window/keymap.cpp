// The window's keys as PC key codes.

#include "window/keymap.h"

#include "base/codepage437.h"
#include "base/utf8.h"

namespace window {

using platform::PcKey;

// Each whole sequence of up to four bytes counts as the value it spells,
// an overlong form too, as the window has always read its text; code page
// 437 keeps what it has of them.  A broken sequence is passed over a byte
// at a time.
void appendTypedText(std::string_view utf8, std::deque<std::uint8_t>& keys) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const base::Utf8Sequence s = base::decodeUtf8(utf8, pos);
        pos += s.length;
        if (s.form == base::Utf8Form::broken || s.length > 4) continue;
        if (const std::uint8_t code = base::typedCharacterToCp437(s.value)) keys.push_back(code);
    }
}

std::optional<PcKey> pcKeyOf(SDL_Keycode sym, Uint16 mod) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return PcKey::enter;
        case SDLK_ESCAPE: return PcKey::escape;
        case SDLK_BACKSPACE: return PcKey::backspace;
        case SDLK_TAB: return PcKey::tab;
        case SDLK_UP: return PcKey::up;
        case SDLK_DOWN: return PcKey::down;
        case SDLK_LEFT: return PcKey::left;
        case SDLK_RIGHT: return PcKey::right;
        case SDLK_HOME: return PcKey::home;
        case SDLK_END: return PcKey::end;
        case SDLK_PAGEUP: return PcKey::pageUp;
        case SDLK_PAGEDOWN: return PcKey::pageDown;
        case SDLK_INSERT: return PcKey::insert;
        case SDLK_DELETE: return PcKey::del;
        case SDLK_F1: return PcKey::f1;
        case SDLK_F2: return PcKey::f2;
        case SDLK_F3: return PcKey::f3;
        case SDLK_F4: return PcKey::f4;
        case SDLK_F5: return PcKey::f5;
        case SDLK_F6: return PcKey::f6;
        case SDLK_F7: return PcKey::f7;
        case SDLK_F8: return PcKey::f8;
        case SDLK_F9: return PcKey::f9;
        case SDLK_F10: return PcKey::f10;
        case SDLK_F11: return PcKey::f11;
        case SDLK_F12: return PcKey::f12;
        default: break;
    }
    if (mod & KMOD_NUM) return std::nullopt;
    switch (sym) {
        case SDLK_KP_8: return PcKey::up;
        case SDLK_KP_2: return PcKey::down;
        case SDLK_KP_4: return PcKey::left;
        case SDLK_KP_6: return PcKey::right;
        case SDLK_KP_7: return PcKey::home;
        case SDLK_KP_1: return PcKey::end;
        case SDLK_KP_9: return PcKey::pageUp;
        case SDLK_KP_3: return PcKey::pageDown;
        case SDLK_KP_0: return PcKey::insert;
        case SDLK_KP_PERIOD: return PcKey::del;
        default: return std::nullopt;
    }
}

}  // namespace window
