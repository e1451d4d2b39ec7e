// The headless presentation: shows nothing and types nothing.  The key
// script, the virtual clock and the snapshots do the rest.
#pragma once

#include <memory>

#include "platform/seam.h"

namespace headless {

std::unique_ptr<platform::Backend> makeHeadlessBackend();

}  // namespace headless
