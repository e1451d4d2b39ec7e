// The pictures of a snapshot: NAME.png (what the screen shows, 640x350
// RGB, in both modes) and, in graphics mode, NAME.planes (the whole
// display memory, plane 0 first).  The pictures are byte-for-byte the same
// for the same screen: the PNG carries no time or text chunks and is
// written with fixed compression settings.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include "picture/picture.h"
#include "picture/render.h"
#include "picture/snapshot.h"
#include "platform/outputs.h"
#include "platform/platform.h"
#include "platform/snapshot.h"

namespace picture {

namespace {

// Where the picture's bytes go: the open file, and the first fault met.
struct FileSink {
    int fd = -1;
    int error = 0;
};

bool toFileSink(void* context, const std::uint8_t* bytes, std::size_t size) {
    auto* sink = static_cast<FileSink*>(context);
    if (platform::writeAll(sink->fd, bytes, size)) return true;
    sink->error = errno;
    return false;
}

std::string writePicture(const std::string& path) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    // The steady picture: blinking characters in their visible phase, no cursor.
    renderScreen(rgb, width, height, RenderPhase{true, false});
    PngImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) image.rows.push_back(rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);

    FileSink sink;
    sink.fd = platform::openOutputFile(path);
    if (sink.fd < 0) return platform::cannotWriteSnapshot(path, errno);
    const bool written = writePng(image, toFileSink, &sink);
    // Out of memory inside libpng leaves no errno of the file.
    if (!written && sink.error == 0) sink.error = ENOMEM;
    if (::close(sink.fd) != 0 && sink.error == 0) sink.error = errno;
    return sink.error == 0 ? std::string() : platform::cannotWriteSnapshot(path, sink.error);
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
