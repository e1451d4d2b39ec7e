// The title screen and the help lines.
#pragma once

#include <string>
#include <vector>

namespace driver {

// withTitle: the full screen with its beep and wait (start-up), the wait
// timed when the command line gave words; otherwise only the help lines,
// where the cursor stands.  The 1988 lines come first; the words and keys
// added since follow them, on the same screen where it has room for them,
// else on a second screen after a key (the title's waited out as the
// first).
void showTitleScreen(bool withTitle, bool timed = false);

// The lines that name the words and keys added since 1988: a heading, then
// each word of the keyword table that the 1988 program did not take (with
// the word after it that undoes it, the default, on the same line) and its
// description, then the keys.
std::vector<std::string> helpLinesSince1988();

}  // namespace driver
