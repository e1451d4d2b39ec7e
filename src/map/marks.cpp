#include "map/marks.h"

#include "ega/ega.h"
#include "map/projection.h"

namespace map {

namespace {

constexpr std::uint8_t transparent = 255;
constexpr int edgeMargin = 6;

std::int16_t plus(std::int16_t v, int d) { return static_cast<std::int16_t>(v + d); }

}  // namespace

void markCity(bool showMark, bool showName, double lat, double lon, std::string_view name) {
    const std::int16_t y = projectLatitude(lat);
    const std::int16_t x = projectLongitude(lon);
    ega::drawState().backgroundColour = transparent;
    const ega::ScreenGeometry& g = ega::screenGeometry();
    if (y < edgeMargin || y > g.maxY - edgeMargin || x < edgeMargin || x > g.maxX - edgeMargin) return;
    if (showMark) {
        ega::drawLine(plus(x, -5), y, plus(x, 5), y);
        ega::drawLine(x, plus(y, -3), x, plus(y, 3));
    }
    if (showName) ega::drawText(plus(x, 9), plus(y, -4), name);
}

void drawSunMarker(std::int16_t x, std::int16_t y) {
    ega::drawState().colour = 15;
    ega::drawState().backgroundColour = transparent;
    ega::setWriteMode(2);
    ega::drawLine(x, plus(y, -6), x, plus(y, 6));
    ega::drawLine(plus(x, -9), y, plus(x, 9), y);
    ega::drawEllipse(x, y, 9, 6);
    ega::drawEllipse(x, y, 6, 4);
}

}  // namespace map
