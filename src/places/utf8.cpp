#include "places/utf8.h"

namespace places {

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const base::Utf8Sequence s = base::decodeUtf8(text, pos);
    if (s.form != base::Utf8Form::valid) {
        ++pos;
        return 0xFFFD;
    }
    pos += s.length;
    return s.value;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) nextCodePoint(text, pos);
    return n;
}

std::string_view firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) nextCodePoint(text, pos);
    return text.substr(0, pos);
}

}  // namespace places
