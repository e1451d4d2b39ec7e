#include "solar/moon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/numeric.h"
#include "time/calendar.h"
#include "time/make_date.h"

namespace {

using base::degToRad;
using namespace solar;

// Reference values from an independent computation: PyEphem (Debian's
// python3-ephem 4.1.4, the libastro library with its own lunar theory; no
// ERFA code), made by tests/solar/moon_reference.py, which says how each
// column is defined.  Its lit part is an approximation of its own, up to
// 0.003 from the one its own positions give; ours is the exact geometry.
struct Reference {
    const char* local;  // the displayed local time
    int zoneHours;
    double latitude, longitude;        // observer, degrees
    double subLatitude, subLongitude;  // sub-lunar point, degrees
    double illumination;
    double elongation;             // degrees
    double azimuth, elevation;     // degrees, topocentric
    double rise, set;              // minutes after local midnight, -1 none that day
};

const Reference references[] = {
#define MOON_REFERENCE_ROWS
#include "solar/moon_reference.inc"
#undef MOON_REFERENCE_ROWS
};

struct Phase {
    const char* utc;
    int step;
};

const Phase phases[] = {
#define MOON_REFERENCE_PHASES
#include "solar/moon_reference.inc"
#undef MOON_REFERENCE_PHASES
};

constexpr double subLunarTolerance = 0.02;     // degrees
constexpr double illuminationTolerance = 0.005;
constexpr double elongationTolerance = 0.05;   // degrees
constexpr double horizontalTolerance = 0.05;   // degrees
constexpr double riseSetTolerance = 2.0;       // minutes

timecal::DayNumber dayOf(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    EXPECT_GE(std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 5) << text;
    return timecal::dayNumberFromDate(makeDate(y, mo, d, h, mi, s));
}

// The pass's universal time and the local day's midnight, as the display
// cycle forms them.
double passTime(const Reference& r) { return dayOf(r.local) + r.zoneHours / 24.0 - 0.5; }
double dayStartOf(const Reference& r) { return std::floor(dayOf(r.local)) + r.zoneHours / 24.0 - 0.5; }

double angleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(Moon, AgreesWithAnIndependentEphemeris) {
    MoonCache cache;
    double worstSubLunar = 0.0, worstIllumination = 0.0, worstHorizontal = 0.0;
    for (const Reference& r : references) {
        const MoonPlace moon = moonPlace(passTime(r), cache);
        const double dLat = std::fabs(moon.subLunar.latitude - r.subLatitude);
        const double dLon = std::fabs(angleDifference(moon.subLunar.longitude, r.subLongitude));
        EXPECT_LE(dLat, subLunarTolerance) << r.local;
        EXPECT_LE(dLon, subLunarTolerance) << r.local;
        EXPECT_GE(moon.subLunar.longitude, -180.0);
        EXPECT_LE(moon.subLunar.longitude, 180.0);
        EXPECT_NEAR(moon.illumination, r.illumination, illuminationTolerance) << r.local;
        EXPECT_NEAR(angleDifference(moon.elongation, r.elongation), 0.0, elongationTolerance) << r.local;
        EXPECT_EQ(moon.waxing, r.elongation < 180.0) << r.local;
        // Between the nearest and farthest perigee and apogee.
        EXPECT_GT(moon.distance, 356000.0 / 149597870.7) << r.local;
        EXPECT_LT(moon.distance, 407000.0 / 149597870.7) << r.local;

        const SunAzimuthElevation ae = moonAzimuthElevation(moon, r.latitude * degToRad, r.longitude * degToRad);
        const double dAz = std::fabs(angleDifference(ae.sunAzimuth, r.azimuth));
        const double dEl = std::fabs(ae.sunElevation - r.elevation);
        // The azimuth near the zenith is ill defined: compare the arc.
        EXPECT_LE(dAz * std::cos(r.elevation * degToRad), horizontalTolerance) << r.local;
        EXPECT_LE(dEl, horizontalTolerance) << r.local;
        EXPECT_GE(ae.sunAzimuth, 0.0);
        EXPECT_LT(ae.sunAzimuth, 360.0);

        worstSubLunar = std::max({worstSubLunar, dLat, dLon});
        worstIllumination = std::max(worstIllumination, std::fabs(moon.illumination - r.illumination));
        worstHorizontal = std::max({worstHorizontal, dAz * std::cos(r.elevation * degToRad), dEl});
    }
    RecordProperty("worstSubLunarDegrees", std::to_string(worstSubLunar));
    RecordProperty("worstIllumination", std::to_string(worstIllumination));
    RecordProperty("worstHorizontalDegrees", std::to_string(worstHorizontal));
}

TEST(Moon, InterpolatedPlaceMatchesTheEphemeris) {
    MoonCache cache;
    for (const Reference& r : references) {
        const double t = passTime(r);
        const MoonPlace direct = moonPlaceAt(t);
        const MoonPlace cached = moonPlace(t, cache);
        // Within an arc-second and 5 km.
        EXPECT_NEAR(cached.subLunar.latitude, direct.subLunar.latitude, 3e-4) << r.local;
        EXPECT_NEAR(angleDifference(cached.subLunar.longitude, direct.subLunar.longitude), 0.0, 3e-4) << r.local;
        EXPECT_NEAR(cached.illumination, direct.illumination, 1e-5) << r.local;
        EXPECT_NEAR(cached.distance, direct.distance, 3e-8) << r.local;
    }
}

TEST(MoonDay, RiseAndSetAgreeWithAnIndependentEphemeris) {
    MoonCache cache;
    MoonDay day;
    double worst = 0.0;
    for (const Reference& r : references) {
        const double dayStart = dayStartOf(r);
        const MoonDay& d =
            moonDay(dayStart, dayStart + 1.0, r.latitude * degToRad, r.longitude * degToRad, day, cache);
        const struct {
            double ours, reference;
            const char* what;
        } events[] = {{d.rise, r.rise, "rise"}, {d.set, r.set, "set"}};
        for (const auto& e : events) {
            if (e.reference < 0.0) {
                EXPECT_TRUE(std::isnan(e.ours)) << r.local << " " << e.what << " " << (e.ours - dayStart) * 1440.0;
                continue;
            }
            ASSERT_FALSE(std::isnan(e.ours)) << r.local << " " << e.what;
            const double minutes = (e.ours - dayStart) * 1440.0;
            EXPECT_NEAR(minutes, e.reference, riseSetTolerance) << r.local << " " << e.what;
            worst = std::max(worst, std::fabs(minutes - e.reference));
            // The minute shown: the same minute, give or take the rounding.
            const std::optional<int> shown = moonMinuteOfDay(e.ours, dayStart);
            ASSERT_TRUE(shown.has_value());
            EXPECT_NEAR(*shown, e.reference, riseSetTolerance + 0.5) << r.local << " " << *shown;
        }
    }
    RecordProperty("worstRiseSetMinutes", std::to_string(worst));
}

TEST(MoonDay, WorkedOutOnlyWhenTheDayOrTheObserverChanges) {
    MoonCache cache;
    MoonDay day;
    const double dayStart = dayOf("2024-03-10 00:00") + 5 / 24.0 - 0.5;
    const double lat = 40.0 * degToRad, lon = -75.0 * degToRad;
    moonDay(dayStart, dayStart + 1.0, lat, lon, day, cache);
    // A marked copy shows whether the second call searched again.
    day.rise = 12345.0;
    EXPECT_EQ(moonDay(dayStart, dayStart + 1.0, lat, lon, day, cache).rise, 12345.0);
    EXPECT_NE(moonDay(dayStart + 1.0, dayStart + 2.0, lat, lon, day, cache).rise, 12345.0);
    day.rise = 12345.0;
    EXPECT_NE(moonDay(dayStart + 1.0, dayStart + 2.0, lat, lon + 1e-3, day, cache).rise, 12345.0);
}

TEST(MoonDay, FarAndNaNDaysHaveNoEvents) {
    MoonCache cache;
    for (double dayStart : {std::numeric_limits<double>::quiet_NaN(), 1e15, -1e15}) {
        MoonDay day;
        const MoonDay& d = moonDay(dayStart, dayStart + 1.0, 0.7, -1.3, day, cache);
        EXPECT_TRUE(std::isnan(d.rise));
        EXPECT_TRUE(std::isnan(d.set));
    }
}

TEST(Moon, PhaseStepsCentreOnThePrincipalPhases) {
    MoonCache cache;
    for (const Phase& p : phases) {
        const double t = dayOf(p.utc) - 0.5;
        EXPECT_EQ(moonPhaseStep(moonPlace(t, cache).elongation), p.step) << p.utc;
        // Two days either side is still the same step (the step is 3.7 days
        // wide); the waxing flag turns at full and new moon.
        EXPECT_EQ(moonPhaseStep(moonPlace(t - 1.5, cache).elongation), p.step) << p.utc;
        EXPECT_EQ(moonPhaseStep(moonPlace(t + 1.5, cache).elongation), p.step) << p.utc;
        if (p.step == 0 || p.step == 4) {
            EXPECT_EQ(moonPlace(t - 0.01, cache).waxing, p.step == 4) << p.utc;
            EXPECT_EQ(moonPlace(t + 0.01, cache).waxing, p.step == 0) << p.utc;
        }
    }
}

TEST(Moon, PhaseStepBoundaries) {
    const struct {
        double elongation;
        int step;
    } cases[] = {{0.0, 0},     {22.49, 0}, {22.5, 1},  {67.49, 1}, {90.0, 2},  {180.0, 4},
                 {270.0, 6},   {337.49, 7}, {337.5, 0}, {359.99, 0}, {-1.0, 0}, {360.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(moonPhaseStep(c.elongation), c.step) << c.elongation;
}

TEST(Moon, MinutesOfTheDay) {
    const double dayStart = 100.25;
    const struct {
        double minutes;
        int shown;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.51, 1}, {754.6, 755}, {1439.4, 1439}, {1439.7, 1439}};
    for (const auto& c : cases) EXPECT_EQ(moonMinuteOfDay(dayStart + c.minutes / 1440.0, dayStart), c.shown) << c.minutes;
    EXPECT_FALSE(moonMinuteOfDay(std::numeric_limits<double>::quiet_NaN(), dayStart).has_value());
}

TEST(Moon, TerrestrialTimeGrowsPastTheKnownLeapSeconds) {
    // 69.184 s while the leap seconds are known; then growing, about two
    // and a half minutes more by 2099.
    const double at2020 = moonTtMinusUt(dayOf("2020-01-01 00:00") - 0.5) * 86400.0;
    const double at2026 = moonTtMinusUt(dayOf("2026-01-01 00:00") - 0.5) * 86400.0;
    const double at2099 = moonTtMinusUt(dayOf("2099-12-31 00:00") - 0.5) * 86400.0;
    EXPECT_NEAR(at2020, 69.184, 1e-6);
    EXPECT_NEAR(at2026, 69.184, 0.01);
    EXPECT_GT(at2099, 180.0);
    EXPECT_LT(at2099, 220.0);
    EXPECT_TRUE(std::isfinite(moonTtMinusUt(1e14)));
}

TEST(Moon, NonFiniteTimesAreTakenAsTheEpoch) {
    MoonCache cache;
    const MoonPlace epoch = moonPlaceAt(0.5);
    for (double t : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const MoonPlace m = moonPlace(t, cache);
        EXPECT_EQ(m.subLunar.latitude, epoch.subLunar.latitude);
        EXPECT_EQ(m.subLunar.longitude, epoch.subLunar.longitude);
    }
    const MoonPlace far = moonPlace(1e15, cache);
    EXPECT_TRUE(std::isfinite(far.subLunar.latitude));
    EXPECT_TRUE(std::isfinite(far.illumination));
}

}  // namespace
