// Draws the desktop icon from the program's own picture: the world map
// image with the area the sun lights and the sun marker, as the clock draws
// them on 12 June 1988 at noon, US Eastern time.  A square of the screen
// as the window shows it (the page stretched to 4:3) is cut around the
// terminator and scaled down by area averaging to each icon size.
//
//   icongen --data DIR --out DIR
//
// reads DIR/Map1.ega and writes OUT/hicolor/NxN/apps/solvarin.png.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ega/ega.h"
#include "map/mapfile.h"
#include "map/marks.h"
#include "map/projection.h"
#include "map/shading.h"
#include "picture/picture.h"
#include "platform/exit.h"
#include "platform/keys.h"
#include "picture/render.h"
#include "solar/sun.h"

namespace {

constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The square cut: 350 rows, and the columns that look as wide as that
// when the 640x350 page fills a 4:3 window (350 x 4/3 x 640/480).
constexpr int cutHeight = 350;
constexpr int cutWidth = 480;
constexpr int cutLeft = 40;  // the Americas in daylight, Africa and Europe at dusk

// The world map as the clock draws it in a pass at the moment of day
// number t (universal time, less half a day, as the sun model takes it).
bool drawPicture(double t, std::vector<std::uint32_t>& pixels) {
    ega::resetDriverState();
    std::int16_t mapNumber = 1;
    ega::drawState().colour = 15;
    const map::MapLoad load = map::loadMap(mapNumber);
    if (load.result == map::MapLoadResult::failed) platform::runtimeFailure(platform::runtimeFailureStatus, load.failure);
    if (load.result != map::MapLoadResult::imageLoaded) return false;
    ega::displayControl(ega::DC_GRAPHICS | ega::DC_CLEAR_OVERLAY);  // draw on the shown page 0, its overlay cleared
    const solar::SunPosition sun = solar::sunPosition(t);
    std::uint8_t key = ' ';
    map::RowSines rowSines;
    map::shadeSunlitArea(sun.latitude, sun.longitude, map::ShadeSide::day, {platform::keyPressed, platform::readKey},
                         key, rowSines);
    map::drawSunMarker(map::projectLongitude(sun.longitude), map::projectLatitude(sun.latitude));
    ega::setWriteMode(0);
    int width = 0, height = 0;
    picture::renderScreenPixels(pixels, width, height);
    return width == picture::screenPixelsWide && height == picture::screenPixelsHigh;
}

// The cut scaled to size x size RGBA by averaging every source pixel over
// the share of its area that falls in each icon pixel.
std::vector<std::uint8_t> scaleCut(const std::vector<std::uint32_t>& pixels, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const double sx = static_cast<double>(cutWidth) / size, sy = static_cast<double>(cutHeight) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0}, area = 0;
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            for (int v = static_cast<int>(y0); v < y1 && v < cutHeight; ++v) {
                const double h = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
                for (int u = static_cast<int>(x0); u < x1 && u < cutWidth; ++u) {
                    const double w = std::min<double>(u + 1, x1) - std::max<double>(u, x0);
                    const std::uint32_t p =
                        pixels[static_cast<std::size_t>(v) * picture::screenPixelsWide + static_cast<std::size_t>(cutLeft + u)];
                    sum[0] += w * h * ((p >> 16) & 0xFF);
                    sum[1] += w * h * ((p >> 8) & 0xFF);
                    sum[2] += w * h * (p & 0xFF);
                    area += w * h;
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::clamp(sum[c] / area + 0.5, 0.0, 255.0));
            out[3] = 255;
        }
    }
    return rgba;
}

bool writeIcon(std::FILE* f, const std::uint8_t* rgba, int size) {
    picture::PngImage image;
    image.width = size;
    image.height = size;
    image.colours = picture::PngColours::rgba;
    image.compression = 9;
    for (int y = 0; y < size; ++y) image.rows.push_back(rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
    return picture::writePng(image, f);
}

}  // namespace

int main(int argc, char** argv) {
    std::string data, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--data") data = argv[i + 1];
        else if (key == "--out") out = argv[i + 1];
    }
    if (data.empty() || out.empty()) {
        std::fprintf(stderr, "usage: icongen --data DIR --out DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path outDir = fs::absolute(out);
    std::error_code ec;
    fs::current_path(data, ec);  // the map image is looked up from here
    if (ec) {
        std::fprintf(stderr, "icongen: %s: %s\n", data.c_str(), ec.message().c_str());
        return 1;
    }
    // 12 June 1988, 12:00 US Eastern (17:00 universal time).
    const double t = 15869.5 + 5.0 / 24.0 - 0.5;
    std::vector<std::uint32_t> pixels;
    if (!drawPicture(t, pixels)) {
        std::fprintf(stderr, "icongen: no world map image Map1.ega in %s\n", data.c_str());
        return 1;
    }
    for (int size : iconSizes) {
        const fs::path dir = outDir / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir, ec);
        const std::string path = (dir / "solvarin.png").string();
        std::vector<std::uint8_t> rgba = scaleCut(pixels, size);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const bool written = f && writeIcon(f, rgba.data(), size);
        if (!f || !written || std::fclose(f) != 0) {
            std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
