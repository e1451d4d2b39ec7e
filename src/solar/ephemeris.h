// The sun from an ephemeris: ERFA's fundamental-astronomy routines give
// its apparent place to a few milliarcseconds, where the empirical model
// of sun.h is good to a few tenths of a degree.  Used with PRECISE.
//
// Times are counted as for sunPosition: days of universal time from
// 31 December 1944 12:00.  UT1 is taken as UTC (they differ by under a
// second, which moves the sun by under 0.005 degrees of longitude); TT is
// UTC plus 32.184 s and the leap seconds (none before 1960, the last known
// count after the table ends).
#pragma once

#include <cstdint>

#include "solar/nodecache.h"
#include "solar/riseset.h"
#include "solar/sun.h"

namespace solar {

struct ApparentSun {
    // The sub-solar point: the geocentric apparent declination, and the
    // apparent right ascension less Greenwich apparent sidereal time.
    SunPosition subSolar;
    double distance = 1.0;  // from the earth's centre, astronomical units
};

// The sun at t straight from the ephemeris.  A NaN or infinite t is taken
// as t = 0.5, as the model takes it; where the ephemeris gives no finite
// value (times millions of years away) the model's sub-solar point is used.
ApparentSun apparentSunAt(double t);

// One place of the ephemeris: the sun's geocentric apparent position
// (true equator and equinox of date) and the equation of the equinoxes.
struct EphemerisNode {
    double t = 0.0;
    bool valid = false;
    bool finite = false;                   // every figure below a finite number
    double position[3] = {0.0, 0.0, 0.0};  // astronomical units
    double equationOfEquinoxes = 0.0;      // radians
    double ttMinusUt = 0.0;                // days
};

// Places at whole t (every noon of universal time), kept for reuse.  The
// ephemeris's series cost about as much as a whole pass of the display
// cycle, so
// the sun between two noons is interpolated from the four places around
// it (by cubic polynomials in each coordinate, with the sidereal time
// worked out at t itself): this agrees with the ephemeris at t to about
// 0.001 arc-seconds, and a clock that runs on normally computes one new
// place a day.
using EphemerisCache = NodeCache<EphemerisNode>;

// The sun at t, interpolated between the places of the cache (which are
// computed as needed): the same whatever the cache held.  Times too far
// out for whole days to be told apart are taken straight from the
// ephemeris; where a place it needs has no finite value, the model's
// sub-solar point is used, as by apparentSunAt.
ApparentSun apparentSun(double t, EphemerisCache& cache);

// Azimuth (0 north, 90 east, in [0, 360)) and elevation of the sun's
// centre seen from the observer on the WGS84 ellipsoid (latitude and
// longitude in radians, at sea level): topocentric, no refraction.
SunAzimuthElevation topocentricAzimuthElevation(const ApparentSun& sun, double observerLatitude,
                                                double observerLongitude);

// Elevation of the sun's centre at the almanac's rise and set: the upper
// limb on the horizon with standard refraction.
inline constexpr double almanacHorizon = -0.833;

// The rise and set of one local day, by the almanac rule.  Kept between
// passes and worked out again only when the day or the observer changes.
struct AlmanacDay {
    enum class Kind : std::uint8_t { none, events, sunUp, sunDown };
    Kind kind = Kind::none;  // none: not yet worked out
    double dayStart = 0.0;   // t of the local day's midnight
    double observerLatitude = 0.0;   // radians
    double observerLongitude = 0.0;  // radians
    // With events: the t of the rise and of the set.  Each is the first of
    // its kind in the day; one that the day lacks (near the polar circles a
    // rise or set can slip past midnight) is the nearest within half a day
    // before or after, and NaN when there is none.
    double rise = 0.0;
    double set = 0.0;
};

// Works out the day starting at dayStart (t of local midnight) for the
// observer.  sunUp and sunDown: the sun's centre stays above, or below,
// the almanac horizon all day.
AlmanacDay almanacDay(double dayStart, double observerLatitude, double observerLongitude, EphemerisCache& cache);

// The rise and set texts of a pass, local clock times of the day that
// starts at dayStart.  The day is taken from `day` when it matches, else
// worked out and stored there.  When the sun does not set or does not
// rise all day (or an event is missing), the texts are those the model's
// rule gives for those cases, from the pass's sub-solar longitude and
// dayFraction (the local clock time of day).
RiseSetTimes almanacRiseSetTimes(double dayFraction, double dayStart, const ApparentSun& sun,
                                 double observerLatitude, double observerLongitude, AlmanacDay& day,
                                 EphemerisCache& cache);

}  // namespace solar
