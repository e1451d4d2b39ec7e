#include "map/citytime.h"

#include <algorithm>

#include "ega/ega.h"
#include "ega/font.h"
#include "map/projection.h"

namespace map {

namespace {

constexpr int edgeMargin = 6;  // as for the city's own mark and name
constexpr int glyphWidth = 8;
constexpr int faceSlot = 2;    // the 8x8 face of the names

}  // namespace

bool cityTimePosition(double lat, double lon, std::size_t nameLength, bool namesShown, std::int16_t& x,
                      std::int16_t& y, std::size_t textLength) {
    const std::int16_t cy = projectLatitude(lat);
    const std::int16_t cx = projectLongitude(lon);
    const ega::ScreenGeometry& g = ega::screenGeometry();
    if (cy < edgeMargin || cy > g.maxY - edgeMargin || cx < edgeMargin || cx > g.maxX - edgeMargin) return false;
    const long characters = namesShown && nameLength > 0 ? static_cast<long>(std::min<std::size_t>(nameLength, 80)) + 1 : 0;
    const long width = glyphWidth * static_cast<long>(textLength);
    long left = cx + 9 + glyphWidth * characters;
    // Near the right edge the time goes to the left of the city's mark.
    if (left + width > g.maxX + 1) left = cx - 9 - width;
    if (left < 0) return false;
    x = static_cast<std::int16_t>(left);
    y = static_cast<std::int16_t>(cy - 4);
    return true;
}

void drawCityTimes(std::span<const CityTimeText> times, bool namesShown, std::vector<DrawnCityTime>* drawn) {
    if (drawn) drawn->clear();
    if (times.empty()) return;
    if (!ega::loadFontSlot(faceSlot).ok) return;
    const ega::FontSlot& font = ega::fontSlots()[faceSlot];
    const std::size_t height = font.height;
    const ega::ScreenGeometry& g = ega::screenGeometry();
    // Exclusive-or of the glyph bits straight into the overlay plane of the
    // drawing page: what drawText gives there with exclusive-or and the
    // plane mask at 8 (every byte it reads it writes back changed only
    // under the glyph's bits), at a fraction of its cost per text.
    auto& overlay = ega::frameBuffer()[3];
    const std::size_t base = ega::drawState().drawPage == 1 ? ega::planeBytes / 2 : 0;
    for (std::size_t index = 0; index < times.size(); ++index) {
        const CityTimeText& t = times[index];
        std::int16_t x = 0, y = 0;
        // At most 7 glyphs fit the 64-bit row with a shift of up to 7; an
        // empty text draws nothing (and would shift by the whole word).
        const std::size_t n = std::min<std::size_t>(t.text.size(), 7);
        if (n == 0) continue;
        if (t.placed) {
            x = t.x;
            y = t.y;
            // The caller's place lies on the screen; one that does not is left out.
            if (x < 0 || y < 0 || x + 8 * static_cast<int>(n) > g.maxX + 1 || y + static_cast<int>(height) > g.maxY + 1)
                continue;
        } else if (!cityTimePosition(t.latitude, t.longitude, t.nameLength, namesShown, x, y, n)) {
            continue;
        }
        if (drawn) drawn->push_back(DrawnCityTime{index, x, y, n});
        const int shift = x % 8;
        const std::size_t firstByte = static_cast<std::size_t>(x / 8);
        const std::size_t byteCount = n + (shift != 0 ? 1 : 0);
        for (std::size_t j = 0; j < height; ++j) {
            const std::size_t line = static_cast<std::size_t>(y) + j;
            if (line > g.maxY || line >= g.rowOffset.size()) continue;
            // The row of every glyph side by side, the first leftmost, then
            // moved to the text's place in its bytes.
            std::uint64_t bits = 0;
            for (std::size_t k = 0; k < n; ++k)
                bits = bits << 8 | font.glyphTable[std::size_t{static_cast<std::uint8_t>(t.text[k])} * height + j];
            bits <<= 8 * (8 - n);       // the first glyph in the top byte
            bits >>= shift;
            std::uint8_t* row = overlay.data() + base + g.rowOffset[line] + firstByte;
            for (std::size_t b = 0; b < byteCount; ++b)
                row[b] = static_cast<std::uint8_t>(row[b] ^ (bits >> (56 - 8 * b)));
        }
    }
}

}  // namespace map
