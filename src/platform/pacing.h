// The pacing of the display cycle (SOLVARIN_PASS_RATE).
#pragma once

namespace platform {

// Pace the display cycle (SOLVARIN_PASS_RATE): called once per pass.
void pacePass();

}  // namespace platform
