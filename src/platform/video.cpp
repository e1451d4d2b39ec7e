// Video services: mode set, shown page, palette registers, and the display
// memory the adapter model writes.

#include "platform/overlays.h"
#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

VideoHardware& video() {
    static VideoHardware v;
    return v;
}

void setVideoMode(int mode) {
    VideoHardware& v = video();
    v.mode = mode == 16 ? 16 : 3;
    v.shownPage = 0;
    v.palette = defaultPalette;
    clearTextOverlays();
    if (v.mode == 16) {
        for (auto& plane : v.planes) plane.fill(0);
    } else {
        resetTextScreen();
    }
    screenChanged();
}

void selectDisplayPage(int page) {
    video().shownPage = page == 1 ? 1 : 0;
    screenChanged();
}

void setPaletteRegisters(const std::uint8_t table[17]) {
    VideoHardware& v = video();
    for (int i = 0; i < 17; ++i) v.palette[static_cast<std::size_t>(i)] = table[i] & 0x3F;
    screenChanged();
}

void screenChanged() {
    State& s = state();
    if (s.backend) s.backend->present();
}

}  // namespace platform
