// The terminal backend's parts that need no terminal (the picture's place
// and the colours), and, on a pseudo-terminal, the terminal given back when
// an exception escapes.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/seam.h"
#include "terminal/terminal.h"

namespace {

TEST(TerminalPicture, FitsAtFourToThreeCentred) {
    struct Case {
        int columns, rows, cellWidth, cellHeight;
        bool keepLastRow;
        terminal::PictureArea want;
    };
    const Case cases[] = {
        {160, 50, 0, 0, false, {13, 0, 133, 50}},  // cells twice as tall as wide
        {120, 30, 0, 0, false, {20, 0, 80, 30}},
        {80, 50, 0, 0, false, {0, 10, 80, 30}},    // narrow: the width decides
        {160, 50, 10, 20, true, {14, 0, 131, 49}}, // an image keeps off the bottom row
        {100, 40, 8, 16, false, {0, 1, 100, 38}},  // pixel sizes from the terminal
        {1, 1, 0, 0, false, {0, 0, 1, 1}},
        {0, 0, 0, 0, true, {0, 0, 1, 1}},          // never an empty canvas
    };
    for (const Case& c : cases) {
        const auto a = terminal::fitPicture(c.columns, c.rows, c.cellWidth, c.cellHeight, c.keepLastRow);
        EXPECT_EQ((std::array{a.left, a.top, a.columns, a.rows}),
                  (std::array{c.want.left, c.want.top, c.want.columns, c.want.rows}))
            << c.columns << "x" << c.rows;
    }
}

TEST(TerminalColours, TheSixtyFourColoursInSmallerSets) {
    // The text colours of the default palette are the 16 standard colours
    // (brown is the terminal's yellow).
    const std::pair<std::array<std::uint8_t, 3>, int> standard[] = {
        {{0, 0, 0}, 0},     {{0, 0, 170}, 4},      {{170, 85, 0}, 3},    {{170, 170, 170}, 7},
        {{85, 85, 85}, 8},  {{255, 255, 85}, 11},  {{85, 85, 255}, 12},  {{255, 255, 255}, 15}};
    for (const auto& [rgb, index] : standard) EXPECT_EQ(terminal::nearestStandardColour(rgb, 16), index);
    // With 8 colours a bright one goes to its dark neighbour.
    EXPECT_EQ(terminal::nearestStandardColour({0, 0, 255}, 8), 4);
    // The 256 pens: the cube's corners and steps, and greys on the ramp.
    EXPECT_EQ(terminal::nearest256Pen({0, 0, 0}), 16);
    EXPECT_EQ(terminal::nearest256Pen({255, 255, 255}), 231);
    EXPECT_EQ(terminal::nearest256Pen({255, 255, 85}), 227);
    EXPECT_EQ(terminal::nearest256Pen({0, 0, 170}), 19);
    EXPECT_EQ(terminal::nearest256Pen({85, 85, 85}), 240);
}

// A child on a pseudo-terminal starts the terminal backend and lets an
// exception escape: the alternate screen is left and the modes are as
// before, then the runtime's own report follows on the normal screen.
TEST(TerminalGivenBack, WhenAnExceptionEscapes) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd : {0, 1, 2}) dup2(slave, fd);
        setenv("TERM", "xterm", 1);
        std::string why;
        auto terminal = terminal::makeTerminalBackend(why);
        if (!terminal) _exit(7);
        // Out of a thread, so the test framework does not catch it.
        std::thread([] { throw std::runtime_error("escaped"); }).join();
        _exit(8);
    }
    std::string out;
    int status = 0;
    for (int rounds = 0; rounds < 1000; ++rounds) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
        } else if (waitpid(child, &status, WNOHANG) == child) {
            break;
        }
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status << out;
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    const std::size_t entered = out.find("\x1b[?1049h");
    const std::size_t left = out.rfind("\x1b[?1049l");
    ASSERT_NE(entered, std::string::npos) << out;
    ASSERT_NE(left, std::string::npos) << out;
    EXPECT_LT(entered, left);
    EXPECT_NE(out.find("escaped", left), std::string::npos) << out;
    close(master);
    close(slave);
}

}  // namespace
