/*
 * Folds text one code point at a time: a two-level table gives the replacement, and a code point
 * without one is encoded back to UTF-8. The view returned may lie in the caller's scratch, so
 * foldText copies it out before folding the next. Blanks are merged after folding, since other
 * characters may fold to a blank.
 */
#include "places/fold.h"

#include "places/foldtable.h"

namespace places {

std::string_view foldCodePoint(char32_t c, char (&scratch)[4]) {
    if (c <= 0x10FFFF) {
        const std::uint16_t page = foldtable::pageOf[c >> 8];
        if (page != 0) {
            const std::uint32_t e = foldtable::entries[page - 1][c & 0xFF];
            // An entry of 321 is offset 5 (321 >> 6) and length 1 (321 & 63).
            if (e != foldtable::same) return std::string_view(foldtable::pool + (e >> 6), e & 63u);
        }
    }
    if (c < 0x80) {
        scratch[0] = static_cast<char>(c);
        return std::string_view(scratch, 1);
    }
    // Surrogates and values past U+10FFFF have no UTF-8 form.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    std::size_t n = 0;
    if (c < 0x800) {
        scratch[n++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        // U+4E2D becomes E4 B8 AD.
        scratch[n++] = static_cast<char>(0xE0 | (c >> 12));
        scratch[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        scratch[n++] = static_cast<char>(0xF0 | (c >> 18));
        scratch[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        scratch[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    scratch[n++] = static_cast<char>(0x80 | (c & 0x3F));
    return std::string_view(scratch, n);
}

std::string foldText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char scratch[4];
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view f = foldCodePoint(nextCodePoint(text, pos), scratch);
        for (char c : f) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace places
