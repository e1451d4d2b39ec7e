// The program: start-up, the display cycle and the normal end.
#pragma once

namespace platform {
struct Presentations;
}

namespace driver {

struct Run;

// The whole program: start-up, the cycle until a leave key, the normal end,
// with the presentations its main offers.  The run's record is made here
// and lives until the end.
int runProgram(int argc, char** argv, const platform::Presentations& offered);

// Start-up in its fixed order, from the console set-up to graphics mode
// (after platform::initialise), with the run's settings and words.
void startUp(Run& run);

// The parts of start-up that a program drawing the same pictures without
// the console shares: the adapter's reset, the option defaults, the time
// base and the city list (before the parameter words); graphics mode and
// the cycle's own state (after them and the title screen).
void prepareState(Run& run);
void enterDisplayCycle(Run& run);

// One pass of the display cycle; false when the pass found a leave key
// (the caller then shuts down).  Its figures are kept in run.last.
bool runPass(Run& run, int pass);

}  // namespace driver
