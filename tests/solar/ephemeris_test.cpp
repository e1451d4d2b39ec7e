#include "solar/ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/numeric.h"
#include "time/calendar.h"
#include "time/make_date.h"

namespace {

// Reference values from an independent computation: PyEphem (Debian's
// python3-ephem 4.1.4, the libastro library with the VSOP87 theory; no
// ERFA code), worked out once by tests/solar/ephemeris_reference.py, which
// says how each column is defined.  The two agree far more closely than
// the tolerances: within 0.002 degrees and a second of time.
struct Reference {
    const char* local;  // the displayed local time
    int zoneHours;
    double latitude, longitude;       // observer, degrees
    double subLatitude, subLongitude; // sub-solar point, degrees
    double azimuth, elevation;        // degrees
    const char* rise;                 // minutes after local midnight, or "up" / "down"
    const char* set;
};

const Reference references[] = {
    {"1988-06-12 12:00", 5, 40.00, -75.00, 23.19700, -75.02675, 180.0850, 73.1963, "270.530", "1169.414"},
    {"2000-02-29 12:00", 0, 51.48, 0.00, -7.74105, 3.11593, 176.4080, 30.7160, "406.807", "1059.000"},
    {"1961-07-15 18:45", 3, -54.80, -68.30, 21.45871, -144.77918, 293.2452, -9.9943, "587.577", "1050.937"},
    {"1970-01-01 09:00", -9, 35.70, 139.70, -23.05671, -179.18206, 140.0562, 19.5324, "411.037", "998.127"},
    {"2024-03-20 03:00", 0, 64.10, -21.90, -0.00162, 136.85510, 23.3736, -24.0277, "446.769", "1184.679"},
    {"2015-12-21 23:30", -2, -33.90, 18.40, -23.43423, -142.96888, 199.7813, -29.9908, "331.858", "1196.758"},
    {"2049-09-01 13:05", -8, 1.30, 103.80, 8.10780, 103.74990, 359.5816, 83.1917, "420.773", "1148.807"},
    // Beyond the polar circle at midsummer and midwinter.
    {"1995-06-21 12:00", -1, 69.65, 18.96, 23.43701, 15.40947, 184.5105, 43.7367, "up", "up"},
    {"1995-12-21 12:00", -1, 69.65, 18.96, -23.43402, 14.46712, 184.1278, -3.1428, "down", "down"},
    // Just below the polar circle: this day's set falls after its midnight.
    {"2021-06-08 12:00", -1, 66.20, 10.00, 22.88445, 14.77443, 173.5950, 46.5752, "43.981", "1444.779"},
};

constexpr double subSolarTolerance = 0.005;    // degrees
constexpr double horizontalTolerance = 0.01;   // degrees
constexpr double riseSetTolerance = 1.0;       // minutes

timecal::DayNumber displayDayOf(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    EXPECT_EQ(std::sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5) << text;
    return timecal::dayNumberFromDate(makeDate(y, mo, d, h, mi));
}

// The pass's universal time and the local day's midnight, as the display
// cycle forms them.
double passTime(const Reference& r) { return displayDayOf(r.local) + r.zoneHours / 24.0 - 0.5; }
double dayStartOf(const Reference& r) { return std::floor(displayDayOf(r.local)) + r.zoneHours / 24.0 - 0.5; }

double angleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

// Minutes after midnight of an "hh:mm " text.

TEST(EphemerisSun, AgreesWithAnIndependentEphemeris) {
    solar::EphemerisCache places;
    for (const Reference& r : references) {
        const solar::ApparentSun sun = solar::apparentSun(passTime(r), places);
        EXPECT_NEAR(sun.subSolar.latitude, r.subLatitude, subSolarTolerance) << r.local;
        EXPECT_NEAR(angleDifference(sun.subSolar.longitude, r.subLongitude), 0.0, subSolarTolerance) << r.local;
        EXPECT_GE(sun.subSolar.longitude, -180.0);
        EXPECT_LE(sun.subSolar.longitude, 180.0);
        EXPECT_NEAR(sun.distance, 1.0, 0.0168) << r.local;

        const solar::SunAzimuthElevation ae =
            solar::topocentricAzimuthElevation(sun, r.latitude * base::degToRad, r.longitude * base::degToRad);
        EXPECT_NEAR(angleDifference(ae.sunAzimuth, r.azimuth), 0.0, horizontalTolerance) << r.local;
        EXPECT_GE(ae.sunAzimuth, 0.0);
        EXPECT_LT(ae.sunAzimuth, 360.0);
        EXPECT_NEAR(ae.sunElevation, r.elevation, horizontalTolerance) << r.local;
    }
}

TEST(AlmanacRiseSet, AgreesWithAnIndependentEphemeris) {
    for (const Reference& r : references) {
        const double lat = r.latitude * base::degToRad, lon = r.longitude * base::degToRad;
        const double dayStart = dayStartOf(r);
        const timecal::DayNumber displayDay = displayDayOf(r.local);
        const double dayFraction = displayDay - std::trunc(displayDay);
        solar::EphemerisCache places;
        const solar::ApparentSun sun = solar::apparentSun(passTime(r), places);
        solar::AlmanacDay day;
        const solar::RiseSetTimes texts = solar::almanacRiseSetTimes(dayFraction, dayStart, sun, lat, lon, day, places);
        const std::string rise = r.rise;
        if (rise == "up" || rise == "down") {
            // The texts the model gives a sun that does not set or rise.
            const bool up = rise == "up";
            EXPECT_EQ(day.kind, up ? solar::AlmanacDay::Kind::sunUp : solar::AlmanacDay::Kind::sunDown) << r.local;
            const solar::RiseSetTimes model = solar::riseSetTimesOfArc(dayFraction, sun.subSolar.longitude, lon, up ? 180.0 : 0.0);
            EXPECT_EQ(texts.riseMinute, model.riseMinute) << r.local;
            EXPECT_EQ(texts.setMinute, model.setMinute) << r.local;
            continue;
        }
        ASSERT_EQ(day.kind, solar::AlmanacDay::Kind::events) << r.local;
        const double refRise = std::atof(r.rise), refSet = std::atof(r.set);
        EXPECT_NEAR((day.rise - dayStart) * 1440.0, refRise, riseSetTolerance) << r.local;
        EXPECT_NEAR((day.set - dayStart) * 1440.0, refSet, riseSetTolerance) << r.local;
        // The minutes shown: the local clock time to the nearest minute.
        EXPECT_NEAR(std::remainder(texts.riseMinute - refRise, 1440.0), 0.0, riseSetTolerance + 0.5)
            << r.local << " " << texts.riseMinute;
        EXPECT_NEAR(std::remainder(texts.setMinute - refSet, 1440.0), 0.0, riseSetTolerance + 0.5)
            << r.local << " " << texts.setMinute;
    }
}

TEST(AlmanacRiseSet, WorkedOutOnlyWhenTheDayOrTheObserverChanges) {
    const Reference& r = references[0];
    const double lat = r.latitude * base::degToRad, lon = r.longitude * base::degToRad;
    const double dayStart = dayStartOf(r);
    solar::EphemerisCache places;
    const solar::ApparentSun sun = solar::apparentSun(passTime(r), places);

    // A stored day is used as it stands.
    solar::AlmanacDay day;
    day.kind = solar::AlmanacDay::Kind::events;
    day.dayStart = dayStart;
    day.observerLatitude = lat;
    day.observerLongitude = lon;
    day.rise = dayStart + 0.25;
    day.set = dayStart + 0.75;
    solar::RiseSetTimes texts = solar::almanacRiseSetTimes(0.5, dayStart, sun, lat, lon, day, places);
    EXPECT_EQ(texts.riseMinute, 6 * 60);
    EXPECT_EQ(texts.setMinute, 18 * 60);

    // Another day, another observer: worked out afresh and stored.
    const auto fresh = [&](double start, double longitude) {
        solar::AlmanacDay empty;
        return solar::almanacRiseSetTimes(0.5, start, sun, lat, longitude, empty, places);
    };
    texts = solar::almanacRiseSetTimes(0.5, dayStart + 1.0, sun, lat, lon, day, places);
    EXPECT_EQ(day.dayStart, dayStart + 1.0);
    EXPECT_EQ(texts.riseMinute, fresh(dayStart + 1.0, lon).riseMinute);
    EXPECT_NE(texts.riseMinute, 6 * 60);
    day.rise = dayStart + 1.25;
    texts = solar::almanacRiseSetTimes(0.5, dayStart + 1.0, sun, lat, -70.0 * base::degToRad, day, places);
    EXPECT_EQ(day.observerLongitude, -70.0 * base::degToRad);
    EXPECT_EQ(texts.riseMinute, fresh(dayStart + 1.0, -70.0 * base::degToRad).riseMinute);
    EXPECT_NE(texts.riseMinute, 6 * 60);
}

TEST(EphemerisSun, InterpolatedBetweenPlacesAsTheEphemerisGivesIt) {
    // Times through a day, around a leap second (end of 1998) and at the
    // whole days themselves, each against the ephemeris at that time.
    solar::EphemerisCache places;
    const double newYear1999 = displayDayOf("1999-01-01 00:00") - 0.5;
    for (double t : {15869.0, 15869.2083, 15869.5, 15869.9999, newYear1999 - 0.3, newYear1999 - 1e-6, newYear1999,
                     newYear1999 + 0.7, 42000.61, -3000.25}) {
        const solar::ApparentSun direct = solar::apparentSunAt(t);
        const solar::ApparentSun interpolated = solar::apparentSun(t, places);
        EXPECT_NEAR(interpolated.subSolar.latitude, direct.subSolar.latitude, 1e-6) << t;
        EXPECT_NEAR(angleDifference(interpolated.subSolar.longitude, direct.subSolar.longitude), 0.0, 1e-6) << t;
        EXPECT_NEAR(interpolated.distance, direct.distance, 1e-8) << t;
    }
}

TEST(EphemerisSun, FarAndNonFiniteTimesGiveFiniteValues) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    solar::EphemerisCache places;
    const solar::ApparentSun atHalf = solar::apparentSunAt(0.5);
    for (double t : {nan, inf, -inf}) {
        for (const solar::ApparentSun& s : {solar::apparentSunAt(t), solar::apparentSun(t, places)}) {
            EXPECT_NEAR(s.subSolar.latitude, atHalf.subSolar.latitude, 1e-6) << t;
            EXPECT_NEAR(s.subSolar.longitude, atHalf.subSolar.longitude, 1e-6) << t;
        }
    }
    // A two-digit year 65,536 years on, times before 1945, and times the
    // series cannot follow at all.
    for (double t : {-20000.0, 2.4e7, -1e9, 1e14, 1e15, 1e300, -1e300}) {
        for (const solar::ApparentSun& s : {solar::apparentSunAt(t), solar::apparentSun(t, places)}) {
            EXPECT_TRUE(s.subSolar.latitude >= -90.0 && s.subSolar.latitude <= 90.0) << t;
            EXPECT_TRUE(s.subSolar.longitude >= -180.0 && s.subSolar.longitude <= 180.0) << t;
            EXPECT_TRUE(std::isfinite(s.distance) && s.distance > 0.0) << t;
            const solar::SunAzimuthElevation ae = solar::topocentricAzimuthElevation(s, 0.7, -1.3);
            EXPECT_TRUE(ae.sunAzimuth >= 0.0 && ae.sunAzimuth < 360.0) << t;
            EXPECT_TRUE(ae.sunElevation >= -90.0 && ae.sunElevation <= 90.0) << t;
            solar::AlmanacDay day;
            const solar::RiseSetTimes texts = solar::almanacRiseSetTimes(0.5, t, s, 0.7, -1.3, day, places);
            EXPECT_TRUE(texts.riseMinute >= 0 && texts.riseMinute < 1440) << t;
            EXPECT_TRUE(texts.setMinute >= 0 && texts.setMinute < 1440) << t;
        }
    }
}

}  // namespace
