// What the sun's and the moon's ephemerides share: the Julian date of the
// time count's start, the leap seconds, and the observer on the earth.
#pragma once

namespace solar {

// Julian date of t = 0 (31 December 1944 12:00).
inline constexpr double julianDateOfEpoch = 2431456.0;

// TAI - UTC in seconds at the UTC Julian date jd1 + jd2: the leap seconds
// (and before 1972 the drifting offsets); 0 before 1960 and for dates the
// calendar routines cannot take, the table's last count after its end.
double leapSeconds(double jd1, double jd2);

// The observer on the WGS84 ellipsoid at sea level: the position in
// astronomical units in the earth-fixed frame (no polar motion), and the
// local east, north and up directions.
struct Observer {
    double position[3];
    double east[3];
    double north[3];
    double up[3];
};

// The observer at a latitude and longitude in radians.
Observer observerAt(double latitude, double longitude);

}  // namespace solar
