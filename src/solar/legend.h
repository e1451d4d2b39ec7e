// The legend line: the sun's position, the date and time, and the
// observer's sunrise, sunset, azimuth and elevation, written on the
// drawing page at the end of every pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ega/ega.h"
#include "solar/riseset.h"
#include "solar/sun.h"

namespace solar {

struct LegendInputs {
    SunPosition sun;
    RiseSetTimes riseSet;
    SunAzimuthElevation azimuthElevation;
    std::string legendTimeText;  // "yy/mm/dd hh:mm:ss ZZZ"
    std::string observerName;    // the first city's name
    std::int16_t legendX = 0;    // the TIME legend's place, from the map image
    std::int16_t legendY = 0;
};

// A number right-aligned in 7 characters (wider when it needs more), two
// decimals.
std::string legendNumber(double v);

// The two FULL lines: the sun and time line (drawn lower), then the
// observer line (drawn above it).
std::string fullLegendSunLine(const LegendInputs& in);
std::string fullLegendObserverLine(const LegendInputs& in);

// What the legend shows: nothing (NONE), the date and time at the map's
// legend place (TIME), or the full two lines (FULL).
enum class LegendMode : std::uint8_t { none = 0, time = 1, full = 2 };

// A text of the legend and the top left pixel of its first character.
struct PlacedText {
    std::string text;
    std::int16_t x = 0, y = 0;
};

// Draws the legend for legendMode and returns the texts drawn, in drawing
// order; with placed, also where each was drawn.  Ends with the replace
// write function.
std::vector<std::string> drawLegend(LegendMode legendMode, const LegendInputs& in,
                                    std::vector<PlacedText>* placed = nullptr);

// The cells the legend of a mode covers in a pass with these inputs: FULL
// its two lines, TIME its three at the legend place, NONE none.  Only the
// observer's name, the time text and the legend place count: the numbers
// and times the lines hold have fixed widths, so the boxes hold for every
// pass with the same names (the sun, rise and set, azimuth and elevation
// of the inputs are not used).
std::vector<ega::PixelBox> legendArea(LegendMode legendMode, const LegendInputs& in);

}  // namespace solar
