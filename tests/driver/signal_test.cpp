// Termination signals end the headless program through the abnormal end:
// back to text mode, the two lines, a report naming the signal, and status
// 128 + the signal's number, whether the signal comes during the display
// cycle or while a dialogue waits for typing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "run_program.h"

namespace {

struct Signals : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = freshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n");
        std::filesystem::copy_file(std::filesystem::path(SOLVARIN_SOURCE_DIR) / "data" / "Map1.ega", dir / "Map1.ega");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs on the real clock at 20 passes a second, sends the signal once
    // the program has shown that it stands where the signal should find it
    // (ready, polled; the script then waits 100 s), and collects the end.
    // Nothing here is timed: a program that never gets ready, or ignores
    // the signal, is stopped by the test runner's limit.
    template <class Ready>
    RunResult runAndSignal(int sig, const std::string& keys, Ready ready) {
        auto env = headlessEnv(keys);
        env.erase("SOLVARIN_CLOCK");
        env["SOLVARIN_PASS_RATE"] = "20";
        env["SOLVARIN_TRACE"] = (dir / "trace.jsonl").string();
        env["SOLVARIN_SHOTS"] = dir.string();
        Started s = startSolvarin(dir, {"NOCOPY", "MARK", "CITY", "FULL"}, env, dir);
        EXPECT_GT(s.pid, 0);
        int st = 0;
        while (!ready()) {
            if (::waitpid(s.pid, &st, WNOHANG) != 0) {
                ADD_FAILURE() << "the program ended before it was ready for the signal";
                RunResult r;
                r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                r.out = readTextFile(s.outPath);
                r.err = readTextFile(s.errPath);
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(s.pid, sig);
        return waitForSolvarin(s);
    }

    // The display cycle runs: the trace holds the line of the first pass
    // (written whole, newline included).
    bool firstPassTraced() const { return !traceLines(dir / "trace.jsonl").empty(); }

    // The P dialogue waits for its first word: the script's snapshot after
    // the P, taken at the dialogue's first read, is there (its text is
    // written before its picture).
    bool dialogueShot() const { return std::filesystem::exists(dir / "d.png"); }
};

struct SignalCase {
    int sig;
    const char* name;
};
const SignalCase signalCases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

void expectSignalEnd(const RunResult& r, const SignalCase& c, const std::string& where) {
    EXPECT_EQ(r.status, 128 + c.sig) << where << " " << c.name << "\n" << r.out << r.err;
    // Text mode and a cleared screen: the abnormal-end lines come first.
    EXPECT_EQ(r.out.rfind("Abnormal end to Solvarin\nPlease note conditions and contact author\n", 0), 0u)
        << where << " " << c.name << ": " << r.out;
    const std::string report = std::string("signal ") + c.name + " (" + std::to_string(c.sig) + ")";
    EXPECT_NE(r.out.find(report), std::string::npos) << where << ": " << r.out;
    EXPECT_NE(r.err.find(report), std::string::npos) << where << ": " << r.err;
}

}  // namespace

TEST_F(Signals, DuringTheDisplayCycle) {
    for (const SignalCase& c : signalCases) {
        std::filesystem::remove(dir / "trace.jsonl");
        RunResult r = runAndSignal(c.sig, "{wait 100}x", [&] { return firstPassTraced(); });
        expectSignalEnd(r, c, "display cycle");
        // The cycle was running and each traced pass is a whole line.
        const std::string trace = readTextFile(dir / "trace.jsonl");
        EXPECT_FALSE(trace.empty()) << c.name;
        if (!trace.empty()) {
            EXPECT_EQ(trace.back(), '\n') << c.name;
        }
    }
}

TEST_F(Signals, WhileADialogueWaitsForTyping) {
    // The P dialogue waits for its first word when the signal comes.
    for (const SignalCase& c : signalCases) {
        std::filesystem::remove(dir / "d.png");
        RunResult r = runAndSignal(c.sig, "{pass 2}p{shot d}{wait 100}{Enter}x", [&] { return dialogueShot(); });
        expectSignalEnd(r, c, "P dialogue");
        EXPECT_EQ(readTextFile(dir / "d.txt").rfind("Enter parameter", 0), 0u) << c.name;
    }
}

TEST_F(Signals, WithoutASignalTheSameRunEndsNormally) {
    // Without a signal the same run ends normally when its script says so.
    auto env = headlessEnv("{wait 1}x");
    env.erase("SOLVARIN_CLOCK");
    env["SOLVARIN_PASS_RATE"] = "20";
    Started s = startSolvarin(dir, {"NOCOPY"}, env, dir);
    RunResult r = waitForSolvarin(s);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

// Every other signal whose default would end the program unseen, or with a
// core, ends it as the interrupt does.
TEST_F(Signals, EveryEndingSignalGoesThroughTheAbnormalEnd) {
    const SignalCase cases[] = {{SIGQUIT, "SIGQUIT"},     {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
                                {SIGALRM, "SIGALRM"},     {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},
                                {SIGXCPU, "SIGXCPU"},     {SIGPWR, "SIGPWR"}};
    for (const SignalCase& c : cases) {
        std::filesystem::remove(dir / "trace.jsonl");
        RunResult r = runAndSignal(c.sig, "{wait 100}x", [&] { return firstPassTraced(); });
        expectSignalEnd(r, c, "display cycle");
    }
    // A real-time signal too, named as one.
    std::filesystem::remove(dir / "trace.jsonl");
    RunResult r = runAndSignal(SIGRTMIN + 2, "{wait 100}x", [&] { return firstPassTraced(); });
    EXPECT_EQ(r.status, 128 + SIGRTMIN + 2) << r.err;
    EXPECT_NE(r.err.find("ended by signal a real-time signal (" + std::to_string(SIGRTMIN + 2) + ")"),
              std::string::npos)
        << r.err;
}

// At the slowest paces the wait between passes is long; a signal ends it at
// once.  The count of the pace starts at the end of the first pass, so the
// first two passes are traced at once; the signal comes during the wait for
// the third (100 s later at 0.01 passes a second), and the program has
// ended long before that pass was due (the bound is generous: a third of
// the wait), with no third pass traced.
TEST_F(Signals, EndTheWaitBetweenSlowPasses) {
    const SignalCase cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const SignalCase& c : cases) {
        std::filesystem::remove(dir / "trace.jsonl");
        auto env = headlessEnv("{wait 1000}x");
        env.erase("SOLVARIN_CLOCK");
        env["SOLVARIN_PASS_RATE"] = "0.01";
        env["SOLVARIN_TRACE"] = (dir / "trace.jsonl").string();
        Started s = startSolvarin(dir, {"NOCOPY", "FULL"}, env, dir);
        ASSERT_GT(s.pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (traceLines(dir / "trace.jsonl").size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the wait
        const auto sent = std::chrono::steady_clock::now();
        ::kill(s.pid, c.sig);
        RunResult r = waitForSolvarin(s);
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        expectSignalEnd(r, c, "slow pace");
        EXPECT_LT(tookMs, 30000) << c.name;  // the next pass was due 100 s after the first
        EXPECT_EQ(traceLines(dir / "trace.jsonl").size(), 2u) << c.name;
    }
}

// The window's wait in its event queue ends at a signal too (SDL's dummy
// video output stands in for a display here).
TEST_F(Signals, EndTheWindowsWaitBetweenSlowPasses) {
    std::map<std::string, std::string> env = {{"SOLVARIN_VIDEO", "window"},
                                              {"SDL_VIDEODRIVER", "dummy"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              {"SOLVARIN_PASS_RATE", "0.01"},
                                              {"SOLVARIN_TRACE", (dir / "trace.jsonl").string()},
                                              {"SOLVARIN_DIR", dir.string()},
                                              {"SOLVARIN_FONT_DIR", std::string(SOLVARIN_SOURCE_DIR) + "/data/fonts"}};
    Started s = startSolvarin(dir, {"NOCOPY", "FULL"}, env, dir);
    ASSERT_GT(s.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (traceLines(dir / "trace.jsonl").size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(traceLines(dir / "trace.jsonl").size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto sent = std::chrono::steady_clock::now();
    ::kill(s.pid, SIGTERM);
    RunResult r = waitForSolvarin(s);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_EQ(r.status, 143) << r.err;
    EXPECT_LT(tookMs, 30000);
    EXPECT_EQ(traceLines(dir / "trace.jsonl").size(), 2u);
}
