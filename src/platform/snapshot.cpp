// Pictures of the screen for snapshots: NAME.png (what the screen shows,
// 640x350 RGB, in both modes) and, in graphics mode, NAME.planes (the
// whole display memory, plane 0 first).  Both are byte-for-byte the same
// for the same screen: the PNG carries no time or text chunks and is
// written with fixed compression settings.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/render.h"
#include "platform/state.h"

namespace platform {

namespace {

void cannotWrite(const std::string& path) {
    std::fprintf(stderr, "solvarin: cannot write the snapshot %s\n", path.c_str());
}

// libpng reports faults through longjmp; nothing with a destructor lives
// between setjmp and the calls that may jump.
bool writePngRows(std::FILE* f, png_bytep* rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void writePicture(const std::string& path) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    // The steady picture: blinking characters in their visible phase, no cursor.
    renderScreen(rgb, width, height, RenderPhase{true, false});
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgb.data() + y * static_cast<std::size_t>(width) * 3;

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        cannotWrite(path);
        return;
    }
    bool ok = writePngRows(f, rows.data(), width, height);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) cannotWrite(path);
}

void writePlanes(const std::string& path) {
    const VideoHardware& v = video();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    for (const auto& plane : v.planes)
        if (ok && std::fwrite(plane.data(), 1, plane.size(), f) != plane.size()) ok = false;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) cannotWrite(path);
}

}  // namespace

void writeGraphicsSnapshot(const std::string& base) {
    writePicture(base + ".png");
    if (video().mode == 16) writePlanes(base + ".planes");
}

}  // namespace platform
