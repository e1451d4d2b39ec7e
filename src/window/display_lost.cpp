// The end when the display goes away.

#include "window/display_lost.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace window {

namespace {

char lostDisplayLine[256] = "solvarin: the display went away\n";
std::size_t lostDisplayLength = std::strlen(lostDisplayLine);

}  // namespace

void nameTheDisplay(const char* driver) {
    const bool wayland = driver && std::strcmp(driver, "wayland") == 0;
    const char* name = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    if (wayland && !(name && *name)) name = "wayland-0";
    const int n = std::snprintf(lostDisplayLine, sizeof lostDisplayLine, "solvarin: the %s \"%s\" went away\n",
                                wayland ? "Wayland compositor" : "display", name ? name : "");
    lostDisplayLength = n > 0 ? std::min(static_cast<std::size_t>(n), sizeof lostDisplayLine - 1) : 0;
}

// The program's own end path (the exit chain, the settings saved at a
// normal end, the window torn down) is no way out here: every step of it
// may wait on the dead connection, and Xlib calls this from its error
// handler, which must not return.  So the line is written with write(2)
// and the process ends with _exit: nothing else is safe to run.
void displayWentAway() {
    std::fflush(nullptr);
    const char* p = lostDisplayLine;
    std::size_t left = lostDisplayLength;
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    _exit(1);
}

}  // namespace window
