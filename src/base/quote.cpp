#include "base/quote.h"

#include <algorithm>

namespace base {

namespace {

constexpr char hex[] = "0123456789abcdef";

void appendEscaped(std::string& out, unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15u];
}

// The length of the valid UTF-8 sequence at text[pos] (1 to 4), or 0 when
// the byte there starts none (a continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a cut sequence); its code point in c.
std::size_t sequenceAt(std::string_view text, std::size_t pos, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t least = 0;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1Fu;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0Fu;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + k]);
        if ((b & 0xC0u) != 0x80u) return 0;
        c = (c << 6) | (b & 0x3Fu);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const std::size_t length = sequenceAt(text, pos, c);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (length == 0 || control) {
            // Every byte of it: a C1 control is two.
            for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
                appendEscaped(out, static_cast<unsigned char>(text[pos + k]));
            pos += std::max<std::size_t>(length, 1);
            continue;
        }
        out.append(text.substr(pos, length));
        pos += length;
    }
    return out;
}

std::string echoed(std::string_view text) {
    const std::string_view shown = text.substr(0, echoedLength);
    std::string out;
    out.reserve(shown.size() + 24);
    for (const char ch : shown) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c >= 127 || ch == '"' || ch == '\\') {
            appendEscaped(out, c);
        } else {
            out += ch;
        }
    }
    if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

std::string quote(std::string_view text) { return "\"" + echoed(text) + "\""; }

}  // namespace base
