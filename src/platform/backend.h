// Internal to the platform layer: the presentation backends and the state
// the platform's parts share.  Nothing above the platform includes this.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// How the screen is shown and where typed keys come from.  The headless
// backend shows nothing and types nothing; the window and terminal
// backends present the shown page or the text screen and turn their key
// events into PC codes.
struct Backend {
    virtual ~Backend() = default;
    // Collect what the user typed into keys (PC codes: an extended key is 0
    // then its scan code).  With waitMs > 0 it may block up to that long
    // for an event.  A closed window ends the program normally.
    virtual void pumpEvents(std::deque<std::uint8_t>& keys, int waitMs) = 0;
    // Show the current screen (shown page in graphics, the text screen
    // otherwise).
    virtual void present() = 0;
    virtual void toneStart(int hertz) = 0;
    virtual void toneStop() = 0;
    // The program is about to say its last words on standard output and
    // error: give the screen back (the terminal leaves its alternate screen
    // and gets its modes back).  Nothing is presented after it.
    virtual void leaveScreen() {}
};

std::unique_ptr<Backend> makeHeadlessBackend();
// Returns null with a reason when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(std::string& whyNot);
// The terminal of standard input and output; null with a reason when they
// are not a terminal or it cannot be used.
std::unique_ptr<Backend> makeTerminalBackend(std::string& whyNot);

Backend& backend();

// The normal end without the display cycle's help (window closed): text
// mode, clear screen, exit handlers taken out, status 0.
[[noreturn]] void endNormally();

// Key script (SOLVARIN_KEYS) parsing: exposed for tests and fuzzing.
struct ScriptItem {
    enum Kind { Key, ExtendedKey, Pass, Wait, Shot } kind = Key;
    std::uint8_t code = 0;  // key code, or the scan code of an extended key
    double number = 0;      // pass number or seconds
    std::string name;       // snapshot name
};
// Parses a script; on a fault returns false with a message.
bool parseKeyScript(const std::string& text, std::deque<ScriptItem>& items, std::string& error);

// Snapshot writing: NAME.txt of the text screen, then the pictures.
void writeSnapshot(const std::string& name);
// The pictures of a snapshot (base path without extension): NAME.png of
// what the screen shows, in either mode, and NAME.planes in graphics mode.
// Returns "" when written, else the report of the first file that could
// not be ("cannot write the snapshot PATH: why").
std::string writeGraphicsSnapshot(const std::string& base);
// One file of a snapshot, written whole; "" or the report as above.
std::string writeSnapshotFile(const std::string& path, const void* data, std::size_t size);

// Console internals used by the keyboard when a line is read.
void consolePutChar(std::uint8_t c);

}  // namespace platform
