// UTF-8, read one sequence at a time and written one code point at a time:
// the one decoder of the programs.  It says what is wrong with a sequence
// rather than deciding for its reader, so each reader keeps its own rule
// for bytes that are not UTF-8 (the gazetteer reads them as U+FFFD, the
// city list refuses the whole line, the window's typed text takes an
// overlong letter as the letter).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// What a sequence of bytes is as UTF-8.
enum class Utf8Form {
    valid,          // a character
    overlong,       // a character in more bytes than it needs (C0 AF for "/")
    surrogate,      // U+D800 to U+DFFF, which are no characters
    beyondUnicode,  // above U+10FFFF, or in five or six bytes (forms UTF-8 once had)
    broken,         // no sequence: a continuation byte, FE or FF first, or one missing
};

struct Utf8Sequence {
    char32_t value = 0;      // what the bytes spell (0 when broken)
    std::size_t length = 1;  // the bytes the sequence takes: 1 when broken
    Utf8Form form = Utf8Form::broken;
};

// The bytes of a sequence that starts with `lead`, by its high bits as
// UTF-8 was first defined (up to six; some readers, libtermkey among them,
// still count so): 1 for ASCII, 2 to 6, and 0 for a byte that starts none
// (a continuation byte, FE, FF).
int utf8SequenceLength(unsigned char lead);

// The sequence that starts at text[pos] (pos < text.size()).
Utf8Sequence decodeUtf8(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of c (U+FFFD for a value that is no character: a
// surrogate, or above U+10FFFF).
void appendUtf8(std::string& out, char32_t c);

}  // namespace base
