// The sun's events of one local day for an observer: the solar noon, the
// rise and set, the three twilights, the golden and blue hours, the length
// of the day, the equation of time and whether the sun stays up or down.
// Always from the ephemeris (the sun's apparent place of ephemeris.h, as
// PRECISE and the moon take it), whatever the sun of the pass comes from.
//
// Times are of the sun's scale (days of universal time from 31 December
// 1944 12:00); the observer's latitude and longitude are in radians, on the
// WGS84 ellipsoid at sea level.  Elevations are geometric, of the sun's
// centre seen from the observer (no refraction: the almanac horizon
// -0.833 degrees allows for it at the rise and set).
#pragma once

#include <cstdint>
#include <limits>

#include "solar/ephemeris.h"

namespace solar {

// Elevations of the sun's centre, degrees, at which the day's events fall.
inline constexpr double civilHorizon = -6.0;
inline constexpr double nauticalHorizon = -12.0;
inline constexpr double astronomicalHorizon = -18.0;
// The golden hour: the sun's centre from goldenHourBottom to goldenHourTop;
// the blue hour: from civilHorizon to goldenHourBottom.
inline constexpr double goldenHourBottom = -4.0;
inline constexpr double goldenHourTop = 6.0;

inline constexpr double noDaylightEvent = std::numeric_limits<double>::quiet_NaN();

// A stretch of time; both ends NaN when the day has none.
struct DaylightSpan {
    double start = noDaylightEvent;
    double end = noDaylightEvent;
    bool present() const { return start == start && end == end; }
};

// A day on which the sun's centre stays above the almanac horizon all day
// (midnight sun) or below it (polar night).
enum class PolarDay : std::uint8_t { none, midnightSun, polarNight };

// The figures of one local day, [dayStart, dayEnd) (its midnights: 23 or
// 25 hours on a day the clocks change).  Every event is the first of its
// kind inside the day, NaN when the day has none: the day is searched on
// its own, so a set that falls just after midnight (Reykjavik in June)
// belongs to the day it falls in, and a day before or after is never
// looked at.
struct DaylightDay {
    bool valid = false;  // worked out
    double dayStart = 0.0;
    double dayEnd = 0.0;
    double observerLatitude = 0.0;   // radians
    double observerLongitude = 0.0;  // radians

    double solarNoon = noDaylightEvent;  // the upper transit: the sun on the meridian
    double sunrise = noDaylightEvent;    // rising through the almanac horizon
    double sunset = noDaylightEvent;
    double civilDawn = noDaylightEvent;  // rising through civilHorizon
    double civilDusk = noDaylightEvent;
    double nauticalDawn = noDaylightEvent;
    double nauticalDusk = noDaylightEvent;
    double astronomicalDawn = noDaylightEvent;
    double astronomicalDusk = noDaylightEvent;

    // The sun's centre inside the band while it climbs towards the noon
    // (morning) and while it sinks after it (evening), each within the day
    // and between the lower transits around the noon: a band the sun is in
    // at the start of that stretch (at midnight, or at its lowest in a white
    // night) starts there, one it is still in at the end of it (the day's
    // end, or the noon when it never climbs out) ends there.
    DaylightSpan goldenHourMorning, goldenHourEvening;
    DaylightSpan blueHourMorning, blueHourEvening;

    // Seconds of the day with the sun's centre above the almanac horizon
    // (from sunrise to sunset on an ordinary day); 86400 with the midnight
    // sun, 0 in the polar night.
    double dayLength = noDaylightEvent;
    // Apparent less mean solar time at the solar noon, minutes.
    double equationOfTime = noDaylightEvent;
    PolarDay polar = PolarDay::none;
};

// Works out the day [dayStart, dayEnd) for the observer.  A day that is not
// finite, not longer than nothing or two days or more long, or too far out
// for seconds to be told apart, is not searched: every figure is NaN (and
// the polar kind none).
DaylightDay daylightDay(double dayStart, double dayEnd, double observerLatitude, double observerLongitude,
                        EphemerisCache& cache);

// Whether `day` holds the figures of that day and observer.
bool isDaylightDayOf(const DaylightDay& day, double dayStart, double dayEnd, double observerLatitude,
                     double observerLongitude);

}  // namespace solar
