// The title screen and the help lines.
#pragma once

#include <string>
#include <vector>

namespace driver {

// withTitle: the 1988 title screen with its beep and wait (start-up), the
// wait timed when the command line gave words; otherwise (HELP) the help
// lines where the cursor stands, the 1988 lines first and the words and
// keys added since after them, on the same screen where it has room for
// them, else on a second screen after a key.
void showTitleScreen(bool withTitle, bool timed = false);

// The lines that name the words and keys added since 1988: a heading, then
// the words of the keyword table that the 1988 program did not take (each
// with the word after it that undoes it, the default), as many to a line as
// fit, then the keys with what they do.
std::vector<std::string> helpLinesSince1988();

}  // namespace driver
