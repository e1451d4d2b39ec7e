#include "map/citytime.h"

#include "ega/ega.h"
#include "map/projection.h"

namespace map {

namespace {

constexpr int edgeMargin = 6;  // as for the city's own mark and name
constexpr int glyphWidth = 8;

}  // namespace

bool cityTimePosition(double lat, double lon, std::size_t nameLength, bool namesShown, std::int16_t& x,
                      std::int16_t& y) {
    const std::int16_t cy = projectLatitude(lat);
    const std::int16_t cx = projectLongitude(lon);
    const ega::ScreenGeometry& g = ega::screenGeometry();
    if (cy < edgeMargin || cy > g.maxY - edgeMargin || cx < edgeMargin || cx > g.maxX - edgeMargin) return false;
    const int characters = namesShown && nameLength > 0 ? static_cast<int>(nameLength) + 1 : 0;
    const int left = cx + 9 + glyphWidth * characters;
    if (left > g.maxX) return false;
    x = static_cast<std::int16_t>(left);
    y = static_cast<std::int16_t>(cy - 4);
    return true;
}

void drawCityTime(double lat, double lon, std::size_t nameLength, bool namesShown, std::string_view text) {
    std::int16_t x = 0, y = 0;
    if (cityTimePosition(lat, lon, nameLength, namesShown, x, y)) ega::drawText(x, y, text);
}

}  // namespace map
