#include "driver/title.h"

#include <cstdint>

#include "driver/hardware.h"
#include "platform/platform.h"

namespace driver {

namespace {

const char* const helpLines[] = {
    " SOLVARIN program version 2.30  88/01/17",
    "  Shows the current sun position and the sunlit area on the earth.",
    "  Requires an Enhanced Graphics Adapter or equivalent.",
    "  Produces 640x350 Color Graphics on an EGA monitor",
    "  Command Line parameters:",
    "    MAP1 .. MAPn  NOMAP - map type",
    "    MARK NOMARK CITY NOCITY - city names and locations",
    "    QUIET SOUND - beep on screen update",
    "    NORM REV - sunlit area is light or dark",
    "    NONE TIME FULL - legend information",
    "  Key entry parameters:",
    "    F - Change display time to real time ratio",
    "    T - change absolute display time",
    "    R - restore display time and rate to system clock time",
    "    P - change command line parameters",
    "    X or Escape - return to DOS",
};

// How long the screen stays when the program was given parameters.
constexpr std::int64_t titleTimeoutMs = 5000;

}  // namespace

void showTitleScreen(bool withTitle, bool timed) {
    if (withTitle) {
        platform::clearScreen();
        platform::writeLine("                     SOLVARIN  -  the world clock of sun and shade");
        platform::writeLine("     The file SOLVARIN.DOC describes the program in full.");
        platform::writeLine();
    }
    for (const char* line : helpLines) platform::writeLine(line);
    if (!withTitle) return;

    if (checkHardware() > 1) platform::endProgram(1);

    platform::toneStart(440);
    platform::gotoXY(20, 25);
    platform::writeText("Press any key to continue");
    platform::delayMs(250);
    platform::toneStop();

    platform::discardKeys();  // keys typed ahead do not skip the screen

    // The wait is measured on a steady time base, so midnight or a change
    // of daylight-saving time cannot stretch or cut it.
    platform::waitForKey(timed ? titleTimeoutMs : -1);
    platform::discardKeys();  // the key that ended the wait is not acted on
}

}  // namespace driver
