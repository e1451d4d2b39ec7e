// Program end: the exit-handler chain, the end with a status, run-time
// failures and the termination signals.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

namespace {

// What the handlers note, each in a flag of its own, acted on by
// checkSignals.  Every handler also writes a byte down the wake-up pipe, so
// a wait that polls its read end ends at once, whenever the signal comes.
volatile std::sig_atomic_t endingSignal = 0;   // the first ending signal
volatile std::sig_atomic_t stopAsked = 0;      // SIGTSTP
volatile std::sig_atomic_t continued = 0;      // SIGCONT
int wakePipe[2] = {-1, -1};
bool endedBySignal = false;                   // the end under way is a signal's

// A failure's end held while a window shows its message (its status, to
// end with when the window is closed meanwhile or a signal comes).
struct HeldEnd {
    bool held = false;
    int status = 0;
};
HeldEnd heldEnd;

// How long a window shows the text screen of a failure, unless a key
// comes first.
constexpr std::int64_t failureShownMs = 30000;

void wake() {
    if (wakePipe[1] < 0) return;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);  // a full pipe wakes already
    errno = saved;
}

extern "C" void noteEndingSignal(int sig) {
    if (endingSignal == 0) endingSignal = sig;
    wake();
}
extern "C" void noteStop(int) {
    stopAsked = 1;
    wake();
}
extern "C" void noteContinue(int) {
    continued = 1;
    wake();
}

// The signals whose default action ends the program and that come from
// outside it (a user, a job control shell, a timer, a resource limit).
// Each ends the program as the interrupt does: through the exit chain, the
// terminal given back, status 128 + its number.  The faults a program
// raises in itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS,
// SIGABRT) cannot wait for a look and keep their default (the terminal
// gives itself back on them).  SIGPIPE is ignored: a write to a reader that
// has gone fails with EPIPE, and the writer reports it.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                                 SIGPROF, SIGPOLL, SIGPWR,  SIGSTKFLT, SIGXCPU, SIGXFSZ};

const char* signalName(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGQUIT: return "SIGQUIT";
        case SIGUSR1: return "SIGUSR1";
        case SIGUSR2: return "SIGUSR2";
        case SIGALRM: return "SIGALRM";
        case SIGVTALRM: return "SIGVTALRM";
        case SIGPROF: return "SIGPROF";
        case SIGPOLL: return "SIGPOLL";
        case SIGPWR: return "SIGPWR";
        case SIGSTKFLT: return "SIGSTKFLT";
        case SIGXCPU: return "SIGXCPU";
        case SIGXFSZ: return "SIGXFSZ";
        default: break;
    }
    if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "a real-time signal";
    return "a signal";
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns at once
    sigaction(sig, &sa, nullptr);
}

// The program stops: the presentation gives the terminal back, the stop
// signal's default stops the process, and once continued the presentation
// takes the terminal again and draws everything anew.  The stop goes to the
// whole process group, as the terminal's suspend key would outside raw
// mode: a script or "sh -c" that runs the clock stops with it, so the
// job-control shell sees its job stopped and takes the terminal back.
// Stopping the clock alone would leave its wrapper waiting and the shell
// waiting for the wrapper, the terminal in nobody's hands.
void stopHere() {
    State& s = state();
    if (s.backend) s.backend->suspendScreen();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Unblocked and at its default, the signal stops this process before
    // kill returns; it goes on here once SIGCONT comes.
    if (::kill(0, SIGTSTP) != 0) ::raise(SIGTSTP);
    handle(SIGTSTP, noteStop);
    continued = 0;
    if (s.backend) s.backend->resumeScreen();
}

}  // namespace

void installSignalHandlers() {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    for (int sig : endingSignals) handle(sig, noteEndingSignal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handle(sig, noteEndingSignal);
    // A reader that goes away (a closed pipe as standard output, a trace
    // FIFO whose reader quits) makes the write fail with EPIPE, which the
    // writer reports, instead of killing the program unseen.
    std::signal(SIGPIPE, SIG_IGN);
}

void installStopHandlers() {
    handle(SIGTSTP, noteStop);
    handle(SIGCONT, noteContinue);
}

int signalWakeFd() { return wakePipe[0]; }

void clearSignalWake() {
    char drain[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
    }
}

bool sleepUnlessSignalled(int ms) {
    if (ms <= 0) return false;
    pollfd p{wakePipe[0], POLLIN, 0};
    const int ready = ::poll(&p, wakePipe[0] >= 0 ? 1 : 0, ms);
    if (ready > 0) clearSignalWake();
    return ready != 0;
}

// An ending signal is acted on where the program next waits or looks for a
// key, so nothing is cut off half-way through drawing: it ends like any
// other end but the normal one, through the exit chain, with status 128 +
// signal.  A stop and a continue are acted on there too.
void checkSignals() {
    if ((endingSignal | stopAsked | continued) == 0) return;
    if (stopAsked) {
        stopAsked = 0;
        stopHere();
    }
    if (continued) {
        // Continued after a stop the program did not make its own (SIGSTOP
        // from outside): the terminal may have been changed meanwhile.
        continued = 0;
        if (State& s = state(); s.backend) s.backend->resumeScreen();
    }
    const int sig = endingSignal;
    if (sig == 0) return;
    endingSignal = 0;
    endedBySignal = true;
    runtimeFailure(128 + sig, std::string("ended by signal ") + signalName(sig) + " (" + std::to_string(sig) + ")");
}

void warn(const std::string& message) {
    State& s = state();
    for (const std::string& given : s.warningsGiven)
        if (given == message) return;
    s.warningsGiven.push_back(message);
    reportOnStandardError(message);
}

void setNormalEndHandler(NormalEndHandler handler) { state().normalEndHandler = std::move(handler); }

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

// The end of a run whose failure a window shows: the window closed or a
// signal came while it waited, and the program ends as the failure ends it.
[[noreturn]] void endHeldEnd() {
    State& s = state();
    heldEnd.held = false;
    if (s.backend) {
        s.backend->toneStop();
        s.backend.reset();
    }
    std::exit(heldEnd.status);
}

// A failure ends the program in a window: its text screen (the abnormal-end
// lines and the report, "Invalid Map Number", the hardware messages) stays
// in the window until a key or 30 s, as standard error, where the lines
// went too, is seen by nobody when the clock was started from the desktop.
// Only a window has a placement; a signal's end does not wait.
void showFailureInWindow(int status) {
    State& s = state();
    if (status == 0 || endedBySignal || !s.backend || !s.backend->placement()) return;
    heldEnd = {true, status};
    runSetClockAtPace();  // a virtual clock would let the 30 s pass at once
    gotoXY(20, textRows);
    writeText("Press any key to continue");
    s.backend->present();
    discardKeys();
    waitForKey(failureShownMs);
    heldEnd.held = false;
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
    if (heldEnd.held) endHeldEnd();
    State& s = state();
    if (status == 0 && s.normalEndHandler) {
        const NormalEndHandler h = std::move(s.normalEndHandler);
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
    showFailureInWindow(status);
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
    if (heldEnd.held) endHeldEnd();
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
