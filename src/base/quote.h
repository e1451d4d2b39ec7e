// Text from outside (a value, a word, a file's line) as a message shows it:
// one short line whatever was given; and as a line printed for a terminal
// shows it: every character of every script, no control character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// How many characters of the text a message shows.
constexpr std::size_t echoedLength = 40;

// The text's first echoedLength characters, followed by "... (N
// characters)" when there are more; control characters, the bytes from
// 127 up, the double quote and the backslash written as \xHH.
std::string echoed(std::string_view text);

// The echoed text in double quotes.
std::string quote(std::string_view text);

// The whole text as a line printed for a terminal may hold it: every
// character of valid UTF-8 as it is (a name in any script, a backslash, a
// quote), but each control character (C0, the tab and the line ends among
// them, DEL, and the C1 controls U+0080 to U+009F, each of its two bytes)
// and each byte that is no part of valid UTF-8 written as \xHH.  So text
// from a file or the command line neither commands the terminal nor
// breaks a line of tab-separated fields.
std::string printable(std::string_view text);

}  // namespace base
