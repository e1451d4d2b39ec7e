// Internal to the platform layer: the one record of platform state.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

struct SimulatedHardware {
    bool fpu = true;
    bool ega = true;
    bool egaMono = false;
    bool egaInactive = false;
    int memoryCode = 3;           // 256 KB
    std::uint16_t crtPort = 0x3D4;
};

struct State {
    std::vector<std::string> args;
    bool headless = false;
    std::string dataDir;
    std::string shotDir;
    SimulatedHardware hw;

    // Clock: real, or virtual (start seconds since 1970 of the local clock,
    // plus the milliseconds the program has waited).
    bool virtualClock = false;
    std::int64_t virtualSeconds = 0;
    std::int64_t virtualMs = 0;
    std::chrono::steady_clock::time_point startMs{};

    // Keys: the script (headless, or SOLVARIN_KEYS), or what the window typed.
    bool scripted = false;
    std::deque<ScriptItem> script;
    bool waitStarted = false;
    std::int64_t waitStartMs = 0;
    std::deque<std::uint8_t> typed;     // keys ready to be read
    std::chrono::steady_clock::time_point lastEventPump{};
    int pass = 0;
    bool inDialogue = false;
    int keysThisPass = 0;
    double scriptHeldUntilPass = 0;  // the script's next key waits for this pass

    // Pacing.
    double passRate = 0;
    std::int64_t lastPassMs = -1;

    ExitHandler exitHandler = nullptr;
    std::string failureReport;

    std::FILE* trace = nullptr;
    std::FILE* soundLog = nullptr;
    bool toneOn = false;

    std::unique_ptr<Backend> backend;
};

// The one platform state, reached from every part of the platform (and
// on every keyboard poll, so inline).
inline State& state() {
    static State s;
    return s;
}

void advanceVirtualClock(std::int64_t ms);
std::string nonBlankScreenRows();
void resetTextScreen();
// Ends the program if a termination signal has arrived.
void checkSignals();

}  // namespace platform
