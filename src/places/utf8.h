// Reading and writing UTF-8 one code point at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace places {

// One code point of UTF-8 text starting at text[pos]; pos moves past it.
// A byte that starts no valid sequence (a stray continuation byte, an
// overlong form, a surrogate, a cut sequence) is read as U+FFFD, one byte
// long, so any bytes can be read.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of c (U+FFFD for a value that is no code point).
void appendUtf8(std::string& out, char32_t c);

// The number of code points in text.
std::size_t codePointCount(std::string_view text);

// The first `count` code points of text.
std::string_view firstCodePoints(std::string_view text, std::size_t count);

}  // namespace places
