#include "driver/program.h"
#include "headless/headless.h"
#include "picture/snapshot.h"
#include "platform/platform.h"
#include "terminal/terminal.h"
#include "window/window.h"

int main(int argc, char** argv) {
    // The clock offers a window, the terminal and the headless run, and
    // snapshots with their pictures.
    platform::Presentations offered;
    offered.headless = platform::makeHeadlessBackend;
    offered.window = platform::makeWindowBackend;
    offered.terminal = platform::makeTerminalBackend;
    offered.snapshotPictures = platform::writeGraphicsSnapshot;
    return driver::runProgram(argc, argv, offered);
}
