// Internal to the window presentation: standard error pointed at /dev/null
// for the life of the object.  Sound and display libraries (ALSA, the
// Wayland client library) print their own complaints when no device or
// display can be opened; a machine without sound is not a fault here, and
// a missing display is said once, by the program.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace window {

struct QuietStandardError {
    int saved = -1;
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(2);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, 2);
            close(saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};

}  // namespace window
