// The headless backend: shows nothing and types nothing.  The key script,
// the virtual clock and the snapshots do the rest.

#include "platform/backend.h"

namespace platform {

namespace {

struct HeadlessBackend final : Backend {
    void pumpEvents(std::deque<std::uint8_t>&, int) override {}
    void present() override {}
    void toneStart(int) override {}
    void toneStop() override {}
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
