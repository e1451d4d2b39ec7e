// The pictures of a snapshot: NAME.png (what the screen shows, 640x350
// RGB, in both modes) and, in graphics mode, NAME.planes (the whole
// display memory, plane 0 first).  The pictures are byte-for-byte the same
// for the same screen: the PNG carries no time or text chunks and is
// written with fixed compression settings.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "picture/render.h"
#include "picture/snapshot.h"
#include "platform/platform.h"
#include "platform/snapshot.h"

namespace picture {

namespace {

bool toBytes(void* context, const std::uint8_t* bytes, std::size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), bytes, bytes + size);
    return true;
}

// Encoded whole in memory, then written as every snapshot file is.
std::string writePicture(const std::string& path) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    // The steady picture: blinking characters in their visible phase, no cursor.
    renderScreen(rgb, width, height, RenderPhase{true, false});
    PngImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) image.rows.push_back(rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);

    std::vector<std::uint8_t> png;
    // Out of memory is the one way libpng fails when its bytes are kept.
    if (!writePng(image, toBytes, &png)) return platform::cannotWriteSnapshot(path, ENOMEM);
    return platform::writeSnapshotFile(path, png.data(), png.size());
}

}  // namespace

std::string writeGraphicsSnapshot(const std::string& base) {
    std::string report = writePicture(base + ".png");
    if (report.empty() && platform::video().mode == 16) {
        const platform::VideoHardware& v = platform::video();
        std::vector<std::uint8_t> planes;
        planes.reserve(v.planes.size() * v.planes[0].size());
        for (const auto& plane : v.planes) planes.insert(planes.end(), plane.begin(), plane.end());
        report = platform::writeSnapshotFile(base + ".planes", planes.data(), planes.size());
    }
    return report;
}

}  // namespace picture
