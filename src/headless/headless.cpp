// The headless presentation: the seam's do-nothing defaults.

#include "headless/headless.h"

namespace platform {

namespace {

struct HeadlessBackend final : Backend {};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
