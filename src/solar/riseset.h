// Sunrise and sunset on the displayed day and the sun's azimuth and
// elevation, for an observer.  The rise and set come from the current
// sub-solar longitude with the declination held fixed; 4.9 minutes are
// added on each side of the geometric day (rise earlier, set later).
#pragma once

#include <string>

namespace solar {

struct RiseSetTimes {
    int riseMinute = 0;        // local clock time, minutes of the day (0 to 1439)
    int setMinute = 0;
    double halfDayArc = 0.0;   // H0 in degrees: 180 the sun does not set, 0 it does not rise
};

struct SunAzimuthElevation {
    double sunAzimuth = 0.0;    // degrees in [0, 360): 0 north, 90 east
    double sunElevation = 0.0;  // degrees in [-90, 90], positive above the horizon
};

// Rise and set times.  dayFraction is the local clock time of day (0.5 is
// 12:00); sunLatitude and sunLongitude are the sub-solar point in degrees;
// the observer's place is in radians.  In the polar cases both times are
// still given (either side of local apparent midnight or noon).
RiseSetTimes riseSetTimes(double dayFraction, double sunLatitude, double sunLongitude,
                          double observerLatitude, double observerLongitude);

// The same times for a given half-day arc H0 in degrees (180 the sun does
// not set, 0 it does not rise): the steps of the rule above after H0.
RiseSetTimes riseSetTimesOfArc(double dayFraction, double sunLongitude, double observerLongitude,
                               double halfDayArc);

// The minute of the day (0 to 1439) of a time of day t in days (whole
// days are dropped first), taken to the nearest minute; minute 1440 is
// 00:00 of the next day.
int minuteOfDay(double t);

// Direction of the point (x, y) in radians, in [0, 2 pi); pi/2 at the origin.
double fullCircleAngle(double y, double x);

// Azimuth and elevation of the sun (sub-solar point in degrees) for the
// observer (radians).
SunAzimuthElevation sunAzimuthElevation(double sunLatitude, double sunLongitude,
                                        double observerLatitude, double observerLongitude);

// "While t < 0 add 1; then while t >= 1 subtract 1", with a bounded cost:
// within a hundred days of [0, 1) the steps are taken literally, farther
// out the whole days are first removed exactly.  NaN stays NaN.
double wrapDayFraction(double t);

}  // namespace solar
