#include "solar/legend.h"

#include <cmath>
#include <cstdio>

#include "base/clocktext.h"

namespace solar {

namespace {

constexpr std::size_t maxLegendLine = 80;

std::string cut(std::string text) {
    if (text.size() > maxLegendLine) text.resize(maxLegendLine);
    return text;
}

// Characters first..last (1-based, inclusive) of a text, as far as it goes.
std::string piece(const std::string& text, std::size_t first, std::size_t last) {
    if (text.size() < first) return {};
    return text.substr(first - 1, last - first + 1);
}

}  // namespace

std::string legendNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%7.2f", v);
    return buf;
}

std::string fullLegendSunLine(const LegendInputs& in) {
    const double lat = in.sun.latitude;
    const double lon = in.sun.longitude;
    return cut("Sun Lat/Long=" + legendNumber(std::fabs(lat)) + (lat < 0 ? "S" : "N") +
               legendNumber(std::fabs(lon)) + (lon < 0 ? "W" : "E") + "   " + in.legendTimeText);
}

std::string fullLegendObserverLine(const LegendInputs& in) {
    return cut(" " + in.observerName + " Sun Rise/Set=" + base::hourMinuteText(in.riseSet.riseMinute) + "/" +
               base::hourMinuteText(in.riseSet.setMinute) + "   Sun Az/El=" + legendNumber(in.azimuthElevation.sunAzimuth) +
               legendNumber(in.azimuthElevation.sunElevation));
}

std::string fullLegendStationLine(const StationLegend& station) {
    const auto time = [](const std::optional<int>& minute) {
        return minute ? base::hourMinuteText(*minute) : std::string("--:--");
    };
    return cut(" DX " + station.name + " " + station.locator + "   Sun Rise/Set=" + time(station.riseMinute) + "/" +
               time(station.setMinute) + (station.ownZone ? "" : " UT"));
}

TimeLegendLines timeLegendLines(const LegendInputs& in) {
    return {piece(in.legendTimeText, 1, 8), piece(in.legendTimeText, 10, 17), piece(in.legendTimeText, 19, 23)};
}

}  // namespace solar
