#include "map/legend.h"

#include <algorithm>
#include <utility>

namespace map {

namespace {

// The rows of the two FULL lines: the sun line, and the observer line
// above it.
constexpr std::int16_t sunLineY = 335;
constexpr std::int16_t observerLineY = 321;
// With DX, the far station's line above the observer line.
constexpr std::int16_t stationLineY = 307;

// Rows between the TIME legend's lines.
constexpr int timeLineSpacing = 14;

// The face the legend is drawn in: slot 0's 8x14 set.
constexpr int legendFontSlot = 0;

// x of a line centred on the 640-pixel screen, 8 pixels per character.
std::int16_t centredX(const std::string& line) {
    return static_cast<std::int16_t>(320 - 4 * static_cast<int>(line.size()));
}

// A position kept within 16 bits.
std::int16_t clamped16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

std::vector<std::string> drawLegend(solar::LegendMode legendMode, const solar::LegendInputs& in,
                                    std::vector<PlacedText>* placed) {
    std::vector<std::string> drawn;
    std::vector<PlacedText> places;
    auto draw = [&](std::int16_t x, std::int16_t y, const std::string& text) {
        ega::drawText(x, y, text);
        places.push_back({text, x, y});
    };
    if (legendMode == solar::LegendMode::full) {
        ega::DrawState& d = ega::drawState();
        d.planeMask = 15;
        d.backgroundColour = 0;
        ega::setWriteMode(0);
        ega::loadDrawingSetUp();
        const std::string line1 = solar::fullLegendSunLine(in);
        draw(centredX(line1), sunLineY, line1);
        const std::string line2 = solar::fullLegendObserverLine(in);
        draw(centredX(line2), observerLineY, line2);
        drawn = {line1, line2};
        if (in.station) {
            const std::string line3 = solar::fullLegendStationLine(*in.station);
            draw(centredX(line3), stationLineY, line3);
            drawn.push_back(line3);
        }
    } else if (legendMode == solar::LegendMode::time) {
        const solar::TimeLegendLines lines = solar::timeLegendLines(in);
        const int x = in.legendX;
        const int y = in.legendY;
        draw(clamped16(x), clamped16(y), lines.date);
        draw(clamped16(x), clamped16(y + timeLineSpacing), lines.time);
        draw(clamped16(x), clamped16(y + 2 * timeLineSpacing), lines.zone);
        drawn = {lines.date, lines.time, lines.zone};
    }
    ega::setWriteMode(0);
    if (placed) *placed = std::move(places);
    return drawn;
}

std::vector<ega::PixelBox> legendArea(solar::LegendMode legendMode, const solar::LegendInputs& in) {
    if (legendMode == solar::LegendMode::full) {
        // The lines of a pass with the same names: every number 7 characters
        // wide (angles within +-360), every time "hh:mm".
        solar::LegendInputs typical = in;
        typical.sun = solar::SunPosition{};
        typical.riseSet.riseMinute = typical.riseSet.setMinute = 0;
        typical.azimuthElevation = solar::SunAzimuthElevation{};
        const std::string line1 = solar::fullLegendSunLine(typical);
        const std::string line2 = solar::fullLegendObserverLine(typical);
        std::vector<ega::PixelBox> boxes{ega::textBox(centredX(line1), sunLineY, line1.size(), legendFontSlot),
                                         ega::textBox(centredX(line2), observerLineY, line2.size(), legendFontSlot)};
        if (typical.station) {
            typical.station->riseMinute = typical.station->setMinute = 0;
            const std::string line3 = solar::fullLegendStationLine(*typical.station);
            boxes.push_back(ega::textBox(centredX(line3), stationLineY, line3.size(), legendFontSlot));
        }
        return boxes;
    }
    if (legendMode == solar::LegendMode::time) {
        const solar::TimeLegendLines lines = solar::timeLegendLines(in);
        // The zone's box covers its first three characters.
        const std::size_t zone = std::min<std::size_t>(lines.zone.size(), 3);
        return {ega::textBox(in.legendX, in.legendY, lines.date.size(), legendFontSlot),
                ega::textBox(in.legendX, in.legendY + timeLineSpacing, lines.time.size(), legendFontSlot),
                ega::textBox(in.legendX, in.legendY + 2 * timeLineSpacing, zone, legendFontSlot)};
    }
    return {};
}

}  // namespace map
