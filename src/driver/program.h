// The program: start-up, the display cycle and the normal end.
#pragma once

#include <string>

namespace platform {
struct Presentations;
}

namespace driver {

// The whole program: start-up, the cycle until a leave key, the normal end,
// with the presentations its main offers.
int runProgram(int argc, char** argv, const platform::Presentations& offered);

// Start-up in its fixed order, from the console set-up to graphics mode
// (after platform::initialise).
void startUp();

// The parts of start-up that a program drawing the same pictures without
// the console shares: the driver state, the option defaults and the city
// list (before the parameter words); graphics mode and the cycle's own
// state (after them and the title screen).
void prepareState();
void enterDisplayCycle();

// One pass of the display cycle; false when the pass found a leave key
// (the caller then shuts down).
bool runPass(int pass);

// The figures of the last pass as one JSON object: the trace's fields from
// "displayDay" to "elevation" and, with MOON, the moon's.
std::string passFiguresJson();

}  // namespace driver
