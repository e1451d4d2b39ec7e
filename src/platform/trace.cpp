// The per-pass trace (SOLVARIN_TRACE).

#include <string>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

bool traceEnabled() { return state().trace.fd >= 0; }

void writeTraceLine(const std::string& jsonLine) {
    writeOutput(state().trace, jsonLine + "\n");
}

}  // namespace platform
