// Text over the picture, per graphics page.

#include "platform/overlays.h"

#include <array>
#include <utility>

namespace platform {

namespace {
std::array<std::vector<TextOverlay>, 2>& pages() {
    static std::array<std::vector<TextOverlay>, 2> p;
    return p;
}
}  // namespace

void setTextOverlays(int page, std::vector<TextOverlay> overlays) { pages()[page == 1 ? 1 : 0] = std::move(overlays); }

const std::vector<TextOverlay>& textOverlays(int page) { return pages()[page == 1 ? 1 : 0]; }

void clearTextOverlays() {
    for (auto& p : pages()) p.clear();
}

}  // namespace platform
