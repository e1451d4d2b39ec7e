// The speaker: a tone started and stopped, written to the sound log
// (SOLVARIN_SOUND_LOG) with the pass it came in, then played by the backend.

#include <string>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

void toneStart(int hertz) {
    State& s = state();
    writeOutput(s.soundLog, "start " + std::to_string(hertz) + " pass " + std::to_string(s.pass) + "\n");
    backend().toneStart(hertz);
}

void toneStop() {
    State& s = state();
    writeOutput(s.soundLog, "stop pass " + std::to_string(s.pass) + "\n");
    backend().toneStop();
}

}  // namespace platform
