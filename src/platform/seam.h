// The seam between the machine's services and the presentations: how the
// screen is shown, where typed keys come from and where the tone sounds.
// The window, terminal and headless presentations implement it in
// libraries of their own; a program's main hands the ones it offers to
// initialise as entries (platform/start.h: the word SOLVARIN_VIDEO names
// each by, its factory, when it is chosen unasked), and the platform
// reaches them only through those and this interface.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

// What every presentation does.  The defaults show nothing and type
// nothing: the presentation of a program without a screen, and the one in
// place before any is started.  The window and terminal present the shown
// page or the text screen and turn their key events into PC codes.
struct Backend {
    virtual ~Backend() = default;
    // Collect what the user typed into keys (PC codes: an extended key is 0
    // then its scan code).  With waitMs > 0 it may block up to that long
    // for an event.  A closed window ends the program normally.
    virtual void pumpEvents(std::deque<std::uint8_t>& /*keys*/, int /*waitMs*/) {}
    // Show the current screen (shown page in graphics, the text screen
    // otherwise).
    virtual void present() {}
    virtual void toneStart(int /*hertz*/) {}
    virtual void toneStop() {}
    // The program is about to say its last words on standard output and
    // error: give the screen back (the terminal leaves its alternate screen
    // and gets its modes back).  Nothing is presented after it.
    virtual void leaveScreen() {}
    // The window's size and full-screen state; none but a window has them.
    virtual std::optional<WindowPlacement> placement() const { return std::nullopt; }
    // A presentation that holds the terminal (its modes, its alternate
    // screen) gives it back, as leaveScreen does, before the program stops
    // (SIGTSTP), and takes it again when the program continues, drawing the
    // whole screen anew.  The program's stop signals are caught only for
    // such a presentation.
    virtual bool holdsTerminal() const { return false; }
    virtual void suspendScreen() {}
    virtual void resumeScreen() {}
    // Whether the presentation shows the pages' text of its own (the text
    // overlays); the program hands them over only then.
    virtual bool showsTextOverlays() const { return false; }
};

// The presentation started, or the do-nothing one before any is.
Backend& backend();

// The normal end without the display cycle's help (window closed): text
// mode, clear screen, exit handlers taken out, status 0.
[[noreturn]] void endNormally();

// A file descriptor that is readable once a signal has come that the
// program acts on (an ending signal, a stop, a continue): a wait that polls
// it beside its own events ends at once, even when the signal came just
// before the wait began.  A wait that sees it readable calls
// clearSignalWake and returns, so that checkSignals acts.
int signalWakeFd();
void clearSignalWake();

// Console internals used by the keyboard when a line is read.
void consolePutChar(std::uint8_t c);

}  // namespace platform
