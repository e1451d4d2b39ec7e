// Text from outside (a value, a word, a file's line) as a message shows it:
// one short line whatever was given.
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

}  // namespace base
