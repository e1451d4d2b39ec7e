// Start-up, command line, clock, program end, hardware queries and files.

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <csignal>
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

std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string(fallback);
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
            std::fprintf(stderr, "solvarin: SOLVARIN_HARDWARE: unknown item \"%s\"\n", item.c_str());
            std::exit(1);
        }
    }
}

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void noteSignal(int sig) { pendingSignal = sig; }

void installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns at once
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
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

void initialise(int argc, char** argv) {
    installSignalHandlers();
    State& s = state();
    s.args.clear();
    for (int i = 1; i < argc; ++i) s.args.emplace_back(argv[i]);

    s.dataDir = envOr("SOLVARIN_DIR", "");
    s.shotDir = envOr("SOLVARIN_SHOTS", "");

    applyHardwareList(envOr("SOLVARIN_HARDWARE", ""));

    const std::string clock = envOr("SOLVARIN_CLOCK", "");
    if (!clock.empty()) {
        if (!parseClock(clock, s.virtualSeconds)) {
            std::fprintf(stderr,
                         "solvarin: SOLVARIN_CLOCK must read \"YYYY-MM-DD hh:mm:ss\" (got \"%s\")\n",
                         clock.c_str());
            std::exit(1);
        }
        s.virtualClock = true;
        s.virtualMs = 0;
    }

    const std::string rate = envOr("SOLVARIN_PASS_RATE", "");
    // Unset: a window, or the terminal where no display answers.
    const std::string videoMode = envOr("SOLVARIN_VIDEO", "");
    if (videoMode == "headless") {
        s.headless = true;
    } else if (videoMode != "window" && videoMode != "terminal" && !videoMode.empty()) {
        std::fprintf(stderr,
                     "solvarin: SOLVARIN_VIDEO must be \"window\", \"terminal\" or \"headless\" (got \"%s\")\n",
                     videoMode.c_str());
        std::exit(1);
    }
    s.passRate = s.headless ? 0.0 : 10.0;
    if (!rate.empty()) {
        char* end = nullptr;
        double r = std::strtod(rate.c_str(), &end);
        if (end == rate.c_str() || *end != '\0' || !(r >= 0) || r > 1e6) {
            std::fprintf(stderr, "solvarin: SOLVARIN_PASS_RATE must be a number of passes per second, 0 or more\n");
            std::exit(1);
        }
        s.passRate = r;
    }

    const char* keys = std::getenv("SOLVARIN_KEYS");
    if (keys || s.headless) {
        s.scripted = true;
        std::string error;
        if (!parseKeyScript(keys ? keys : "", s.script, error)) {
            std::fprintf(stderr, "solvarin: SOLVARIN_KEYS: %s\n", error.c_str());
            std::exit(3);
        }
    }

    const std::string trace = envOr("SOLVARIN_TRACE", "");
    if (!trace.empty()) {
        s.trace = std::fopen(trace.c_str(), "w");
        if (!s.trace) {
            std::fprintf(stderr, "solvarin: cannot write the trace file %s\n", trace.c_str());
            std::exit(1);
        }
    }
    const std::string soundLog = envOr("SOLVARIN_SOUND_LOG", "");
    if (!soundLog.empty()) {
        s.soundLog = std::fopen(soundLog.c_str(), "w");
        if (!s.soundLog) {
            std::fprintf(stderr, "solvarin: cannot write the sound log %s\n", soundLog.c_str());
            std::exit(1);
        }
    }

    if (s.headless) {
        s.backend = makeHeadlessBackend();
    } else if (videoMode == "terminal") {
        std::string whyNot;
        s.backend = makeTerminalBackend(whyNot);
        if (!s.backend) {
            std::fprintf(stderr, "solvarin: cannot run in the terminal (%s).\n", whyNot.c_str());
            std::exit(1);
        }
    } else {
        std::string whyNot;
        s.backend = makeWindowBackend(whyNot);
        if (!s.backend && videoMode.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
            std::string whyNotTerminal;
            std::fprintf(stderr, "solvarin: cannot open a window (%s): the clock runs in this terminal.\n",
                         whyNot.c_str());
            s.backend = makeTerminalBackend(whyNotTerminal);
            if (!s.backend) whyNot += "; nor in the terminal: " + whyNotTerminal;
        }
        if (!s.backend) {
            std::fprintf(stderr,
                         "solvarin: cannot open a window (%s).\n"
                         "Run it on a graphical desktop, or set SOLVARIN_VIDEO=headless to run without a window.\n",
                         whyNot.c_str());
            std::exit(1);
        }
    }
    s.startMs = std::chrono::steady_clock::now();
}

int paramCount() { return static_cast<int>(state().args.size()); }

std::string paramStr(int index) {
    const auto& a = state().args;
    if (index < 1 || index > static_cast<int>(a.size())) return {};
    return a[static_cast<std::size_t>(index - 1)];
}

bool headless() { return state().headless; }

// ---------------------------------------------------------------- clock

ClockReading readClock() {
    State& s = state();
    ClockReading r;
    std::int64_t secs;
    int hundredths;
    if (s.virtualClock) {
        secs = s.virtualSeconds + s.virtualMs / 1000;
        hundredths = static_cast<int>((s.virtualMs % 1000) / 10);
    } else {
        using namespace std::chrono;
        auto now = system_clock::now();
        std::time_t tt = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&tt, &local);
        r.year = local.tm_year + 1900;
        r.month = local.tm_mon + 1;
        r.day = local.tm_mday;
        r.dayOfWeek = local.tm_wday;
        r.hour = local.tm_hour;
        r.minute = local.tm_min;
        r.second = local.tm_sec > 59 ? 59 : local.tm_sec;
        auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        r.hundredths = static_cast<int>(ms / 10);
        return r;
    }
    using namespace std::chrono;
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
[[noreturn]] void finish(int status) {
    State& s = state();
    // The exit chain: each handler is taken out before it runs and may put
    // back its predecessor.  A bound guards against a handler that keeps
    // re-installing itself.
    for (int guard = 0; s.exitHandler && guard < 64; ++guard) {
        ExitHandler h = s.exitHandler;
        s.exitHandler = nullptr;
        h();
    }
    if (s.backend) s.backend->leaveScreen();
    std::fflush(stderr);
    const std::string text = nonBlankScreenRows();
    if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
    if (s.trace) { std::fclose(s.trace); s.trace = nullptr; }
    if (s.soundLog) { std::fclose(s.soundLog); s.soundLog = nullptr; }
    if (s.backend) {
        s.backend->toneStop();
        s.backend.reset();
    }
    std::exit(status);
}
}  // namespace

void endProgram(int status) { finish(status); }

void runtimeFailure(int status, const std::string& report) {
    State& s = state();
    s.failureReport = report;
    // The exit chain runs first (the abnormal-end lines), then the report.
    for (int guard = 0; s.exitHandler && guard < 64; ++guard) {
        ExitHandler h = s.exitHandler;
        s.exitHandler = nullptr;
        h();
    }
    if (s.backend) s.backend->leaveScreen();
    std::fprintf(stderr, "solvarin: run-time failure: %s\n", report.c_str());
    writeLine(report);
    finish(status);
}

void endNormally() {
    setVideoMode(3);
    clearScreen();
    state().exitHandler = nullptr;
    finish(0);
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

std::string dataFilePath(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string& dir = state().dataDir;
    fs::path base = dir.empty() ? fs::path(".") : fs::path(dir);
    fs::path exact = base / name;
    std::error_code ec;
    if (fs::exists(exact, ec)) return dir.empty() ? name : exact.string();
    auto lower = [](std::string t) {
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return t;
    };
    const std::string want = lower(name);
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string have = it->path().filename().string();
        if (lower(have) == want) return dir.empty() ? have : (base / have).string();
    }
    return dir.empty() ? name : exact.string();
}

FileResult readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileResult r;
    r.path = path;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        r.error = std::string("cannot open: ") + std::strerror(errno);
        return r;
    }
    std::uint8_t buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0) {
            if (r.bytes.size() + n > maxBytes) {
                r.error = "file too large (more than " + std::to_string(maxBytes) + " bytes)";
                std::fclose(f);
                r.bytes.clear();
                return r;
            }
            r.bytes.insert(r.bytes.end(), buf, buf + n);
        }
        if (n < sizeof buf) break;
    }
    if (std::ferror(f)) {
        r.error = std::string("read error: ") + std::strerror(errno);
        std::fclose(f);
        r.bytes.clear();
        return r;
    }
    std::fclose(f);
    r.ok = true;
    return r;
}

}  // namespace platform
