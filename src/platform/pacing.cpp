// The pacing of the display cycle (SOLVARIN_PASS_RATE).

#include <cmath>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

void pacePass() {
    State& s = state();
    if (s.passRate <= 0) {
        if (!s.scripted) backend().pumpEvents(s.typed, 0);
        return;
    }
    // The passes are due one period apart, the period kept as a real number
    // of milliseconds: the waits are whole milliseconds, rounded up, but
    // their sum keeps the rate exactly (3 a second waits 334, 333, 333 ms).
    // A pass that is late starts the count again from its own end, so the
    // cycle never hurries to catch up.  Within the accepted rates the
    // period lies between 0.001 ms and 1e9 ms, so a wait fits an int.
    const double period = 1000.0 / s.passRate;
    const auto now = static_cast<double>(steadyMs());
    if (s.passDueMs >= 0) {
        const double due = s.passDueMs + period;
        if (now < due) {
            delayMs(static_cast<int>(std::ceil(due - now)));
            s.passDueMs = due;
            return;
        }
    }
    s.passDueMs = now;
}

}  // namespace platform
