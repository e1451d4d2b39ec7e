// Start-up: the presentation a program offers, the SOLVARIN_* settings and
// the command line.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// How a program shows itself.  The clock has a screen: a window, or the
// headless backend (SOLVARIN_VIDEO), with the key script and the other
// SOLVARIN_* settings.  A program that only writes pictures has none: no
// window, no key script and no keyboard (a key asked for is a run-time
// failure, never a wait), no trace or sound log; it reads SOLVARIN_DIR and
// SOLVARIN_CLOCK as the clock does, and what stays on the text screen at
// the end goes to standard error, so standard output carries only what the
// program writes there itself.
enum class Presentation { screen, none };

struct Backend;

// The presentations a program offers, handed in by its main, which links
// them: each makes its presentation, the window and the terminal returning
// null with the reason when they cannot start.  An entry left null is not
// offered.
struct Presentations {
    std::unique_ptr<Backend> (*headless)() = nullptr;
    std::unique_ptr<Backend> (*window)(std::string& whyNot) = nullptr;
    std::unique_ptr<Backend> (*terminal)(std::string& whyNot) = nullptr;
    // Writes the pictures of a snapshot (the base path without extension):
    // "" when written, else the report.  Null: a snapshot is its text alone.
    std::string (*snapshotPictures)(const std::string& base) = nullptr;
};

// Reads the SOLVARIN_* environment and starts the chosen presentation
// among those offered (argv[0] names the program in its messages; the
// words after it are the program's own business).  Ends the program with a plain
// message when it cannot start (for example no display for a window).
void initialise(int argc, char** argv, const Presentations& offered,
                Presentation presentation = Presentation::screen);

// The window's size (its inside, in pixels) and full-screen state.
struct WindowPlacement {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

// Asks a window that is yet to be opened for this size and state (before
// initialise); without it the window takes a size of its own.
void requestWindowPlacement(const WindowPlacement& placement);
std::optional<WindowPlacement> requestedWindowPlacement();

// The window's size and state now (the size it has when it is not full
// screen); none without a window.
std::optional<WindowPlacement> windowPlacement();

// Reads where the data files are looked for (SOLVARIN_DIR), as initialise
// does, for a program that needs nothing else of the platform's start: no
// presentation, no clock, no key script (solvarin-cities).
void readDataSettings();

}  // namespace platform
