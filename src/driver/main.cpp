#include "driver/program.h"
#include "headless/headless.h"
#include "picture/snapshot.h"
#include "platform/platform.h"
#include "terminal/terminal.h"
#include "window/window.h"

int main(int argc, char** argv) {
    // The clock offers a window, the terminal and the headless run, and
    // snapshots with their pictures.  SOLVARIN_VIDEO unset: a window, or
    // the terminal where none opens.
    platform::Presentations offered;
    offered.entries = {window::presentation(), terminal::presentation(), headless::presentation()};
    offered.snapshotPictures = picture::writeGraphicsSnapshot;
    return driver::runProgram(argc, argv, offered);
}
