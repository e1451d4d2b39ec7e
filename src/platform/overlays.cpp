// Text over the picture, per graphics page.

#include "platform/overlays.h"

#include "platform/state.h"

#include <array>
#include <utility>

namespace platform {

namespace {
// Keeps one list of text records per graphics page in a single static pair that the accessors
// share; a page number other than 1 selects page 0, so the index stays in range.
std::array<std::vector<TextOverlay>, 2>& pages() {
    static std::array<std::vector<TextOverlay>, 2> p;
    return p;
}
}  // namespace

std::vector<TextOverlay>& textOverlaysToSet(int page) { return pages()[page == 1 ? 1 : 0]; }

const std::vector<TextOverlay>& textOverlays(int page) { return pages()[page == 1 ? 1 : 0]; }

bool textOverlaysWanted() {
    const State& s = state();
    // False while no presentation is set.
    return s.backend && s.backend->showsTextOverlays();
}

void clearTextOverlays() {
    for (auto& p : pages()) p.clear();
}

}  // namespace platform
