// The start-up hardware check and the abnormal-end handler.
#pragma once

namespace driver {

// 0 when the machine has a 256 KB EGA with a colour monitor and a
// coprocessor; 2 when something is missing (the reasons are written on the
// text console, blinking).
int checkHardware();

// Installs abnormalEnd in the exit-handler chain, remembering the handler
// before it; removeAbnormalEnd puts that handler back.
void installAbnormalEnd();
void removeAbnormalEnd();

// The exit handler: text mode, yellow on black, cleared screen and the
// two lines that ask the user to report the circumstances.
void abnormalEnd();

}  // namespace driver
