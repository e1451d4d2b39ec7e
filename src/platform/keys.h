// The keyboard, the key script and the pass hand-shake with the display
// cycle.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// Is a key waiting?  Never waits.  (An extended key delivers 0 first and its
// scan code on the next read.)
bool keyPressed();

// Read one key, waiting for it if need be.
std::uint8_t readKey();

// Read and throw away every key that is waiting.
void discardKeys();

// Wait until a key is waiting (true) or limitMs milliseconds of the steady
// time base have passed (false); a negative limit waits without one.  A key
// script is played as for readKey: a pass it waits for cannot come while
// the program waits here, so without a limit that ends a headless run
// (status 3), and with one the wait runs out.
bool waitForKey(std::int64_t limitMs);

// The display cycle tells the platform when a pass begins (passes count
// from 1) and when it is inside a dialogue: in the cycle at most one
// script key is offered per pass, dialogues get theirs at once.
void beginPass(int pass);
void setDialogue(bool inDialogue);

// Test hook: replace the key script of a run and play keys from it from now
// on (used by unit tests that drive the console directly); the clock is left
// as it is.
void setKeyScriptForTest(const std::string& script);

// Key script (SOLVARIN_KEYS) parsing: exposed for tests and fuzzing.
struct ScriptItem {
    enum Kind { Key, ExtendedKey, Pass, Wait, Shot } kind = Key;
    std::uint8_t code = 0;  // key code, or the scan code of an extended key
    double number = 0;      // pass number or seconds
    std::string name;       // snapshot name
};
// Parses a script; on a fault returns false with a message.
bool parseKeyScript(const std::string& text, std::deque<ScriptItem>& items, std::string& error);

}  // namespace platform
