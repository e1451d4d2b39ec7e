// Conversions between code page 437 and Unicode.

#include <array>

#include "base/codepage437.h"

namespace base {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::uint8_t typedCharacterToCp437(char32_t codePoint) {
    static const auto table = [] {
        std::array<std::uint8_t, 96> t{};  // code points A0..FF; 0 = none
        for (int c = 128; c < 256; ++c) {
            const char32_t u = codePage437[c];
            if (u >= 0xA0 && u <= 0xFF) t[u - 0xA0] = static_cast<std::uint8_t>(c);
        }
        return t;
    }();
    if (codePoint >= 32 && codePoint <= 126) return static_cast<std::uint8_t>(codePoint);
    if (codePoint >= 0xA0 && codePoint <= 0xFF) return table[codePoint - 0xA0];
    return 0;
}

}  // namespace base
