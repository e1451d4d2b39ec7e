/*
 * Turns one pass's sun, clock and observer figures into legend texts, writes them through ega, and
 * works out the pixel boxes such texts cover. In FULL mode drawLegend and legendArea call the same
 * two line builders, so a change of wording or field width there moves both the drawing and the
 * boxes. The TIME mode cuts its rows out of legendTimeText by character position, so that text's
 * layout must not shift.
 */
#include "solar/legend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "ega/ega.h"

namespace solar {

namespace {

// At 8 pixels a character, 80 characters fill the 640-pixel screen exactly: centredX then gives
// 320 - 4 * 80 = 0, and a longer line would start left of the screen.
constexpr std::size_t maxLegendLine = 80;

std::string cut(std::string text) {
    if (text.size() > maxLegendLine) text.resize(maxLegendLine);
    return text;
}

// Characters first..last (1-based, inclusive) of a text, as far as it goes.
std::string piece(const std::string& text, std::size_t first, std::size_t last) {
    // substr throws when its start lies past the end of the text, so a text too short to reach
    // first gives an empty piece instead.
    if (text.size() < first) return {};
    return text.substr(first - 1, last - first + 1);
}

// x of a line centred on the 640-pixel screen, 8 pixels per character.
std::int16_t centredX(const std::string& line) {
    return static_cast<std::int16_t>(320 - 4 * static_cast<int>(line.size()));
}

}  // namespace

std::string legendNumber(double v) {
    char buf[64];
    // 12.5 gives "  12.50". A huge value is cut at the end of the buffer, never written past it.
    std::snprintf(buf, sizeof buf, "%7.2f", v);
    return buf;
}

std::string fullLegendSunLine(const LegendInputs& in) {
    const double lat = in.sun.latitude;
    const double lon = in.sun.longitude;
    // The sign moves into the letter, so -12.5 reads "  12.50S"; zero counts as N and E.
    return cut("Sun Lat/Long=" + legendNumber(std::fabs(lat)) + (lat < 0 ? "S" : "N") +
               legendNumber(std::fabs(lon)) + (lon < 0 ? "W" : "E") + "   " + in.legendTimeText);
}

std::string fullLegendObserverLine(const LegendInputs& in) {
    // riseText ends in a blank, which piece drops so that the slash follows the minutes directly;
    // setText keeps its own as part of the gap. A long name pushes the elevation, last in the
    // line, past the cut first.
    return cut(" " + in.observerName + " Sun Rise/Set=" + piece(in.riseSet.riseText, 1, 5) + "/" +
               in.riseSet.setText + "  Sun Az/El=" + legendNumber(in.azimuthElevation.sunAzimuth) +
               legendNumber(in.azimuthElevation.sunElevation));
}

std::vector<std::string> drawLegend(LegendMode legendMode, const LegendInputs& in, std::vector<PlacedText>* placed) {
    std::vector<std::string> drawn;
    std::vector<PlacedText> places;
    auto draw = [&](std::int16_t x, std::int16_t y, const std::string& text) {
        ega::drawText(x, y, text);
        places.push_back({text, x, y});
    };
    if (legendMode == LegendMode::full) {
        ega::DrawState& d = ega::drawState();
        // Mask 15 opens all four EGA planes to writing. The TIME branch sets none of this and
        // draws with the state it finds.
        d.planeMask = 15;
        d.backgroundColour = 0;
        ega::setWriteMode(0);
        ega::loadDrawingSetUp();
        const std::string line1 = fullLegendSunLine(in);
        draw(centredX(line1), 335, line1);
        const std::string line2 = fullLegendObserverLine(in);
        draw(centredX(line2), 321, line2);
        drawn = {line1, line2};
    } else if (legendMode == LegendMode::time) {
        const std::string date = piece(in.legendTimeText, 1, 8);
        const std::string time = piece(in.legendTimeText, 10, 17);
        const std::string zone = piece(in.legendTimeText, 19, 23);
        const int x = in.legendX;
        const int y = in.legendY;
        // The row offsets are added as int and clamped here, so a legendY of 32760 gives 32767 for
        // the last row instead of wrapping to a negative one.
        auto row = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
        draw(row(x), row(y), date);
        draw(row(x), row(y + 14), time);
        draw(row(x), row(y + 28), zone);
        drawn = {date, time, zone};
    }
    ega::setWriteMode(0);
    // The caller's list is replaced, not added to; in NONE mode it comes back empty.
    if (placed) *placed = std::move(places);
    return drawn;
}

std::vector<ega::PixelBox> legendArea(LegendMode legendMode, const LegendInputs& in) {
    constexpr int legendFontSlot = 0;
    if (legendMode == LegendMode::full) {
        // The lines of a pass with the same names: every number 7 characters
        // wide (angles within +-360), every time "hh:mm ".
        LegendInputs typical = in;
        typical.sun = SunPosition{};
        typical.riseSet.riseText = typical.riseSet.setText = riseSetClockText(0.0);
        typical.azimuthElevation = SunAzimuthElevation{};
        // These lines are only measured. They pass through the same cut, so an over-long name
        // gives the width that is really drawn.
        const std::string line1 = fullLegendSunLine(typical);
        const std::string line2 = fullLegendObserverLine(typical);
        return {ega::textBox(centredX(line1), 335, line1.size(), legendFontSlot),
                ega::textBox(centredX(line2), 321, line2.size(), legendFontSlot)};
    }
    if (legendMode == LegendMode::time) {
        const std::size_t date = piece(in.legendTimeText, 1, 8).size();
        const std::size_t time = piece(in.legendTimeText, 10, 17).size();
        const std::size_t zone = piece(in.legendTimeText, 19, 21).size();
        return {ega::textBox(in.legendX, in.legendY, date, legendFontSlot),
                ega::textBox(in.legendX, in.legendY + 14, time, legendFontSlot),
                ega::textBox(in.legendX, in.legendY + 28, zone, legendFontSlot)};
    }
    return {};
}

}  // namespace solar
