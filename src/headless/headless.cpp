// The headless presentation: the seam's do-nothing defaults.

#include "headless/headless.h"

#include <memory>
#include <string>

#include "platform/seam.h"

namespace headless {

namespace {

struct HeadlessBackend final : platform::Backend {};

std::unique_ptr<platform::Backend> start(std::string& /*whyNot: it always starts*/) {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace

platform::PresentationEntry presentation() {
    platform::PresentationEntry e;
    e.name = "headless";
    e.start = start;
    e.headless = true;
    e.cannotStart = "cannot run headless";
    return e;
}

}  // namespace headless
