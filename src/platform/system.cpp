// Start-up, command line, clock, program end, hardware queries and files.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <csignal>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/state.h"

namespace platform {

Backend& backend() {
    State& s = state();
    if (!s.backend) s.backend = makeHeadlessBackend();
    return *s.backend;
}

namespace {

// The value of an environment variable, empty when unset.
std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "YYYY-MM-DD hh:mm:ss" to seconds of a virtual local clock (days counted
// in the proleptic civil calendar, so the weekday and month lengths hold).
bool parseClock(const std::string& text, std::int64_t& seconds) {
    int y, mo, d, h, mi, se;
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return false;
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || se < 0 || se > 59)
        return false;
    using namespace std::chrono;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return false;
    std::int64_t days = sys_days{ymd}.time_since_epoch().count();
    seconds = days * 86400 + h * 3600 + mi * 60 + se;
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
            std::fprintf(stderr, "solvarin: SOLVARIN_HARDWARE: unknown item \"%s\"\n", echoed(item).c_str());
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
        std::fprintf(stderr, "solvarin: SOLVARIN_CLOCK must read \"YYYY-MM-DD hh:mm:ss\" (got \"%s\")\n",
                     echoed(clock).c_str());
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
    std::fprintf(stderr, "solvarin: SOLVARIN_VIDEO must be \"window\", \"terminal\" or \"headless\" (got \"%s\")\n",
                 echoed(videoMode).c_str());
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
                     "to 1000000 passes a second (got \"%s\")\n",
                     echoed(rate).c_str());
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

// The backend the video setting asks for; ends the program with a plain
// message when none can start.
std::unique_ptr<Backend> startBackend(const std::string& videoMode) {
    if (videoMode == "headless") return makeHeadlessBackend();
    std::string whyNot;
    if (videoMode == "terminal") {
        std::unique_ptr<Backend> terminal = makeTerminalBackend(whyNot);
        if (terminal) return terminal;
        std::fprintf(stderr, "solvarin: cannot run in the terminal (%s).\n", whyNot.c_str());
        std::exit(1);
    }
    std::unique_ptr<Backend> window = makeWindowBackend(whyNot);
    if (window) return window;
    if (videoMode.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        std::string whyNotTerminal;
        std::fprintf(stderr, "solvarin: cannot open a window (%s): the clock runs in this terminal.\n",
                     whyNot.c_str());
        std::unique_ptr<Backend> terminal = makeTerminalBackend(whyNotTerminal);
        if (terminal) return terminal;
        whyNot += "; nor in the terminal: " + whyNotTerminal;
    }
    std::fprintf(stderr,
                 "solvarin: cannot open a window (%s).\n"
                 "Run it on a graphical desktop, or set SOLVARIN_VIDEO=headless to run without a window.\n",
                 whyNot.c_str());
    std::exit(1);
}

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void noteSignal(int sig) { pendingSignal = sig; }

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

const char* signalName(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace

// A signal is acted on where the program next waits or looks for a key, so
// nothing is cut off half-way through drawing: it ends like any other end
// but the normal one, through the exit chain, with status 128 + signal.
void checkSignals() {
    const int sig = pendingSignal;
    if (sig == 0) return;
    pendingSignal = 0;
    runtimeFailure(128 + sig, std::string("ended by signal ") + signalName(sig) + " (" + std::to_string(sig) + ")");
}

void initialise(int argc, char** argv, Presentation presentation) {
    installSignalHandlers();
    State& s = state();
    s.args.clear();
    for (int i = 1; i < argc; ++i) s.args.emplace_back(argv[i]);
    s.presentation = presentation;
    s.dataDir = envText("SOLVARIN_DIR");
    s.shotDir = envText("SOLVARIN_SHOTS");
    if (presentation == Presentation::screen) applyHardwareList(envText("SOLVARIN_HARDWARE"));
    readClockSetting();

    if (presentation == Presentation::none) {
        // No screen: unpaced, no key script, nothing shown.
        if (argc > 0 && argv[0]) s.programName = std::filesystem::path(argv[0]).filename().string();
        s.headless = true;
        s.scripted = false;
        s.passRate = 0.0;
        s.backend = makeHeadlessBackend();
        s.startMs = std::chrono::steady_clock::now();
        return;
    }

    const std::string videoMode = readVideoSetting();
    if (videoMode == "headless") s.headless = true;
    s.passRate = readPassRate(s.headless ? 0.0 : 10.0);
    readKeyScript();
    openLog(s.trace, "SOLVARIN_TRACE", "the trace file");
    openLog(s.soundLog, "SOLVARIN_SOUND_LOG", "the sound log");
    s.backend = startBackend(videoMode);
    s.startMs = std::chrono::steady_clock::now();
}

int paramCount() { return static_cast<int>(state().args.size()); }

std::string paramStr(int index) {
    const auto& a = state().args;
    if (index < 1 || index > static_cast<int>(a.size())) return {};
    return a[static_cast<std::size_t>(index - 1)];
}

// ---------------------------------------------------------------- clock

void holdClock(const ClockReading& reading) {
    State& s = state();
    s.heldReading = reading;
    s.clockHeld = true;
}

ClockReading readClock() {
    State& s = state();
    if (s.clockHeld) return s.heldReading;
    std::int64_t secs;
    int hundredths;
    if (s.virtualClock) {
        secs = s.virtualSeconds + s.virtualMs / 1000;
        hundredths = static_cast<int>((s.virtualMs % 1000) / 10);
    } else {
        // Universal time from the system clock, in whole milliseconds.
        using namespace std::chrono;
        const std::int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const std::int64_t msOfSecond = ((ms % 1000) + 1000) % 1000;
        secs = (ms - msOfSecond) / 1000 - s.clockZoneSeconds;
        hundredths = static_cast<int>(msOfSecond / 10);
    }
    using namespace std::chrono;
    ClockReading r;
    std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    std::int64_t rest = secs - days * 86400;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    r.year = static_cast<int>(ymd.year());
    r.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    r.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    r.dayOfWeek = static_cast<int>(weekday{sys_days{std::chrono::days{days}}}.c_encoding());
    r.hour = static_cast<int>(rest / 3600);
    r.minute = static_cast<int>(rest / 60 % 60);
    r.second = static_cast<int>(rest % 60);
    r.hundredths = hundredths;
    return r;
}

void setClockZone(int zoneHours) { state().clockZoneSeconds = std::int64_t{zoneHours} * 3600; }

void advanceVirtualClock(std::int64_t ms) {
    State& s = state();
    if (ms > 0) s.virtualMs += ms;
}

void delayMs(int ms) {
    checkSignals();
    if (ms <= 0) return;
    State& s = state();
    if (s.virtualClock) {
        advanceVirtualClock(ms);
        // Keep a window responsive while time passes on the virtual clock.
        backend().pumpEvents(s.typed, 0);
        return;
    }
    if (s.headless) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        checkSignals();
        return;
    }
    // In a window: wait on events so the window stays live.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        backend().pumpEvents(s.typed, static_cast<int>(left));
        checkSignals();
    }
}

std::int64_t steadyMs() {
    State& s = state();
    if (s.virtualClock) return s.virtualMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.startMs).count();
}

// ---------------------------------------------------------------- program end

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

}  // namespace

void finishRun(int status, bool screenOnStandardError) {
    State& s = state();
    std::string lost;
    closeOutput(s.trace, lost);
    closeOutput(s.soundLog, lost);
    runExitChain();
    // The terminal gets its own screen back before anything is printed.
    if (s.backend) s.backend->leaveScreen();
    if (!s.pendingTempFile.empty()) {
        ::unlink(s.pendingTempFile.c_str());
        s.pendingTempFile.clear();
    }
    if (!lost.empty()) {
        // A run whose outputs are incomplete has not succeeded.
        std::fprintf(stderr, "%s: run-time failure: %s\n", s.programName.c_str(), lost.c_str());
        writeLine(lost);
        if (status == 0) status = runtimeFailureStatus;
    }
    std::fflush(stderr);
    // Without a screen, what would have stayed visible is a message: stderr.
    std::FILE* screenOut = s.presentation == Presentation::none ? stderr : stdout;
    const std::string text = nonBlankScreenRows();
    writeStandard(screenOut, text);
    if (screenOnStandardError && screenOut != stderr && !text.empty()) {
        std::string report;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            report += s.programName + ": " + text.substr(at, end - at) + "\n";
            at = end + 1;
        }
        writeStandard(stderr, report);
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
    if (s.backend) s.backend->leaveScreen();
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

// ---------------------------------------------------------------- hardware

std::uint16_t probeCoprocessor() {
    // The status word starts as FFFF; a coprocessor that answers stores a
    // status with a zero low byte.
    return state().hw.fpu ? 0x0300 : 0xFFFF;
}

std::uint8_t videoRomByte(std::uint16_t off) {
    if (!state().hw.ega) return 0xFF;
    switch (off) {
        case 0x1E: return 0x49;
        case 0x1F: return 0x42;
        case 0x20: return 0x4D;
        default: return 0;
    }
}

std::uint8_t biosDataByte(std::uint16_t off) {
    const auto& hw = state().hw;
    if (off == 0x87 && hw.ega) {
        std::uint8_t v = 0;
        if (hw.egaMono) v |= 0x02;
        if (hw.egaInactive) v |= 0x08;
        v = static_cast<std::uint8_t>(v | ((hw.memoryCode & 3) << 5));
        return v;
    }
    return 0;
}

std::uint16_t biosDataWord(std::uint16_t off) {
    const auto& hw = state().hw;
    if (off == 0x63) return hw.ega ? (hw.egaMono ? 0x3B4 : 0x3D4) : hw.crtPort;
    return 0;
}

bool numericSupportMissing() { return !state().hw.fpu; }

// ---------------------------------------------------------------- files

namespace {

namespace fs = std::filesystem;

// Adds dir (when absolute and not yet listed) to the places.
void addPlace(std::vector<std::string>& places, const fs::path& dir) {
    if (dir.empty() || !dir.is_absolute()) return;
    const std::string text = dir.lexically_normal().string();
    for (const std::string& p : places)
        if (p == text) return;
    places.push_back(text);
}

std::string lowerAscii(std::string t) {
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

}  // namespace

std::vector<std::string> installedDataDirectories() {
    std::vector<std::string> places;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) addPlace(places, program.parent_path() / SOLVARIN_DATA_FROM_PROGRAM);
    std::string dataDirs = envText("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    std::stringstream entries(dataDirs);
    for (std::string entry; std::getline(entries, entry, ':');)
        if (!entry.empty()) addPlace(places, fs::path(entry) / "solvarin");
    return places;
}

std::vector<std::string> dataDirectories() {
    const std::string& dir = state().dataDir;
    if (!dir.empty()) return {dir};
    std::vector<std::string> places{"."};
    const std::string configHome = envText("XDG_CONFIG_HOME");
    const std::string home = envText("HOME");
    if (!configHome.empty() && fs::path(configHome).is_absolute())
        addPlace(places, fs::path(configHome) / "solvarin");
    else if (!home.empty())
        addPlace(places, fs::path(home) / ".config" / "solvarin");
    for (const std::string& p : installedDataDirectories()) addPlace(places, p);
    return places;
}

DataFileLookup findDataFile(const std::string& name) {
    DataFileLookup r;
    const std::vector<std::string> places = dataDirectories();
    const auto pathIn = [](const std::string& place, const std::string& file) {
        return place == "." ? file : (fs::path(place) / file).string();
    };
    const std::string want = lowerAscii(name);
    for (const std::string& place : places) {
        std::error_code ec;
        r.looked.push_back(place == "." ? fs::current_path(ec).string() : place);
        if (ec) r.looked.back() = "the current directory";
        if (fs::exists(fs::path(place) / name, ec)) {
            r.found = true;
            r.path = pathIn(place, name);
            return r;
        }
        std::vector<std::string> variants;
        for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string have = it->path().filename().string();
            if (lowerAscii(have) == want) variants.push_back(have);
        }
        if (variants.size() == 1) {
            r.found = true;
            r.path = pathIn(place, variants[0]);
            return r;
        }
        if (variants.size() > 1) {
            std::sort(variants.begin(), variants.end());
            r.path = pathIn(place, name);
            r.error = "in " + r.looked.back() + " ";
            for (std::size_t k = 0; k < variants.size(); ++k)
                r.error += (k == 0 ? "" : k + 1 == variants.size() ? " and " : ", ") + variants[k];
            r.error += " differ only in case and none is " + name + "; rename or remove all but one";
            return r;
        }
    }
    r.path = pathIn(places.front(), name);
    return r;
}

std::string dataFilePath(const std::string& name) {
    DataFileLookup r = findDataFile(name);
    if (!r.error.empty()) runtimeFailure(runtimeFailureStatus, name + ": " + r.error);
    return r.path;
}

FileResult readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileResult r;
    r.path = path;
    // Opened without waiting: a named pipe would otherwise block in open
    // until a writer came.  Only regular files are read; a pipe or a device
    // counts as a file that cannot be opened.
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        r.error = std::string("cannot open: ") + std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = std::string("cannot open: ") + std::strerror(errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = std::string("cannot open: ") + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        ::close(fd);
        return r;
    }
    r.opened = true;
    auto tooLarge = [&] {
        r.error = "file too large (more than " + std::to_string(maxBytes) + " bytes)";
        r.bytes.clear();
        ::close(fd);
        return r;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = std::string("read error: ") + std::strerror(errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
        r.bytes.insert(r.bytes.end(), buf, buf + n);
    }
    ::close(fd);
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------- outputs

int openOutputFile(const std::string& path) {
    int fd = -1;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // Once open, writes wait for a slow reader as usual (a signal still
    // ends the wait).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno != EINTR) return false;
            checkSignals();  // a termination signal ends the run here
            continue;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void writeOutput(OutputFile& file, std::string_view text) {
    if (file.fd < 0) return;
    if (writeAll(file.fd, text.data(), text.size())) return;
    const std::string report = std::string("cannot write ") + file.what + " " + file.path + ": " + std::strerror(errno);
    ::close(file.fd);
    file.fd = -1;
    runtimeFailure(runtimeFailureStatus, report);
}

std::string echoed(std::string_view text) {
    constexpr std::size_t shown = 40;
    if (text.size() <= shown) return std::string(text);
    return std::string(text.substr(0, shown)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace platform
