// Internal to the terminal presentation (and its tests): keys typed in a
// terminal, as the PC codes the program reads.  libtermkey turns the
// terminal's bytes into keys (by the terminal's terminfo entry and the
// common escape sequences); this part maps those keys to PC codes
// (platform/pckeys.h), so the terminal delivers what the window delivers:
// an extended key is 0 and then its PC scan code.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

struct TermKey;  // libtermkey's reader

namespace terminal {

// The guard in front of libtermkey.  libtermkey 0.22 reads out of bounds
// or hands back a key of undefined type on some control sequences no key
// sends: a private-parameter byte (< = > ?), intermediate bytes (space to
// /), more than 16 parameters, the final u, a typed character (27 ;
// modifiers ; character ~) without its character.  A paste or a terminal's
// answer can carry such bytes, so the terminal's input passes through
// this guard, which drops every such sequence whole (with the Escapes of
// Alt in front of it) and lets through only those made of digits and
// semicolons with a final byte.  Everything else passes unchanged and in
// order; libtermkey still decodes all keys.
struct KeyByteGuard {
    // Appends to out the bytes of in that are safe to give libtermkey.  The
    // start of a sequence that has not finished yet (a trailing Escape too)
    // is held back until more bytes show what it is.
    void pass(std::string_view in, std::string& out);
    // The wait for the rest of a held sequence is over: appends what is
    // held, so a lone Escape reaches libtermkey as Escape.
    void release(std::string& out);
    bool holding() const { return !held.empty(); }

    std::string held;
    int continuationBytes = 0;  // of a UTF-8 character still to come
};

// A reader of the terminal on fd: puts it in raw mode (Ctrl+C still
// raises SIGINT) and the keypad in transmit mode until termkey_destroy.
// Null when it cannot.
TermKey* newTerminalKeyReader(int fd);

// Takes every whole key the reader holds and appends its PC codes.  With
// force, a lone Escape (or the start of a sequence that never finished)
// counts as typed.  Returns true when bytes of an unfinished sequence are
// left waiting, so the caller should look again after the reader's wait
// time.
bool takeTerminalKeys(TermKey* reader, std::deque<std::uint8_t>& keys, bool force);

// Gives the reader the bytes (as many at a time as its buffer takes) and
// takes the keys, as takeTerminalKeys does; the same return.
bool feedTerminalKeys(TermKey* reader, std::string_view bytes, std::deque<std::uint8_t>& keys, bool force);

// The keyboard of the terminal as the backend reads it: its bytes through
// the guard to libtermkey.
struct KeyInput {
    TermKey* reader = nullptr;
    KeyByteGuard guard;
    bool escapePending = false;      // the start of a sequence waits for its end
    std::int64_t escapeSinceMs = 0;  // since when, in steady milliseconds
    // The terminal's suspend and quit characters (-1: none): in raw mode
    // they arrive as keys, and are acted on as the terminal would.
    int suspendChar = -1, quitChar = -1;
};

// Reads what the terminal on fd sent and takes its keys (nowMs: the steady
// clock's milliseconds).  The suspend and quit characters raise SIGTSTP and
// SIGQUIT, for the platform's next look; a terminal that has gone raises
// SIGHUP, as its hang-up would.
void readTerminalInput(KeyInput& in, int fd, std::deque<std::uint8_t>& keys, std::int64_t nowMs);

// When what waits for the rest of a sequence counts as typed (while
// escapePending), in steady milliseconds.
std::int64_t escapeWaitEndsMs(const KeyInput& in);

// The wait is over: what waits for the rest of a sequence counts as typed
// (a lone Escape is Escape).
void takeWaitingKeys(KeyInput& in, std::deque<std::uint8_t>& keys, std::int64_t nowMs);

// The PC codes of the bytes a terminal of the named terminfo type sends,
// with a pause after them (so a trailing Escape is Escape): the same guard
// and decoding as the terminal backend, without a terminal.  For tests.
std::deque<std::uint8_t> decodeTerminalBytes(const std::string& terminalType, std::string_view bytes);

}  // namespace terminal
