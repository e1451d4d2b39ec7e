// Internal to the platform layer: the record of the platform's run state
// (command line, clock, keys, pacing, outputs, the presentation started).
// The two screens keep records of their own, each with one owner: the text screen in the
// console (textScreen()) and the display memory with its display side in
// the video services (video()).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outputs.h"
#include "platform/seam.h"

namespace platform {

struct SimulatedHardware {
    bool fpu = true;
    bool ega = true;
    bool egaMono = false;
    bool egaInactive = false;
    int memoryCode = 3;           // 256 KB
    std::uint16_t crtPort = 0x3D4;
};

// A file of the test interface being written: the trace, the sound log.
struct OutputFile {
    int fd = -1;
    std::string path;
    const char* what = "";  // its name in messages: "the trace file"
};

struct State {
    bool headless = false;
    Presentation presentation = Presentation::screen;
    std::string programName = "solvarin";  // in the messages of run-time failures
    std::string dataDir;
    std::string shotDir;
    SimulatedHardware hw;

    // Clock: real, or virtual (start seconds since 1970, plus the
    // milliseconds the program has waited).
    bool virtualClock = false;
    std::int64_t virtualSeconds = 0;
    std::int64_t virtualMs = 0;
    // SOLVARIN_CLOCK outside a headless run: the real clock, moved by these
    // seconds so that it starts at that moment and runs at the real pace.
    bool clockShifted = false;
    std::int64_t clockShiftSeconds = 0;
    std::chrono::steady_clock::time_point startMs{};
    // A clock held at one reading (holdClock): it wins over both clocks.
    bool clockHeld = false;
    ClockReading heldReading;

    // Keys: the script (headless, or SOLVARIN_KEYS), or what the window typed.
    bool scripted = false;
    std::deque<ScriptItem> script;
    bool waitStarted = false;
    std::int64_t waitStartMs = 0;
    std::deque<std::uint8_t> typed;     // keys ready to be read
    std::int64_t lastEventPumpMs = -1000;  // coarse monotonic milliseconds of the last look
    int pass = 0;
    bool inDialogue = false;
    int keysThisPass = 0;
    double scriptHeldUntilPass = 0;  // the script's next key waits for this pass

    // Pacing: when the last pass was due, in milliseconds of the steady
    // time base (fractional, so the period need not be whole).
    double passRate = 0;
    double passDueMs = -1;

    ExitHandler exitHandler = nullptr;
    NormalEndHandler normalEndHandler;
    std::optional<WindowPlacement> windowRequest;  // the size and state asked of a window
    // Temporary files not yet renamed: removed when the program ends first.
    std::vector<std::string> pendingTempFiles;

    // Warnings given (each once), and those waiting for the terminal to be
    // given back (warningsHeld while the terminal shows the clock).
    std::vector<std::string> warningsGiven;
    std::vector<std::string> warningsWaiting;
    bool warningsHeld = false;

    OutputFile trace;
    OutputFile soundLog;

    std::unique_ptr<Backend> backend;
    // The pictures of a snapshot, as the program offers them.
    std::string (*snapshotPictures)(const std::string& base) = nullptr;
};

// The platform's run state, reached from every part of the platform (and
// on every keyboard poll, so inline).
inline State& state() {
    static State s;
    return s;
}

void advanceVirtualClock(std::int64_t ms);
// Once the presentation is known: SOLVARIN_CLOCK outside a headless run
// turns into the real clock moved to start at that moment.
void runSetClockAtPace();
std::string nonBlankScreenRows();
void resetTextScreen();
// The value of an environment variable, empty when unset.
std::string envText(const char* name);

// Notes the ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and
// the others whose default ends the program) for checkSignals; ignores
// SIGPIPE.
void installSignalHandlers();
// Notes SIGTSTP and SIGCONT for checkSignals, which stops the program with
// the terminal given back and takes it again (a presentation that holds
// the terminal).
void installStopHandlers();
// Waits up to ms milliseconds, less when a signal comes; true when one
// came (checkSignals then acts on it).
bool sleepUnlessSignalled(int ms);

// The end of every run: the exit chain, the test interface's files closed
// (a failure to close one is reported and turns status 0 into the
// run-time failure status), what stays on the text screen written to
// standard output and, with screenOnStandardError, to standard error too.
[[noreturn]] void finishRun(int status, bool screenOnStandardError);

// Writes to the trace or the sound log; a failure closes the file and ends
// the run as a run-time failure whose report names the file ("cannot write
// " + what + " " + path + ": " + the reason).
void writeOutput(OutputFile& file, std::string_view text);

}  // namespace platform
