// Video services: mode set, shown page, palette registers, and the display
// memory the adapter model writes.  Also the headless backend and snapshots.

#include <filesystem>

#include "platform/backend.h"
#include "platform/state.h"

namespace platform {

VideoHardware& video() {
    static VideoHardware v;
    return v;
}

namespace {
// The palette a mode set loads: 0-5, 20, 7, 56-63, border 0.
constexpr std::uint8_t defaultPalette[17] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0};
}  // namespace

void setVideoMode(int mode) {
    VideoHardware& v = video();
    v.mode = mode == 16 ? 16 : 3;
    v.shownPage = 0;
    for (int i = 0; i < 17; ++i) v.palette[static_cast<std::size_t>(i)] = defaultPalette[i];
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

namespace {

struct HeadlessBackend final : Backend {
    void pumpEvents(std::deque<std::uint8_t>&, int) override {}
    void present() override {}
    void toneStart(int) override {}
    void toneStop() override {}
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

namespace {
std::string shotPath(const std::string& name, const char* ext) {
    const std::string& dir = state().shotDir;
    std::filesystem::path p = dir.empty() ? std::filesystem::path(name + ext)
                                          : std::filesystem::path(dir) / (name + ext);
    return p.string();
}

}  // namespace

// Snapshot of the screen: the text rows, then the pictures.  A snapshot
// that cannot be written ends the run: a harness must not read status 0
// over a missing picture.
void writeSnapshot(const std::string& name) {
    const std::string text = screenText();
    std::string report = writeSnapshotFile(shotPath(name, ".txt"), text.data(), text.size());
    if (report.empty()) report = writeGraphicsSnapshot(shotPath(name, ""));
    if (!report.empty()) runtimeFailure(runtimeFailureStatus, report);
}

}  // namespace platform
