// Internal to the window presentation: the end when the display goes away
// (the X server ends, the window is killed off it, the Wayland compositor
// ends): at once, with one line naming the display and status 1.
#pragma once

namespace window {

// Makes the line that names the display of the video driver SDL chose
// ("x11", "wayland"), while all is well: where the display is found gone
// there is no room for work of its own.
void nameTheDisplay(const char* driver);

// Writes the line and ends the program with status 1 at once.  Nothing is
// torn down: the window system's connection is dead, and SDL's own
// teardown (from a destructor or exit handler) would wait on it forever.
[[noreturn]] void displayWentAway();

}  // namespace window
