// Pictures of the screen for snapshots: NAME.png (what the screen shows,
// 640x350 RGB, in both modes) and, in graphics mode, NAME.planes (the
// whole display memory, plane 0 first).  Both are byte-for-byte the same
// for the same screen: the PNG carries no time or text chunks and is
// written with fixed compression settings.
#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/render.h"
#include "platform/state.h"

namespace platform {

namespace {

std::string cannotWrite(const std::string& path, int err) {
    return "cannot write the snapshot " + path + ": " + std::strerror(err);
}

// Where libpng's bytes go: the open file, and the first fault met.
struct PngSink {
    int fd = -1;
    int error = 0;
};

extern "C" void pngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (!writeAll(sink->fd, data, size)) {
        sink->error = errno;
        png_error(png, "write");
    }
}
extern "C" void pngFlush(png_structp) {}
// Faults are reported by the caller from the sink; libpng's own text is
// not printed.
extern "C" void pngFault(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void pngWarning(png_structp, png_const_charp) {}

// libpng reports faults through longjmp; nothing with a destructor lives
// between setjmp and the calls that may jump.
bool writePngRows(PngSink& sink, png_bytep* rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFault, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string writePicture(const std::string& path) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    // The steady picture: blinking characters in their visible phase, no cursor.
    renderScreen(rgb, width, height, RenderPhase{true, false});
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgb.data() + y * static_cast<std::size_t>(width) * 3;

    PngSink sink;
    sink.fd = openOutputFile(path);
    if (sink.fd < 0) return cannotWrite(path, errno);
    const bool written = writePngRows(sink, rows.data(), width, height);
    // Out of memory inside libpng leaves no errno of the file.
    if (!written && sink.error == 0) sink.error = ENOMEM;
    if (::close(sink.fd) != 0 && sink.error == 0) sink.error = errno;
    return sink.error == 0 ? std::string() : cannotWrite(path, sink.error);
}

}  // namespace

std::string writeSnapshotFile(const std::string& path, const void* data, std::size_t size) {
    const int fd = openOutputFile(path);
    if (fd < 0) return cannotWrite(path, errno);
    int error = writeAll(fd, data, size) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : cannotWrite(path, error);
}

std::string writeGraphicsSnapshot(const std::string& base) {
    std::string report = writePicture(base + ".png");
    if (report.empty() && video().mode == 16) {
        const VideoHardware& v = video();
        std::vector<std::uint8_t> planes;
        planes.reserve(v.planes.size() * v.planes[0].size());
        for (const auto& plane : v.planes) planes.insert(planes.end(), plane.begin(), plane.end());
        report = writeSnapshotFile(base + ".planes", planes.data(), planes.size());
    }
    return report;
}

}  // namespace platform
