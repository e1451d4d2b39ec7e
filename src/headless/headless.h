// The headless presentation: shows nothing and types nothing.  The key
// script, the virtual clock and the snapshots do the rest.
#pragma once

#include "platform/start.h"

namespace headless {

// The headless run as a program offers it (SOLVARIN_VIDEO=headless, and
// the presentation of a program without a screen); never chosen unasked.
platform::PresentationEntry presentation();

}  // namespace headless
