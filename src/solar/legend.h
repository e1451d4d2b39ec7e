// The legend line: the sun's position, the date and time, and the
// observer's sunrise, sunset, azimuth and elevation, written on the
// drawing page at the end of every pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Draws the legend for legendMode and returns the
// texts drawn, in drawing order.  Ends with the replace write function.
std::vector<std::string> drawLegend(LegendMode legendMode, const LegendInputs& in);

}  // namespace solar
