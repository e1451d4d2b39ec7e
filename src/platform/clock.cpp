// The system clock: real or virtual, in universal time, holding one
// reading, waits and the steady time base.

#include <chrono>
#include <ctime>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

void holdClock(const ClockReading& reading) {
    State& s = state();
    s.heldReading = reading;
    s.clockHeld = true;
}

ClockReading readClock() {
    State& s = state();
    if (s.clockHeld) return s.heldReading;
    std::int64_t secs;
    int hundredths;
    if (s.virtualClock) {
        secs = s.virtualSeconds + s.virtualMs / 1000;
        hundredths = static_cast<int>((s.virtualMs % 1000) / 10);
    } else {
        // Universal time from the system clock, in whole milliseconds.
        using namespace std::chrono;
        const std::int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const std::int64_t msOfSecond = ((ms % 1000) + 1000) % 1000;
        secs = (ms - msOfSecond) / 1000 + s.clockShiftSeconds;
        hundredths = static_cast<int>(msOfSecond / 10);
    }
    using namespace std::chrono;
    ClockReading r;
    std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    std::int64_t rest = secs - days * 86400;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    r.year = static_cast<int>(ymd.year());
    r.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    r.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    r.dayOfWeek = static_cast<int>(weekday{sys_days{std::chrono::days{days}}}.c_encoding());
    r.hour = static_cast<int>(rest / 3600);
    r.minute = static_cast<int>(rest / 60 % 60);
    r.second = static_cast<int>(rest % 60);
    r.hundredths = hundredths;
    return r;
}

void shiftVirtualClock(std::int64_t seconds) {
    State& s = state();
    if (s.virtualClock) s.virtualSeconds += seconds;
    if (s.clockShifted) s.clockShiftSeconds += seconds;
}

void runSetClockAtPace() {
    State& s = state();
    if (!s.virtualClock || s.headless) return;
    // A window or the terminal is watched as it runs: the set moment is
    // where the clock starts, and from there it keeps the real pace (a
    // virtual clock would race through its passes).
    using namespace std::chrono;
    const std::int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    s.virtualClock = false;
    s.clockShifted = true;
    s.clockShiftSeconds = s.virtualSeconds - now;
}

void advanceVirtualClock(std::int64_t ms) {
    State& s = state();
    if (ms > 0) s.virtualMs += ms;
}

void delayMs(int ms) {
    checkSignals();
    if (ms <= 0) return;
    State& s = state();
    if (s.virtualClock) {
        advanceVirtualClock(ms);
        // Keep a window responsive while time passes on the virtual clock.
        backend().pumpEvents(s.typed, 0);
        return;
    }
    if (s.headless) {
        // Slept on in one wait that a signal ends.
        const std::int64_t until = steadyMs() + ms;
        for (std::int64_t left = ms; left > 0; left = until - steadyMs()) {
            sleepUnlessSignalled(static_cast<int>(left));
            checkSignals();
        }
        return;
    }
    // In a window: wait on events so the window stays live.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        backend().pumpEvents(s.typed, static_cast<int>(left));
        checkSignals();
    }
}

std::int64_t steadyMs() {
    State& s = state();
    if (s.virtualClock) return s.virtualMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.startMs).count();
}

}  // namespace platform
