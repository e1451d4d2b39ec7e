// The clock in a terminal, driven as a person would: in a tmux pane of its
// own, keys typed with send-keys, the screen read with capture-pane.  The
// picture comes in colours, the dialogues as text, and every end gives the
// terminal back as it was found, with the program's last words on the
// normal screen.  Skipped where tmux is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

std::string commandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The text as one word for sh, in single quotes.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool tmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The distinct colours of a capture with escapes (foreground and
// background, 16, 256 and 24-bit forms).
std::size_t colourCount(const std::string& capture) {
    std::set<std::string> colours;
    static const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(capture.begin(), capture.end(), sgr); it != std::sregex_iterator(); ++it) {
        std::vector<int> p;
        std::stringstream ss((*it)[1].str());
        for (std::string item; std::getline(ss, item, ';');) p.push_back(item.empty() ? 0 : std::stoi(item));
        for (std::size_t i = 0; i < p.size(); ++i) {
            if ((p[i] == 38 || p[i] == 48) && i + 2 < p.size() + 0 && p[i + 1] == 5) {
                colours.insert("256:" + std::to_string(p[i + 2]));
                i += 2;
            } else if ((p[i] == 38 || p[i] == 48) && i + 4 < p.size() && p[i + 1] == 2) {
                colours.insert("rgb:" + std::to_string(p[i + 2]) + "," + std::to_string(p[i + 3]) + "," +
                               std::to_string(p[i + 4]));
                i += 4;
            } else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 40 && p[i] <= 47)) {
                colours.insert("16:" + std::to_string(p[i] % 10));
            } else if ((p[i] >= 90 && p[i] <= 97) || (p[i] >= 100 && p[i] <= 107)) {
                colours.insert("16:" + std::to_string(8 + p[i] % 10));
            }
        }
    }
    return colours.size();
}

const char* const prompt = "Enter parameter (null to end) - ";

#if defined(__SANITIZE_ADDRESS__)
constexpr int faultStatus = 1;
#else
constexpr int faultStatus = 128 + SIGSEGV;
#endif

struct TerminalRun : ::testing::Test {
    fs::path dir;
    std::string tmux;  // the tmux command with this test's own server

    void SetUp() override {
        if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        dir = freshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n");
        copyWorldMap(dir);
        writeTextFile(dir / "tmux.conf",
                      "set -g default-terminal tmux-256color\n"
                      "set -g status off\n");
        newServer();
    }

    // A tmux server of its own for each run (a server being killed may
    // still hold its socket).
    int servers = 0;
    void newServer() {
        if (servers > 0) killServer();
        ++servers;
        tmux = "tmux -S '" + (dir / ("tmux.socket" + std::to_string(servers))).string() + "' -f '" +
               (dir / "tmux.conf").string() + "'";
    }
    void killServer() { [[maybe_unused]] const int r = std::system((tmux + " kill-server >/dev/null 2>&1").c_str()); }

    void TearDown() override {
        if (tmux.empty()) return;
        killServer();
        fs::remove_all(dir);
    }

    // Starts the program in a pane of its own.  The pane's shell notes the
    // terminal's modes before and after it and its exit status, and then
    // keeps the pane open.
    // With jobControl the shell runs the program as a job of its own: when
    // it stops, the shell notes its status (in "stopped") and the terminal's
    // modes (stty.stopped), and continues it with fg once the test has
    // written "continue".  With wrapped the job is "sh -c" running the
    // program and then a line of its own ("wrapper went on"), its status
    // the program's.
    void start(const std::string& args, const std::string& environment = "SOLVARIN_VIDEO=terminal",
               int width = 160, int height = 50, bool jobControl = false, bool wrapped = false) {
        std::string keep;
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) keep += std::string(" ") + name + "='" + v + "'";
        std::string program = "env -u DISPLAY -u WAYLAND_DISPLAY -u SOLVARIN_VIDEO" + keep +
                              " SOLVARIN_CONFIG= SOLVARIN_FONT_DIR='" + SOLVARIN_SOURCE_DIR + "/data/fonts' " +
                              environment + " '" + SOLVARIN_BINARY + "' " + args + " 2> stderr.txt";
        if (wrapped) program = "sh -c " + shellQuoted(program + "; s=$?; echo wrapper went on; exit $s");
        writeTextFile(dir / "run.sh",
                      "cd '" + dir.string() + "'\n"
                      "trap : INT\n"  // Ctrl+C is the program's alone
                      + std::string(jobControl ? "set -m\n" : "") +
                      "stty -g > stty.before\n" + program + "\n" +
                          (jobControl ? "echo $? > stopped.part\n"
                                        "stty -g > stty.stopped\n"
                                        "mv stopped.part stopped\n"
                                        "while [ ! -e continue ]; do sleep 0.05; done\n"
                                        "fg >/dev/null\n"
                                      : "") +
                          "echo $? > status.part\n"
                          "stty -g > stty.after\n"
                          "mv status.part status\n"
                          "exec sleep 600\n");  // the pane stays for the screen to be read
        const std::string command = tmux + " new-session -d -x " + std::to_string(width) + " -y " +
                                    std::to_string(height) + " \"sh '" + (dir / "run.sh").string() + "'\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string capture(bool escapes = true) {
        return commandOutput(tmux + " capture-pane -p -N" + (escapes ? " -e" : "") + " 2>/dev/null");
    }

    void keys(const std::string& tmuxKeys) {
        ASSERT_EQ(std::system((tmux + " send-keys " + tmuxKeys).c_str()), 0) << tmuxKeys;
    }

    // Waits up to 30 s for the screen to satisfy the test.
    bool screenShows(const std::function<bool(const std::string&)>& test, bool escapes = true) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (test(capture(escapes))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool pictureShown() {
        return screenShows([](const std::string& s) { return colourCount(s) >= 6 && s.find(prompt) == std::string::npos; });
    }
    bool textShown(const std::string& text) {
        return screenShows([&](const std::string& s) { return s.find(text) != std::string::npos; }, false);
    }

    // The exit status, once the pane's shell has noted it (-1 after 30 s).
    int status() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(dir / "status") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!fs::exists(dir / "status")) return -1;
        return std::stoi(readTextFile(dir / "status"));
    }

    void expectModesRestored() {
        const std::string before = readTextFile(dir / "stty.before");
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(readTextFile(dir / "stty.after"), before);
    }

    // The program's process: the child of the pane's shell, or under a
    // wrapper the wrapper's child.
    pid_t programPid() {
        const std::string shell = commandOutput(tmux + " display-message -p '#{pane_pid}'");
        const fs::path binary = fs::canonical(SOLVARIN_BINARY);
        pid_t pid = std::stoi(shell);
        for (int depth = 0; depth < 3; ++depth) {
            const std::string children =
                readTextFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
            if (children.empty()) return -1;
            pid = std::stoi(children);
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == binary) return pid;
        }
        return -1;
    }
};

TEST_F(TerminalRun, PictureDialogueAndEscape) {
    start("NOCOPY MARK CITY FULL");
    ASSERT_TRUE(pictureShown()) << capture();
    keys("p");
    ASSERT_TRUE(textShown(prompt)) << capture(false);
    // The prompt is text in the text screen's colours: yellow on black.
    EXPECT_GE(colourCount(capture()), 2u);
    keys("Enter");
    ASSERT_TRUE(pictureShown()) << capture();
    keys("Escape");
    EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
    expectModesRestored();
    // Back on the normal screen, which the picture never touched.
    EXPECT_EQ(colourCount(capture()), 0u);
}

// SOLVARIN_CLOCK in the terminal sets where the clock starts, and from
// there it keeps the real pace: the time shown never runs ahead of the
// time that passed (a virtual clock, as in a headless run, races through
// its passes at the pace's waits).
TEST_F(TerminalRun, ASetClockRunsAtTheRealPace) {
    const auto started = std::chrono::steady_clock::now();
    start("NOCOPY FULL", "SOLVARIN_VIDEO=terminal SOLVARIN_CLOCK='1988-06-12 12:00:00' SOLVARIN_TRACE=trace.jsonl");
    ASSERT_TRUE(pictureShown()) << capture();
    const auto passesTraced = [&] {
        const std::string trace = readTextFile(dir / "trace.jsonl");
        return static_cast<int>(std::count(trace.begin(), trace.end(), '\n'));
    };
    for (int i = 0; i < 300 && passesTraced() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keys("Escape");
    ASSERT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string trace = readTextFile(dir / "trace.jsonl");
    const std::size_t last = trace.rfind("\"legendTimeText\":\"");
    ASSERT_NE(last, std::string::npos) << trace.substr(0, 400);
    // "88/06/12 12:mm:ss EST": the seconds since the set moment.
    const std::string shown = trace.substr(last + 18 + 9, 8);
    ASSERT_EQ(shown.substr(0, 3), "12:") << shown;
    const int ahead = std::stoi(shown.substr(3, 2)) * 60 + std::stoi(shown.substr(6, 2));
    EXPECT_LE(ahead, elapsed + 1.0) << shown << " after " << elapsed << " s";
}

// Ends by a signal go through the abnormal end; its lines and report are
// on the normal screen after the terminal has been given back, as are the
// hardware messages.
TEST_F(TerminalRun, EveryEndGivesTheTerminalBack) {
    struct Case {
        const char* name;
        std::string environment;
        std::function<void(TerminalRun&)> end;  // null: the program ends by itself
        int status;
        const char* lastWords;
    };
    const Case cases[] = {
        {"SIGTERM", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { ::kill(t.programPid(), SIGTERM); }, 143,
         "Abnormal end to Solvarin"},
        {"Ctrl+C", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { t.keys("C-c"); }, 130, "ended by signal SIGINT"},
        {"SIGHUP", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { ::kill(t.programPid(), SIGHUP); }, 129,
         "Please note conditions and contact author"},
        {"SIGQUIT", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { ::kill(t.programPid(), SIGQUIT); }, 131,
         "ended by signal SIGQUIT (3)"},
        {"Ctrl+\\", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { t.keys("'C-\\'"); }, 131,
         "ended by signal SIGQUIT (3)"},
        {"SIGUSR1", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { ::kill(t.programPid(), SIGUSR1); }, 138,
         "ended by signal SIGUSR1 (10)"},
        {"SIGALRM", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { ::kill(t.programPid(), SIGALRM); }, 142,
         "ended by signal SIGALRM (14)"},
        // A fault ends the program at once, by the action it had (the
        // default, or under AddressSanitizer its report and status 1); the
        // terminal is given back first.
        {"SIGSEGV", "SOLVARIN_VIDEO=terminal", [](TerminalRun& t) { ::kill(t.programPid(), SIGSEGV); },
         faultStatus, ""},
        {"hardware", "SOLVARIN_VIDEO=terminal SOLVARIN_HARDWARE=ega-64k", nullptr, 1,
         "Sorry - you must have a 256K EGA and monitor to run this version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newServer();
        fs::remove(dir / "status");
        start("NOCOPY", c.environment);
        if (c.end) {
            ASSERT_TRUE(pictureShown()) << capture();
            c.end(*this);
        }
        EXPECT_EQ(status(), c.status) << readTextFile(dir / "stderr.txt");
        expectModesRestored();
        EXPECT_TRUE(textShown(c.lastWords)) << capture(false);
    }
}

// An old terminal's entry asks for pauses after some control strings
// ("$<5>"); they are padding, done by tputs, and never printed.
TEST_F(TerminalRun, PaddingOfOldTerminalsIsNeverPrinted) {
    for (const char* type : {"vt100", "vt102"}) {
        SCOPED_TRACE(type);
        newServer();
        fs::remove(dir / "status");
        start("NOCOPY MARK CITY FULL", std::string("SOLVARIN_VIDEO=terminal TERM=") + type);
        ASSERT_TRUE(screenShows([](const std::string& s) { return colourCount(s) >= 2; })) << capture();
        EXPECT_EQ(capture(false).find("$<"), std::string::npos) << capture(false);
        keys("p");
        ASSERT_TRUE(textShown(prompt)) << capture(false);
        EXPECT_EQ(capture(false).find("$<"), std::string::npos) << capture(false);
        keys("Enter");
        keys("Escape");
        EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
        expectModesRestored();
        EXPECT_EQ(capture(false).find("$<"), std::string::npos) << capture(false);
    }
}

// A stop gives the terminal back as the end does: while the program is
// stopped the terminal has the shell's modes and its normal screen.  When
// it continues, the program takes the terminal again and draws the whole
// picture anew, and its keys work as before.  The suspend key (Ctrl+Z),
// which in raw mode arrives as a key, stops it too.  A stop from outside
// (SIGSTOP) cannot give the terminal back, but the program takes it again
// when continued.  Run by a wrapper ("sh -c" that goes on after it), the
// stop takes the wrapper with it: the shell sees its job stopped and gets
// the terminal back, and fg continues both.
TEST_F(TerminalRun, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    struct Case {
        const char* name;
        std::function<void(TerminalRun&, pid_t)> stop;
        int stoppedStatus;  // as the shell reports the stop
        bool givenBack;
        bool wrapped;
    };
    const Case cases[] = {
        {"SIGTSTP", [](TerminalRun&, pid_t pid) { ::kill(pid, SIGTSTP); }, 128 + SIGTSTP, true, false},
        {"Ctrl+Z", [](TerminalRun& t, pid_t) { t.keys("C-z"); }, 128 + SIGTSTP, true, false},
        {"SIGSTOP", [](TerminalRun&, pid_t pid) { ::kill(pid, SIGSTOP); }, 128 + SIGSTOP, false, false},
        {"Ctrl+Z under sh -c", [](TerminalRun& t, pid_t) { t.keys("C-z"); }, 128 + SIGTSTP, true, true},
        {"SIGTSTP under sh -c", [](TerminalRun&, pid_t pid) { ::kill(pid, SIGTSTP); }, 128 + SIGTSTP, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newServer();
        for (const char* f : {"status", "stopped", "continue"}) fs::remove(dir / f);
        // A shell with job control, as a user's: the stop hands the
        // terminal to it, it notes the modes, and fg continues the program.
        start("NOCOPY MARK CITY FULL", "SOLVARIN_VIDEO=terminal", 160, 50, true, c.wrapped);
        ASSERT_TRUE(pictureShown()) << capture();
        const pid_t pid = programPid();
        ASSERT_GT(pid, 0);
        c.stop(*this, pid);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(dir / "stopped") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(dir / "stopped")) << "the shell never saw its job stop";
        EXPECT_EQ(std::stoi(readTextFile(dir / "stopped")), c.stoppedStatus);
        if (c.givenBack) {
            EXPECT_EQ(readTextFile(dir / "stty.stopped"), readTextFile(dir / "stty.before"));
            EXPECT_EQ(commandOutput(tmux + " display-message -p '#{alternate_on}'"), "0\n");
            EXPECT_EQ(colourCount(capture()), 0u) << capture();
        }
        writeTextFile(dir / "continue", "");
        ASSERT_TRUE(pictureShown()) << capture();
        EXPECT_EQ(commandOutput(tmux + " display-message -p '#{alternate_on}'"), "1\n");
        keys("Escape");
        EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
        expectModesRestored();
        if (c.wrapped) {
            EXPECT_TRUE(textShown("wrapper went on")) << capture(false);
        }
    }
}

// In a terminal of 80 columns or more the legend's lines and the cities'
// names are text of the terminal's own, readable where 8-pixel letters in
// 4- to 10-pixel cells are not: a name in the cell right of its mark, or
// left of it where the picture ends first (Port Vila, at 168 E).  Narrower,
// they stay in the picture.
TEST_F(TerminalRun, LegendAndNamesAreTextInAWideTerminal) {
    writeTextFile(dir / "solvarin.dat",
                  "5 EST\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n-17.7 168.3 Port Vila\r\n");
    struct Case {
        int width, height;
        bool asText;
    };
    for (const Case c : {Case{160, 50, true}, Case{120, 40, true}, Case{99, 50, true}, Case{80, 24, true},
                         Case{79, 50, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        newServer();
        fs::remove(dir / "status");
        start("NOCOPY MARK CITY FULL", "SOLVARIN_VIDEO=terminal", c.width, c.height);
        ASSERT_TRUE(pictureShown()) << capture();
        if (c.asText) {
            for (const char* text : {"Philadelphia Sun Rise/Set=", "Sun Lat/Long=", "London", "Port Vila"})
                EXPECT_TRUE(textShown(text)) << text << "\n" << capture(false);
            // Port Vila's name ends inside the picture, left of its mark:
            // the mark's cell and the picture's border follow it.
            std::istringstream screen(capture(false));
            bool found = false;
            for (std::string line; std::getline(screen, line);) {
                const std::size_t at = line.find("Port Vila");
                if (at == std::string::npos) continue;
                found = true;
                const std::string after = line.substr(at + 9);
                const auto cells = std::count_if(after.begin(), after.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
                EXPECT_GE(cells, 2) << line;
            }
            EXPECT_TRUE(found);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(capture(false).find("Sun Rise/Set"), std::string::npos) << capture(false);
            EXPECT_EQ(capture(false).find("London"), std::string::npos) << capture(false);
        }
        keys("Escape");
        EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
    }
}

// With EVENTS the FULL legend's third line is text too, on a row of its
// own just above the observer line.
TEST_F(TerminalRun, TheEventsLineIsTextLikeTheLegendsOthers) {
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 Philadelphia\r\n");
    start("NOCOPY FULL EVENTS", "SOLVARIN_VIDEO=terminal", 160, 50);
    ASSERT_TRUE(pictureShown()) << capture();
    ASSERT_TRUE(textShown("Philadelphia Sun Rise/Set=")) << capture(false);
    ASSERT_TRUE(textShown("Noon ")) << capture(false);
    std::istringstream screen(capture(false));
    int eventsRow = -1, observerRow = -1, row = 0;
    for (std::string line; std::getline(screen, line); ++row) {
        if (line.find("Noon ") != std::string::npos && line.find("Dusk ") != std::string::npos) eventsRow = row;
        if (line.find("Sun Rise/Set=") != std::string::npos) observerRow = row;
    }
    EXPECT_GE(eventsRow, 0) << capture(false);
    EXPECT_LT(eventsRow, observerRow) << capture(false);
    EXPECT_LE(observerRow - eventsRow, 2) << capture(false);
    keys("Escape");
    EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
}

// In 80 columns the picture is 64 wide (10 pixels a cell): a name drawn
// later that would run into one before it on its row is cut short, a
// blank before the other (Camden, drawn after Philadelphia, ends where
// Philadelphia's name begins).  A legend line wider than the picture (80
// by 16: a picture of 43 columns) stands centred on the terminal, whole.
TEST_F(TerminalRun, InEightyColumnsNamesGiveWayAndTheLegendIsCentred) {
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 Philadelphia\r\n40 -100 Camden\r\n");
    start("NOCOPY MARK CITY FULL", "SOLVARIN_VIDEO=terminal", 80, 24);
    ASSERT_TRUE(pictureShown()) << capture();
    ASSERT_TRUE(textShown("Philadelphia Sun Rise/Set=")) << capture(false);
    const std::string screen = capture(false);
    EXPECT_EQ(screen.find("Camden"), std::string::npos) << screen;
    std::istringstream lines(screen);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t philadelphia = line.find("Philadelphia"), cam = line.find("Cam");
        if (philadelphia == std::string::npos || cam == std::string::npos || line.find("Sun") != std::string::npos)
            continue;
        found = true;
        // "Cam", a cell of the picture, then the name it gave way to.
        const std::string between = line.substr(cam + 3, philadelphia - cam - 3);
        EXPECT_EQ(std::count_if(between.begin(), between.end(), [](char ch) { return (ch & 0xC0) != 0x80; }), 1)
            << line;
    }
    EXPECT_TRUE(found) << screen;
    ASSERT_EQ(std::system((tmux + " resize-window -x 80 -y 16").c_str()), 0);
    const auto centred = [](const std::string& capture) {
        std::istringstream in(capture);
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find("Philadelphia Sun Rise/Set=");
            if (at == std::string::npos) continue;
            // Text alone on the row, as wide on either side as it can be.
            const std::size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
            const bool plain = std::all_of(line.begin(), line.end(), [](char ch) { return (ch & 0x80) == 0; });
            const long right = 79 - static_cast<long>(last), left = static_cast<long>(first);
            return plain && line.find("Sun Az/El=") != std::string::npos && std::labs(left - right) <= 1;
        }
        return false;
    };
    EXPECT_TRUE(screenShows(centred, false)) << capture(false);
    keys("Escape");
    EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
}

// With LABELS a name the picture moved (left of its mark, the right being
// taken) is written on that side of its mark, and both names read whole.
TEST_F(TerminalRun, NamesMovedByLabelsAreWrittenWhereThePictureHasThem) {
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 Philadelphia\r\n40 -74 Camden\r\n");
    start("NOCOPY MARK CITY LABELS", "SOLVARIN_VIDEO=terminal", 160, 50);
    ASSERT_TRUE(pictureShown()) << capture();
    ASSERT_TRUE(textShown("Camden")) << capture(false);
    std::istringstream screen(capture(false));
    bool found = false;
    for (std::string line; std::getline(screen, line);) {
        const std::size_t camden = line.find("Camden"), philadelphia = line.find("Philadelphia");
        if (camden == std::string::npos || philadelphia == std::string::npos) continue;
        found = true;
        EXPECT_LT(camden + 6, philadelphia) << line;
    }
    EXPECT_TRUE(found) << capture(false);
    keys("Escape");
    EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
}

// With TIMES each city's time is text too, after its name.
TEST_F(TerminalRun, CityTimesAreTextAfterTheirNames) {
    writeTextFile(dir / "solvarin.dat",
                  "5 EST\r\n40 -75 Philadelphia @America/New_York\r\n35.7 139.7 Tokyo @Asia/Tokyo\r\n");
    // At a set moment: on the real clock the picture under the cell between
    // a name and its time changes with the hour, and with it the verdict.
    start("NOCOPY MARK CITY TIMES", "SOLVARIN_VIDEO=terminal SOLVARIN_CLOCK='1988-06-12 12:00:00'", 160, 50);
    ASSERT_TRUE(pictureShown()) << capture();
    for (const char* name : {"Philadelphia", "Tokyo"}) {
        const std::regex time(std::string(name) + " [0-2][0-9]:[0-5][0-9]");
        EXPECT_TRUE(screenShows([&](const std::string& s) { return std::regex_search(s, time); }, false))
            << name << "\n" << capture(false);
    }
    keys("Escape");
    EXPECT_EQ(status(), 0) << readTextFile(dir / "stderr.txt");
}

TEST_F(TerminalRun, RefitsTheResizedTerminal) {
    start("NOCOPY MARK CITY");
    ASSERT_TRUE(pictureShown());
    // 160x50: 133 columns by 50 rows, from column 13.  120x30: 80 by 30.
    auto leftmost = [](const std::string& screen) {
        std::size_t left = std::string::npos;
        std::istringstream in(screen);
        for (std::string line; std::getline(in, line);) {
            const std::size_t p = line.find_first_not_of(' ');
            if (p != std::string::npos) left = std::min(left, p);
        }
        return left;
    };
    EXPECT_EQ(leftmost(capture(false)), 13u);
    ASSERT_EQ(std::system((tmux + " resize-window -x 120 -y 30").c_str()), 0);
    EXPECT_TRUE(screenShows([&](const std::string& s) { return leftmost(s) == 20u; }, false)) << capture(false);
    keys("Escape");
    EXPECT_EQ(status(), 0);
}

TEST_F(TerminalRun, SmallTerminalCutsTheTextScreenAndSaysSo) {
    start("NOCOPY", "SOLVARIN_VIDEO=terminal", 60, 20);
    ASSERT_TRUE(pictureShown());
    keys("p");
    EXPECT_TRUE(textShown(prompt));
    EXPECT_TRUE(textShown("Terminal 60x20 is smaller than the 80x25 screen")) << capture(false);
    keys("Enter");
    ASSERT_TRUE(pictureShown());
    keys("x");
    EXPECT_EQ(status(), 0);
    expectModesRestored();
}

TEST_F(TerminalRun, WithoutADisplayTheTerminalIsUsed) {
    start("NOCOPY", "");
    ASSERT_TRUE(pictureShown()) << capture() << readTextFile(dir / "stderr.txt");
    keys("Escape");
    EXPECT_EQ(status(), 0);
    const std::string err = readTextFile(dir / "stderr.txt");
    EXPECT_NE(err.find("cannot open a window"), std::string::npos) << err;
    EXPECT_NE(err.find("the clock runs in this terminal"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Without a terminal (and without a display) nothing changes: a window is
// asked for and refused, and the terminal when asked for by name.
TEST(TerminalRefused, WithoutATerminalTheWindowStillFails) {
    const fs::path dir = freshDirectory("TerminalRefused");
    copyWorldMap(dir);
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 Philadelphia\r\n");
    for (const char* video : {"", "window", "terminal"}) {
        auto env = headlessEnv("x");
        env.erase("SOLVARIN_CLOCK");
        if (*video) env["SOLVARIN_VIDEO"] = video;
        else env.erase("SOLVARIN_VIDEO");
        const RunResult r = runSolvarin(dir, {"NOCOPY"}, env);
        EXPECT_EQ(r.status, 1) << video << r.err;
        EXPECT_NE(r.err.find(*video == 't' ? "cannot run in the terminal (standard input and output are not a terminal)"
                                           : "cannot open a window"),
                  std::string::npos)
            << video << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace
