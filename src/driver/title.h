// The title screen and the help lines.
#pragma once

namespace driver {

// withTitle: the full screen with its beep and wait (start-up), the wait
// timed when the command line gave words; otherwise only the help lines,
// where the cursor stands.
void showTitleScreen(bool withTitle, bool timed = false);

}  // namespace driver
