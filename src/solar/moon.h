// The moon from ERFA's fundamental-astronomy routines: where it stands
// overhead, how much of it is lit and whether it waxes, where an observer
// sees it, and when it rises and sets in a local day.
//
// Times are counted as for sunPosition: days of universal time from
// 31 December 1944 12:00; UT1 is taken as UTC.  The moon's orbit runs on
// terrestrial time: TT - UTC is 32.184 s and the leap seconds (none
// before 1960) while they are known; after that the difference keeps
// growing as the earth's rotation slows, by the long-term rule that
// almanacs use (the moon moves its own width in about an hour, so the
// 2 to 2.5 minutes this adds by 2100 matter for it where they do not for
// the sun).
#pragma once

#include <optional>

#include <string>

#include "solar/ephemeris.h"
#include "solar/nodecache.h"
#include "solar/riseset.h"
#include "solar/sun.h"

namespace solar {

struct MoonPlace {
    // The sub-lunar point: the moon's geocentric apparent declination, and
    // its apparent right ascension less Greenwich apparent sidereal time.
    SunPosition subLunar;
    double distance = 0.00257;  // from the earth's centre, astronomical units
    // The lit part of the disc seen from the earth's centre, 0 to 1.
    double illumination = 0.0;
    // The moon's apparent ecliptic longitude less the sun's, degrees in
    // [0, 360): 0 new moon, 90 first quarter, 180 full, 270 last quarter.
    double elongation = 0.0;
    bool waxing = false;  // elongation below 180
};

// The moon at t straight from the ephemeris.  A NaN or infinite t is
// taken as t = 0.5.  Where the ephemeris gives no finite place (its
// planetary series end some 270,000 years on) the place is MoonPlace{}.
MoonPlace moonPlaceAt(double t);

// TT - UT at t, in days, as described at the top.
double moonTtMinusUt(double t);

// One place of the ephemeris at a node time: the moon's geocentric
// apparent position (true equator and equinox of date, light time
// allowed for), the sun's geometric one for the lit part (from the
// planetary series of the earth-moon barycentre: its light time and
// aberration change the lit part by under 0.0001), the equation of the
// equinoxes and TT - UT.
struct MoonNode {
    double t = 0.0;
    bool valid = false;
    bool finite = false;                   // every figure below a finite number
    double position[3] = {0.0, 0.0, 0.0};  // astronomical units
    double sun[3] = {0.0, 0.0, 0.0};       // astronomical units
    double equationOfEquinoxes = 0.0;      // radians
    double ttMinusUt = 0.0;                // days
};

// Places every half day (at 0 and 12 h of universal time), kept for
// reuse.  Between the nodes the moon and the sun are interpolated by cubic
// polynomials through the four places around t, which agrees with the
// ephemeris within an arc-second; a clock that runs on normally
// computes a new place every twelve hours of displayed time.
using MoonCache = NodeCache<MoonNode>;

// Spacing of the cache's nodes, days.
inline constexpr double moonNodeSpacing = 0.5;

// The moon at t, interpolated between the places of the cache: the same
// whatever the cache held.  Times too far out for half days to be told
// apart are taken straight from the ephemeris; where a place it needs has
// no finite value the place is MoonPlace{}, as from moonPlaceAt.
MoonPlace moonPlace(double t, MoonCache& cache);

// Azimuth (0 north, 90 east, in [0, 360)) and elevation of the moon's
// centre seen from the observer on the WGS84 ellipsoid (latitude and
// longitude in radians, at sea level): topocentric, so the moon's
// parallax (up to a degree) is in it; no refraction.
SunAzimuthElevation moonAzimuthElevation(const MoonPlace& moon, double observerLatitude,
                                         double observerLongitude);

// Elevation of the moon's centre, seen from the observer, at its rise and
// set: the almanac horizon of the sun, standard refraction (34') and the
// moon's mean semi-diameter (15.5'; it varies by a minute of arc).
inline constexpr double moonHorizon = almanacHorizon;

// Moonrise and moonset in one local day [dayStart, dayEnd), kept
// between passes and worked out again only when the day or the observer
// changes.  rise and set are the t of the first of each in the day, NaN
// on a day without one (the moon rises about 50 minutes later each day,
// so most months have a day without a rise and one without a set).
struct MoonDay {
    bool valid = false;
    double dayStart = 0.0;
    double dayEnd = 0.0;  // a day on which the clocks change lasts 23 or 25 hours
    double observerLatitude = 0.0;   // radians
    double observerLongitude = 0.0;  // radians
    double rise = 0.0;
    double set = 0.0;
};

// The rise and set of the day from dayStart to dayEnd (t of its local
// midnights), taken from `day` when it matches, else worked out and stored
// there.
const MoonDay& moonDay(double dayStart, double dayEnd, double observerLatitude, double observerLongitude,
                       MoonDay& day, MoonCache& cache);

// Number of the moon symbol's phase steps.
inline constexpr int moonPhaseSteps = 8;

// The phase step of an elongation: 0 new moon, 2 first quarter, 4 full,
// 6 last quarter, each step the 45 degrees centred on its phase.
int moonPhaseStep(double elongation);

// The minute of the day (0 to 1439) of an event of the day starting at
// dayStart, both in local clock time, to the nearest minute (one in the
// day's last half minute is 23:59); none for NaN, a day without that event.
std::optional<int> moonMinuteOfDay(double event, double dayStart);

}  // namespace solar
