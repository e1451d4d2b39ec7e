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
    offered.headless = headless::makeHeadlessBackend;
    offered.window = window::makeWindowBackend;
    offered.terminal = terminal::makeTerminalBackend;
    offered.snapshotPictures = picture::writeGraphicsSnapshot;
    return driver::runProgram(argc, argv, offered);
}
