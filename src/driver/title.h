// The title screen and the help lines.
#pragma once

namespace driver {

// withTitle: the full screen with its beep and wait (start-up);
// otherwise only the help lines, where the cursor stands.
void showTitleScreen(bool withTitle);

}  // namespace driver
