// The window's own calls to Xlib.

#include "window/x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include "window/display_lost.h"

namespace window {

namespace {

// Xlib calls this when the connection to the X server breaks; its own
// handler would exit through the static destructors, which wait on the
// dead connection.  An I/O error handler must not return.
extern "C" int onDisplayConnectionLost(Display*) { displayWentAway(); }

}  // namespace

// SDL lays the X screens of a display side by side at the same origin, so
// a window always lands on the first; the plain Xlib view of the display,
// without XRandR's outputs, is the named screen alone.
int namedX11Screen() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const char* colon = std::strrchr(display, ':');
    const char* dot = colon ? std::strchr(colon, '.') : nullptr;
    return dot && dot[1] ? std::atoi(dot + 1) : 0;
}

void endWhenTheXServerGoes() { XSetIOErrorHandler(onDisplayConnectionLost); }

// SDL marks the position the window was created at as the user's own, so
// a second clock would open exactly over the first.
void letTheWindowManagerPlace(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    if (XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied)) {
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
    }
    XFree(hints);
}

// SDL takes a full screen it asked for as made: it hands out a surface of
// the screen's size at once and keeps that size until the X server reports
// another, which never happens where no window manager acts on the request.
bool x11WindowSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
        return false;
    width = a.width;
    height = a.height;
    return true;
}

}  // namespace window
