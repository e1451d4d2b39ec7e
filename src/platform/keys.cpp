// The keyboard: keys typed or played from the key script, the waits for a
// key, and the pass hand-shake with the display cycle.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "platform/seam.h"
#include "platform/snapshot.h"
#include "platform/state.h"

namespace platform {

namespace {

[[noreturn]] void scriptOver(const char* why) {
    std::fprintf(stderr, "solvarin: headless run ended: %s (status 3)\n", why);
    std::fflush(stderr);
    State& s = state();
    s.exitHandler = nullptr;
    finishRun(3, false);
}

// The program waits, with the script, until the steady time `until`: the
// virtual clock moves there at once; the real clock is slept on in steps
// of at most 100 ms, each ended by a signal, which is acted on.
void pauseToward(std::int64_t until) {
    State& s = state();
    const std::int64_t now = steadyMs();
    if (until <= now) return;
    if (s.virtualClock) advanceVirtualClock(until - now);
    else sleepUnlessSignalled(static_cast<int>(std::min<std::int64_t>(until - now, 100)));
    checkSignals();
}

// Runs the script up to its next key, taking the snapshots and timing marks
// that stand before it.  Moves a key into `typed` when one may be offered.
// Returns false when the script is held (by a pass or a wait) or over.
// When blocking, the program waits for a key: a wait in the script is
// waited out, until the deadline when there is one (deadline >= 0; false
// once it has come), and a pass the script waits for, which cannot begin
// meanwhile, lets only a deadline end the wait.
bool advanceScript(bool blocking, std::int64_t deadline = -1) {
    State& s = state();
    for (;;) {
        if (!s.typed.empty()) return true;
        if (s.script.empty()) return false;
        ScriptItem& item = s.script.front();
        switch (item.kind) {
            case ScriptItem::Shot:
                writeSnapshot(item.name);
                s.script.pop_front();
                continue;
            case ScriptItem::Pass:
                if (s.pass >= item.number) {
                    s.script.pop_front();
                    continue;
                }
                if (!blocking) {
                    // Answered once per pass from here on, without walking
                    // the script again.
                    s.scriptHeldUntilPass = item.number;
                    return false;
                }
                if (deadline < 0)
                    scriptOver("the key script waits for a later pass, but the program is waiting for a key");
                pauseToward(deadline);
                if (steadyMs() >= deadline) return false;
                continue;
            case ScriptItem::Wait: {
                const std::int64_t now = steadyMs();
                if (!s.waitStarted) {
                    s.waitStarted = true;
                    s.waitStartMs = now;
                }
                const auto target = s.waitStartMs + static_cast<std::int64_t>(item.number * 1000.0);
                if (now >= target) {
                    s.waitStarted = false;
                    s.script.pop_front();
                    continue;
                }
                if (blocking) {
                    // The program waits for a key: the typist's pause passes,
                    // as far as the program's wait lasts.
                    if (deadline >= 0 && now >= deadline) return false;
                    pauseToward(deadline >= 0 ? std::min(target, deadline) : target);
                    continue;
                }
                // In an unpaced display cycle the virtual clock never moves,
                // so such a wait could never end.
                if (s.virtualClock && s.passRate <= 0 && s.pass >= 1 && !s.inDialogue)
                    scriptOver("the key script waits for the clock, which does not move in an unpaced "
                               "display cycle (set SOLVARIN_PASS_RATE)");
                return false;
            }
            case ScriptItem::Key:
                s.typed.push_back(item.code);
                s.script.pop_front();
                return true;
            case ScriptItem::ExtendedKey:
                s.typed.push_back(0);
                s.typed.push_back(item.code);
                s.script.pop_front();
                return true;
        }
    }
}

bool cycleLimitReached() {
    State& s = state();
    return s.pass >= 1 && !s.inDialogue && s.keysThisPass >= 1;
}

// A window run with a script goes over to the real keyboard once the
// script has been played.
void leaveScriptWhenPlayed() {
    State& s = state();
    if (s.scripted && !s.headless && s.script.empty() && s.typed.empty()) s.scripted = false;
}

}  // namespace

bool keyPressed() {
    checkSignals();
    State& s = state();
    leaveScriptWhenPlayed();
    if (!s.scripted) {
        // The shading asks once per scan line; asking the window system
        // each time costs more than the whole pass, and a few milliseconds
        // make no difference to a typist.
        if (s.typed.empty()) {
            // The coarse clock: the look itself stays a few nanoseconds,
            // where the precise clock would cost as much as a scan line.
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
            const std::int64_t nowMs = static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
            if (nowMs - s.lastEventPumpMs >= 4) {
                s.lastEventPumpMs = nowMs;
                backend().pumpEvents(s.typed, 0);
            }
        }
        return !s.typed.empty();
    }
    if (!s.typed.empty()) return true;  // e.g. the second code of an extended key
    // This pass has had its key: the script waits, snapshots included, for
    // the next pass or for a dialogue that reads the keys after it.
    if (cycleLimitReached()) return false;
    // A script held for a later pass stays held all this pass: the shading
    // looks once per scan line.
    if (s.pass < s.scriptHeldUntilPass) return false;
    if (advanceScript(false)) return true;
    if (s.script.empty() && s.headless) scriptOver("the key script has run out");
    return false;
}

std::uint8_t readKey() {
    State& s = state();
    // A program without a screen has no keyboard: waiting would be for ever.
    if (s.presentation == Presentation::none)
        runtimeFailure(runtimeFailureStatus, "a key was asked for, but " + s.programName + " has no keyboard");
    leaveScriptWhenPlayed();
    checkSignals();
    if (!s.scripted) {
        while (s.typed.empty()) {
            backend().pumpEvents(s.typed, 100);
            checkSignals();
        }
    } else if (s.typed.empty()) {
        if (!advanceScript(true)) {
            if (s.headless || s.script.empty()) scriptOver("the key script has run out");
        }
    }
    std::uint8_t k = s.typed.front();
    s.typed.pop_front();
    // An extended key counts as one key: its second code follows at once.
    if (!(k == 0 && !s.typed.empty())) ++s.keysThisPass;
    return k;
}

bool waitForKey(std::int64_t limitMs) {
    State& s = state();
    const std::int64_t deadline = limitMs < 0 ? -1 : steadyMs() + limitMs;
    for (;;) {
        checkSignals();
        leaveScriptWhenPlayed();
        if (!s.typed.empty()) return true;
        if (s.scripted) {
            if (advanceScript(true, deadline)) return true;
            if (s.script.empty()) {
                if (s.headless) scriptOver("the key script has run out");
                continue;  // a window goes over to its keyboard
            }
            return false;  // the deadline has come
        }
        const std::int64_t now = steadyMs();
        if (deadline >= 0 && now >= deadline) return false;
        if (s.virtualClock && deadline >= 0) {
            // The virtual clock moves only by the program's waits: look at
            // the window once, then the wait has passed.
            backend().pumpEvents(s.typed, 0);
            if (s.typed.empty()) advanceVirtualClock(deadline - now);
            continue;
        }
        const std::int64_t step = deadline < 0 ? 100 : std::min<std::int64_t>(deadline - now, 100);
        backend().pumpEvents(s.typed, static_cast<int>(step));
    }
}

void discardKeys() {
    State& s = state();
    if (!s.scripted) backend().pumpEvents(s.typed, 0);
    s.typed.clear();
}

void beginPass(int pass) {
    State& s = state();
    s.pass = pass;
    s.keysThisPass = 0;
}

void setDialogue(bool inDialogue) { state().inDialogue = inDialogue; }

}  // namespace platform
