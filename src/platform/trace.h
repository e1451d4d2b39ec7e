// The per-pass trace (SOLVARIN_TRACE).
#pragma once

#include <string>

namespace platform {

// Per-pass trace (SOLVARIN_TRACE): true when a trace file was asked for.
bool traceEnabled();
void writeTraceLine(const std::string& jsonLine);

}  // namespace platform
