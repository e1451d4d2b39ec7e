// Internal to the window presentation: what it asks of Xlib itself, where
// SDL leaves it out.  Xlib's header (and its macros) stays in x11.cpp.
#pragma once

#include <SDL.h>

namespace window {

// The X screen the display name (DISPLAY) asks for: ":0.1" is screen 1.
int namedX11Screen();

// From now on a broken connection to the X server (the server ended, the
// client was killed off it) ends the program at once (displayWentAway).
void endWhenTheXServerGoes();

// Leaves the window's place to the window manager.
void letTheWindowManagerPlace(SDL_Window* window);

// The window's size as the X server has it, which SDL's may not be; false
// when the window is not an X11 one.
bool x11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace window
