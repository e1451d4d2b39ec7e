// Program end: the exit-handler chain, the end with a status, run-time
// failures and the termination signals.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void noteSignal(int sig) { pendingSignal = sig; }

const char* signalName(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace

// SIGINT, SIGTERM and SIGHUP are noted, to be acted on by checkSignals.
void installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns at once
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    // A reader that goes away (a closed pipe as standard output, a trace
    // FIFO whose reader quits) makes the write fail with EPIPE, which the
    // writer reports, instead of killing the program unseen.
    std::signal(SIGPIPE, SIG_IGN);
}


// A signal is acted on where the program next waits or looks for a key, so
// nothing is cut off half-way through drawing: it ends like any other end
// but the normal one, through the exit chain, with status 128 + signal.
void checkSignals() {
    const int sig = pendingSignal;
    if (sig == 0) return;
    pendingSignal = 0;
    runtimeFailure(128 + sig, std::string("ended by signal ") + signalName(sig) + " (" + std::to_string(sig) + ")");
}

void warn(const std::string& message) {
    State& s = state();
    for (const std::string& given : s.warningsGiven)
        if (given == message) return;
    s.warningsGiven.push_back(message);
    reportOnStandardError(message);
}

void setNormalEndHandler(ExitHandler handler) { state().normalEndHandler = handler; }

void reportOnStandardError(const std::string& line) {
    State& s = state();
    const std::string text = (s.programName.empty() ? std::string("solvarin") : s.programName) + ": " + line + "\n";
    if (s.warningsHeld) {
        s.warningsWaiting.push_back(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

ExitHandler exitHandler() { return state().exitHandler; }
void setExitHandler(ExitHandler handler) { state().exitHandler = handler; }

namespace {

// Closes a file of the test interface; a failure adds to the report.
void closeOutput(OutputFile& file, std::string& report) {
    if (file.fd < 0) return;
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && report.empty())
        report = std::string("cannot write ") + file.what + " " + file.path + ": " + std::strerror(errno);
}

// The exit chain: each handler is taken out before it runs and may put
// back its predecessor.  A bound guards against a handler that keeps
// re-installing itself.
void runExitChain() {
    State& s = state();
    for (int guard = 0; s.exitHandler && guard < 64; ++guard) {
        ExitHandler h = s.exitHandler;
        s.exitHandler = nullptr;
        h();
    }
}

// Standard output and error: a reader that has gone away loses the text,
// and the status stays what the run has made it.
void writeStandard(std::FILE* stream, const std::string& text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The screen given back: the warnings that waited for it.
void giveScreenBack() {
    State& s = state();
    if (s.backend) s.backend->leaveScreen();
    s.warningsHeld = false;
    for (const std::string& line : s.warningsWaiting) writeStandard(stderr, line);
    s.warningsWaiting.clear();
}

}  // namespace

void finishRun(int status, bool screenOnStandardError) {
    State& s = state();
    if (status == 0 && s.normalEndHandler) {
        const ExitHandler h = s.normalEndHandler;
        s.normalEndHandler = nullptr;
        h();
    }
    std::string lost;
    closeOutput(s.trace, lost);
    closeOutput(s.soundLog, lost);
    runExitChain();
    // The terminal gets its own screen back before anything is printed.
    giveScreenBack();
    for (const std::string& temp : s.pendingTempFiles) ::unlink(temp.c_str());
    s.pendingTempFiles.clear();
    if (!lost.empty()) {
        // A run whose outputs are incomplete has not succeeded.
        std::fprintf(stderr, "%s: run-time failure: %s\n", s.programName.c_str(), lost.c_str());
        writeLine(lost);
        if (status == 0) status = runtimeFailureStatus;
    }
    std::fflush(stderr);
    const std::string text = nonBlankScreenRows();
    std::string report;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        report += s.programName + ": " + text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    // Without a screen, what would have stayed visible is a message on
    // standard error, with the program's name like every other.
    if (s.presentation == Presentation::none) {
        writeStandard(stderr, report);
    } else {
        writeStandard(stdout, text);
        if (screenOnStandardError) writeStandard(stderr, report);
    }
    if (s.backend) {
        s.backend->toneStop();
        s.backend.reset();
    }
    std::exit(status);
}

// The ends with a status of their own (the hardware messages, "Invalid Map
// Number") show their messages on standard error as well, so that they are
// seen when standard output goes nowhere.
void endProgram(int status) { finishRun(status, status != 0); }

void runtimeFailure(int status, const std::string& report) {
    State& s = state();
    // The exit chain runs first (the abnormal-end lines), then the report.
    runExitChain();
    giveScreenBack();
    std::fprintf(stderr, "%s: run-time failure: %s\n", s.programName.c_str(), report.c_str());
    // Without a screen the text screen goes to stderr too: once is enough.
    if (s.presentation != Presentation::none) writeLine(report);
    finishRun(status, false);
}

void endNormally() {
    setVideoMode(3);
    clearScreen();
    state().exitHandler = nullptr;
    finishRun(0, false);
}

}  // namespace platform
