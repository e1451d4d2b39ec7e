// UTF-8 text read one code point at a time, any bytes accepted, and cut
// by code points; the decoding itself is base's (base/utf8.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace places {

// One code point of UTF-8 text starting at text[pos]; pos moves past it.
// A byte that starts no valid sequence (a stray continuation byte, an
// overlong form, a surrogate, a cut sequence) is read as U+FFFD, one byte
// long, so any bytes can be read.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of c (U+FFFD for a value that is no code point).
using base::appendUtf8;

// The number of code points in text.
std::size_t codePointCount(std::string_view text);

// The first `count` code points of text.
std::string_view firstCodePoints(std::string_view text, std::size_t count);

}  // namespace places
