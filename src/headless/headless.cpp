// The headless presentation: the seam's do-nothing defaults.

#include "headless/headless.h"

namespace headless {

namespace {

struct HeadlessBackend final : platform::Backend {};

}  // namespace

std::unique_ptr<platform::Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace headless
