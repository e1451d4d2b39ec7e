// The speaker.
#pragma once

namespace platform {

void toneStart(int hertz);
void toneStop();

// Sound log (SOLVARIN_SOUND_LOG) is written by toneStart/toneStop.

}  // namespace platform
