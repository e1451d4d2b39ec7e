/*
 * Compares computed sun positions, directions and rise and set times with reference rows dated
 * from 1900 to 2199. Each row's local time becomes whole civil seconds, is shifted to universal
 * time and is then turned into the sun time the ephemeris takes. That time gives the apparent sun
 * and from it the direction, while the row's local midnight gives the almanac day. Both steps
 * share one cache of places, made new for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/numeric.h"
#include "solar/ephemeris.h"
#include "time/instant.h"

namespace {

using namespace timecal;
using namespace solar;
using base::degToRad;

// The ephemeris across the years the Gregorian calendar and the 1988 day
// numbers part (before 1 March 1901, before 1945, from 1 March 2100), at
// moments given as true instants.  Reference values from PyEphem, as for
// ephemeris_test.cpp, by the same tests/solar/ephemeris_reference.py (its
// second list of cases).
struct Reference {
    const char* local;  // the local time, Gregorian calendar
    // Positive in the rows west of Greenwich: 06:00 with 5 is 11:00 universal time, and 15:30 with
    // -9 is 06:30.
    int zoneHours;      // added to the local time for universal time
    double latitude, longitude;
    double subLatitude, subLongitude;
    double azimuth, elevation;
    // The set can come before the rise: the row of 2199-06-21 sets at 3.589 and rises at 176.272.
    double rise, set;  // minutes after local midnight
};

const Reference references[] = {
    {"1900-01-01 12:00", 0, 51.48, 0.00, -23.02306, 0.91738, 179.1239, 15.4902, 485.955, 961.570},
    {"1901-03-01 06:00", 5, 40.71, -74.01, -7.74997, 18.16211, 94.4884, -6.6880, 391.105, 1066.795},
    {"1901-06-21 12:00", -1, 48.14, 11.58, 23.44864, 15.34043, 171.7751, 65.1275, 252.919, 1217.188},
    {"1920-09-23 15:30", -9, 35.68, 139.69, 0.03220, 80.62243, 250.7616, 24.6977, 329.226, 1057.781},
    {"1944-06-21 12:00", 5, 40.00, -75.00, 23.44496, -74.59077, 178.6825, 73.4407, 271.113, 1172.158},
    {"1944-12-31 18:00", -1, 52.52, 13.40, -23.07428, -74.19660, 253.6824, -16.7132, 497.577, 961.591},
    {"1944-12-31 23:59", 3, -34.60, -58.38, -23.04202, 136.10272, 195.5307, -30.7418, 343.514, 1209.753},
    {"2100-02-28 12:00", 0, 51.48, 0.00, -7.83168, 3.09421, 176.4371, 30.6263, 407.187, 1058.445},
    {"2100-03-01 12:00", 0, 51.48, 0.00, -7.45197, 3.04675, 176.4747, 31.0075, 405.045, 1060.215},
    {"2100-03-01 06:30", -10, -33.87, 151.21, -7.69742, -124.42236, 93.3083, 8.9377, 342.564, 1111.727},
    {"2150-08-15 20:00", 8, 34.05, -118.24, 13.72332, 121.14793, 299.5269, -16.0860, 314.924, 1119.801},
    {"2199-06-21 12:00", 0, 64.15, -21.94, 23.41103, 0.56704, 149.2182, 46.6517, 176.272, 3.589},
    {"2199-12-31 22:00", 3, -22.91, -43.17, -23.00642, 165.71321, 213.4206, -36.1760, 309.751, 1120.830},
};

constexpr double subSolarTolerance = 0.005;   // degrees
constexpr double horizontalTolerance = 0.01;  // degrees
constexpr double riseSetTolerance = 1.0;      // minutes

// An hourOverride of 0 or more replaces the hour and clears the minutes, so 0 turns 23:59 into
// that date's midnight; the default of -1 keeps the time as written.
std::int64_t localSeconds(const char* text, int hourOverride = -1) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    EXPECT_EQ(std::sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5) << text;
    if (hourOverride >= 0) h = hourOverride, mi = 0;
    return civilSeconds(y, mo, d, h, mi);
}

double passTime(const Reference& r) {
    return sunTimeOf(static_cast<double>(localSeconds(r.local) + r.zoneHours * 3600));
}
// The time of day is cleared before the zone is added, since the day starts at local midnight, not
// universal midnight. For 1944-12-31 23:59 with 3 hours the day starts at 03:00 universal time,
// while the pass falls at 02:59 on 1 January 1945.
double dayStartOf(const Reference& r) {
    return sunTimeOf(static_cast<double>(localSeconds(r.local, 0) + r.zoneHours * 3600));
}

double angleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(EphemerisYears, AgreesWithAnIndependentEphemerisFrom1900To2199) {
    for (const Reference& r : references) {
        EphemerisCache places;
        const ApparentSun sun = apparentSun(passTime(r), places);
        EXPECT_NEAR(sun.subSolar.latitude, r.subLatitude, subSolarTolerance) << r.local;
        EXPECT_NEAR(angleDifference(sun.subSolar.longitude, r.subLongitude), 0.0, subSolarTolerance) << r.local;
        const SunAzimuthElevation ae = topocentricAzimuthElevation(sun, r.latitude * degToRad, r.longitude * degToRad);
        EXPECT_NEAR(angleDifference(ae.sunAzimuth, r.azimuth), 0.0, horizontalTolerance) << r.local;
        EXPECT_NEAR(ae.sunElevation, r.elevation, horizontalTolerance) << r.local;

        const double dayStart = dayStartOf(r);
        const AlmanacDay day = almanacDay(dayStart, r.latitude * degToRad, r.longitude * degToRad, places);
        // The rise and set compared below need a day that has both, so another kind ends the test
        // here.
        ASSERT_EQ(day.kind, AlmanacDay::Kind::events) << r.local;
        EXPECT_NEAR((day.rise - dayStart) * 1440.0, r.rise, riseSetTolerance) << r.local;
        EXPECT_NEAR((day.set - dayStart) * 1440.0, r.set, riseSetTolerance) << r.local;
    }
}

}  // namespace
