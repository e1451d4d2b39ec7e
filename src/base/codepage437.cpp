// Conversions between code page 437 and Unicode (ICU for the composing and
// decomposing of UTF-8 text).

#include <array>
#include <unordered_map>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/codepage437.h"
#include "base/utf8.h"

namespace base {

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

namespace {

// Code page 437's code of a character, or -1.  ASCII is itself; codes 1-31
// and 127 are also their symbols.
int cp437CodeOf(UChar32 c) {
    static const auto codes = [] {
        std::unordered_map<UChar32, int> m;
        for (int k = 1; k < 256; ++k) m.emplace(static_cast<UChar32>(codePage437[k]), k);
        return m;
    }();
    if (c >= 0 && c < 128) return c;
    const auto it = codes.find(c);
    return it == codes.end() ? -1 : it->second;
}

}  // namespace

std::optional<std::string> utf8ToCp437(std::string_view utf8) {
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    const auto length = static_cast<std::int32_t>(utf8.size());
    // Valid UTF-8 only: no overlong forms, surrogates or truncated sequences.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Sequence s = decodeUtf8(utf8, pos);
        if (s.form != Utf8Form::valid) return std::nullopt;
        pos += s.length;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    const icu::Normalizer2* decompose = U_SUCCESS(status) ? icu::Normalizer2::getNFDInstance(status) : nullptr;
    if (U_FAILURE(status) || !compose || !decompose) return std::nullopt;
    const icu::UnicodeString composed =
        compose->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), length)), status);
    if (U_FAILURE(status)) return std::nullopt;

    std::string out;
    for (std::int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
        const UChar32 c = composed.char32At(i);
        if (const int code = cp437CodeOf(c); code >= 0) {
            out.push_back(static_cast<char>(static_cast<unsigned char>(code)));
            continue;
        }
        // An accent left alone: the letter before it stands without it.
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        // The letter without its accents: the start of its decomposition.
        icu::UnicodeString parts;
        if (decompose->getDecomposition(c, parts) && parts.length() > 0) {
            const UChar32 letter = parts.char32At(0);
            if (const int code = cp437CodeOf(letter); code >= 0 && u_isalpha(letter)) {
                out.push_back(static_cast<char>(static_cast<unsigned char>(code)));
                continue;
            }
        }
        out.push_back('?');
    }
    return out;
}

}  // namespace base
