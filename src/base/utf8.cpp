// The UTF-8 decoder and encoder.

#include "base/utf8.h"

namespace base {

int utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;  // a continuation byte
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return lead < 0xFE ? 6 : 0;
}

Utf8Sequence decodeUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = utf8SequenceLength(lead);
    if (length == 1) return {lead, 1, Utf8Form::valid};
    if (length == 0 || text.size() - pos < static_cast<std::size_t>(length)) return {};
    // The lead byte's bits below its length marker, then six bits a byte.
    char32_t value = lead & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return {};
        value = value << 6 | (b & 0x3Fu);
    }
    // The least value each length is for: 2 bytes from U+0080, 3 from
    // U+0800, 4 from U+10000.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    Utf8Form form = Utf8Form::valid;
    if (length > 4 || value > 0x10FFFF) form = Utf8Form::beyondUnicode;
    else if (value < least[length]) form = Utf8Form::overlong;
    else if (value >= 0xD800 && value <= 0xDFFF) form = Utf8Form::surrogate;
    return {value, static_cast<std::size_t>(length), form};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace base
