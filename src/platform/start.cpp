// Start-up: the SOLVARIN_* settings read, the command line kept and the
// presentation the program offers started.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "base/datetime.h"
#include "base/quote.h"
#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

Backend& backend() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<Backend>();
    return *s.backend;
}

std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

namespace {

// "YYYY-MM-DD hh:mm:ss" to seconds of a virtual local clock (days counted
// in the proleptic civil calendar, so the weekday and month lengths hold).
bool parseClock(const std::string& text, std::int64_t& seconds) {
    const std::optional<base::DateTime> t = base::parseDateTime(text);
    if (!t) return false;
    using namespace std::chrono;
    const year_month_day ymd{year{t->year}, month{static_cast<unsigned>(t->month)},
                             day{static_cast<unsigned>(t->day)}};
    const std::int64_t days = sys_days{ymd}.time_since_epoch().count();
    seconds = days * 86400 + t->hour * 3600 + t->minute * 60 + t->second;
    return true;
}

void applyHardwareList(const std::string& list) {
    State& s = state();
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (item.empty()) continue;
        if (item == "no-fpu") s.hw.fpu = false;
        else if (item == "no-ega") { s.hw.ega = false; s.hw.crtPort = 0x3D4; }
        else if (item == "mda") { s.hw.ega = false; s.hw.crtPort = 0x3B4; }
        else if (item == "ega-mono") s.hw.egaMono = true;
        else if (item == "ega-inactive") s.hw.egaInactive = true;
        else if (item == "ega-64k") s.hw.memoryCode = 0;
        else if (item == "ega-128k") s.hw.memoryCode = 1;
        else if (item == "ega-192k") s.hw.memoryCode = 2;
        else if (item == "ega-256k") s.hw.memoryCode = 3;
        else {
            std::fprintf(stderr, "solvarin: SOLVARIN_HARDWARE: unknown item %s\n", base::quote(item).c_str());
            std::exit(1);
        }
    }
}

// Pass rates the pacing can keep (passes a second); 0 is unpaced.
constexpr double minPassRate = 1e-6;
constexpr double maxPassRate = 1e6;

// SOLVARIN_CLOCK: when set, the clock is virtual and starts at that time.
void readClockSetting() {
    State& s = state();
    const std::string clock = envText("SOLVARIN_CLOCK");
    if (clock.empty()) return;
    if (!parseClock(clock, s.virtualSeconds)) {
        std::fprintf(stderr, "solvarin: SOLVARIN_CLOCK must read \"YYYY-MM-DD hh:mm:ss\" (got %s)\n",
                     base::quote(clock).c_str());
        std::exit(1);
    }
    s.virtualClock = true;
    s.virtualMs = 0;
}

// SOLVARIN_VIDEO, checked.  Unset: a window, or the terminal where no
// display answers.
std::string readVideoSetting() {
    const std::string videoMode = envText("SOLVARIN_VIDEO");
    if (videoMode.empty() || videoMode == "window" || videoMode == "terminal" || videoMode == "headless")
        return videoMode;
    std::fprintf(stderr, "solvarin: SOLVARIN_VIDEO must be \"window\", \"terminal\" or \"headless\" (got %s)\n",
                 base::quote(videoMode).c_str());
    std::exit(1);
}

// SOLVARIN_PASS_RATE in passes a second, or the fallback when unset.
double readPassRate(double fallback) {
    const std::string rate = envText("SOLVARIN_PASS_RATE");
    if (rate.empty()) return fallback;
    char* end = nullptr;
    const double r = std::strtod(rate.c_str(), &end);
    // Below the lower bound the period of a pass (1000 / N milliseconds) is
    // longer than one wait can hold; at the upper bound a millisecond of
    // the clock still comes every thousand passes.
    if (end == rate.c_str() || *end != '\0' || !(r >= 0) || (r > 0 && r < minPassRate) || r > maxPassRate) {
        std::fprintf(stderr,
                     "solvarin: SOLVARIN_PASS_RATE must be 0 (as fast as the machine goes) or from 0.000001 "
                     "to 1000000 passes a second (got %s)\n",
                     base::quote(rate).c_str());
        std::exit(1);
    }
    return r;
}

// SOLVARIN_KEYS: a headless run always plays a script, empty when unset.
void readKeyScript() {
    State& s = state();
    const char* keys = std::getenv("SOLVARIN_KEYS");
    if (!keys && !s.headless) return;
    s.scripted = true;
    std::string error;
    if (!parseKeyScript(keys ? keys : "", s.script, error)) {
        std::fprintf(stderr, "solvarin: SOLVARIN_KEYS: %s\n", error.c_str());
        std::exit(3);
    }
}

// Opens the file the variable names, if it names one; what names the file
// in every message about it.
void openLog(OutputFile& file, const char* variable, const char* what) {
    file.what = what;
    const std::string path = envText(variable);
    if (path.empty()) return;
    file.fd = openOutputFile(path);
    if (file.fd < 0) {
        std::fprintf(stderr, "solvarin: cannot write %s %s: %s\n", what, path.c_str(), std::strerror(errno));
        std::exit(1);
    }
    file.path = path;
}

std::unique_ptr<Backend> startHeadless(const Presentations& offered) {
    return offered.headless ? offered.headless() : std::make_unique<Backend>();
}

std::unique_ptr<Backend> startWindow(const Presentations& offered, std::string& whyNot) {
    if (offered.window) return offered.window(whyNot);
    whyNot = "this program has no window";
    return nullptr;
}

std::unique_ptr<Backend> startTerminal(const Presentations& offered, std::string& whyNot) {
    if (offered.terminal) return offered.terminal(whyNot);
    whyNot = "this program has no terminal presentation";
    return nullptr;
}

// The backend the video setting asks for; ends the program with a plain
// message when none can start.
std::unique_ptr<Backend> startBackend(const Presentations& offered, const std::string& videoMode) {
    if (videoMode == "headless") return startHeadless(offered);
    std::string whyNot;
    if (videoMode == "terminal") {
        std::unique_ptr<Backend> terminal = startTerminal(offered, whyNot);
        state().warningsHeld = terminal != nullptr;
        if (terminal) return terminal;
        std::fprintf(stderr, "solvarin: cannot run in the terminal (%s).\n", whyNot.c_str());
        std::exit(1);
    }
    std::unique_ptr<Backend> window = startWindow(offered, whyNot);
    if (window) return window;
    if (videoMode.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        std::string whyNotTerminal;
        std::fprintf(stderr, "solvarin: cannot open a window (%s): the clock runs in this terminal.\n",
                     whyNot.c_str());
        std::unique_ptr<Backend> terminal = startTerminal(offered, whyNotTerminal);
        state().warningsHeld = terminal != nullptr;
        if (terminal) return terminal;
        whyNot += "; nor in the terminal: " + whyNotTerminal;
    }
    std::fprintf(stderr,
                 "solvarin: cannot open a window (%s).\n"
                 "Run it on a graphical desktop, or set SOLVARIN_VIDEO=headless to run without a window.\n",
                 whyNot.c_str());
    std::exit(1);
}

}  // namespace

void readDataSettings() { state().dataDir = envText("SOLVARIN_DIR"); }

void initialise(int argc, char** argv, const Presentations& offered, Presentation presentation) {
    installSignalHandlers();
    State& s = state();
    s.presentation = presentation;
    s.snapshotPictures = offered.snapshotPictures;
    readDataSettings();
    s.shotDir = envText("SOLVARIN_SHOTS");
    if (presentation == Presentation::screen) applyHardwareList(envText("SOLVARIN_HARDWARE"));
    readClockSetting();

    if (presentation == Presentation::none) {
        // No screen: unpaced, no key script, nothing shown.
        if (argc > 0 && argv[0]) s.programName = std::filesystem::path(argv[0]).filename().string();
        s.headless = true;
        s.scripted = false;
        s.passRate = 0.0;
        s.backend = startHeadless(offered);
        s.startMs = std::chrono::steady_clock::now();
        return;
    }

    const std::string videoMode = readVideoSetting();
    if (videoMode == "headless") s.headless = true;
    s.passRate = readPassRate(s.headless ? 0.0 : 10.0);
    readKeyScript();
    openLog(s.trace, "SOLVARIN_TRACE", "the trace file");
    openLog(s.soundLog, "SOLVARIN_SOUND_LOG", "the sound log");
    s.backend = startBackend(offered, videoMode);
    runSetClockAtPace();
    if (s.backend->holdsTerminal()) installStopHandlers();
    s.startMs = std::chrono::steady_clock::now();
}

void requestWindowPlacement(const WindowPlacement& placement) { state().windowRequest = placement; }

std::optional<WindowPlacement> requestedWindowPlacement() { return state().windowRequest; }

std::optional<WindowPlacement> windowPlacement() { return backend().placement(); }

}  // namespace platform
