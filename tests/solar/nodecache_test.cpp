#include "solar/nodecache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/numeric.h"
#include "solar/earth.h"
#include "solar/ephemeris.h"
#include "solar/moon.h"
#include "time/calendar.h"
#include "time/make_date.h"

namespace {

// Universal time of a date, as the display cycle counts it (zone UT).
double utOf(int year, int month, int day, int hour = 12, int minute = 0) {
    return timecal::dayNumberFromDate(makeDate(year, month, day, hour, minute)) - 0.5;
}

// Displayed moments that jump years apart and come back, each a number of
// node spacings after a date.  The ring then holds, in its oldest slots,
// places of the last moment's first nodes while its last node is missing:
// computing that one must not take the place of one the same lookup uses.
struct Moment {
    double date;
    int nodesOn;
};
const double april8 = utOf(1988, 4, 8, 7, 12), march14 = utOf(1989, 3, 14), may22 = utOf(1990, 5, 22),
             april4 = utOf(1988, 4, 4, 0);
const std::vector<Moment> jumps = {{april8, 0}, {march14, 0}, {may22, 0}, {april4, 0}, {march14, 1}, {april8, 1}};

// More jumps between the same years, a few days on or back each time.
std::vector<double> wanderingMoments(double spacing) {
    std::vector<double> moments;
    std::uint32_t state = 12345;
    const double dates[] = {april4, march14, may22, april8};
    for (int i = 0; i < 120; ++i) {
        state = state * 1664525u + 1013904223u;
        const double date = dates[(state >> 8) % 4];
        const double nodesOn = static_cast<double>((state >> 12) % 9) - 4.0;
        const double withinNode = static_cast<double>((state >> 20) % 4) * 0.25 * spacing;
        moments.push_back(date + nodesOn * spacing + withinNode);
    }
    return moments;
}

const double observerLatitude = 40.0 * base::degToRad, observerLongitude = -75.0 * base::degToRad;

void expectSameSun(const solar::ApparentSun& kept, const solar::ApparentSun& fresh, double t) {
    EXPECT_EQ(kept.subSolar.latitude, fresh.subSolar.latitude) << t;
    EXPECT_EQ(kept.subSolar.longitude, fresh.subSolar.longitude) << t;
    EXPECT_EQ(kept.distance, fresh.distance) << t;
}

// The moon's figures of a pass, rise and set of its day included (NaN
// for none, which compares equal here).
std::vector<double> moonFigures(double t, solar::MoonCache& places, bool withDay) {
    const solar::MoonPlace place = solar::moonPlace(t, places);
    std::vector<double> figures{place.subLunar.latitude, place.subLunar.longitude, place.distance,
                                place.illumination, place.elongation};
    if (withDay) {
        solar::MoonDay day;
        const double dayStart = std::floor(t + 0.5) - 0.5;
        solar::moonDay(dayStart, dayStart + 1.0, observerLatitude, observerLongitude, day, places);
        figures.push_back(std::isnan(day.rise) ? -1.0 : day.rise);
        figures.push_back(std::isnan(day.set) ? -1.0 : day.set);
    }
    return figures;
}

TEST(NodeCache, SunAfterJumpsIsWhatAFreshCacheGives) {
    solar::EphemerisCache places;
    for (const Moment& m : jumps) {
        const double t = m.date + m.nodesOn;
        solar::EphemerisCache empty;
        expectSameSun(solar::apparentSun(t, places), solar::apparentSun(t, empty), t);
    }
    // Whole passes: the sun, then the day's rise and set from the same ring.
    for (double t : wanderingMoments(1.0)) {
        const double dayStart = std::floor(t + 0.5) - 0.5, dayFraction = t - dayStart;
        solar::EphemerisCache empty;
        const solar::ApparentSun kept = solar::apparentSun(t, places), fresh = solar::apparentSun(t, empty);
        expectSameSun(kept, fresh, t);
        solar::AlmanacDay keptDay, freshDay;
        const solar::RiseSetTimes keptTexts = solar::almanacRiseSetTimes(
            dayFraction, dayStart, kept, observerLatitude, observerLongitude, keptDay, places);
        const solar::RiseSetTimes freshTexts = solar::almanacRiseSetTimes(
            dayFraction, dayStart, fresh, observerLatitude, observerLongitude, freshDay, empty);
        EXPECT_EQ(keptDay.rise, freshDay.rise) << t;
        EXPECT_EQ(keptDay.set, freshDay.set) << t;
        EXPECT_EQ(keptTexts.riseMinute, freshTexts.riseMinute) << t;
        EXPECT_EQ(keptTexts.setMinute, freshTexts.setMinute) << t;
    }
}

TEST(NodeCache, MoonAfterJumpsIsWhatAFreshCacheGives) {
    solar::MoonCache places;
    for (const Moment& m : jumps) {
        const double t = m.date + m.nodesOn * solar::moonNodeSpacing;
        solar::MoonCache empty;
        EXPECT_EQ(moonFigures(t, places, false), moonFigures(t, empty, false)) << t;
    }
    for (double t : wanderingMoments(solar::moonNodeSpacing)) {
        solar::MoonCache empty;
        EXPECT_EQ(moonFigures(t, places, true), moonFigures(t, empty, true)) << t;
    }
}

// The sun of 9 April 1988 07:12 UT after the jumps, against the ephemeris
// at that moment and the Astronomical Almanac's low-precision formulae for
// the sun (good to 0.01 degrees from 1950 to 2050; nothing shared with the
// ephemeris).
TEST(NodeCache, SunAfterJumpsAgreesWithTheAlmanacFormulae) {
    solar::EphemerisCache places;
    solar::ApparentSun sun;
    double t = 0.0;
    for (const Moment& m : jumps) {
        t = m.date + m.nodesOn;
        sun = solar::apparentSun(t, places);
    }
    ASSERT_EQ(t, utOf(1988, 4, 9, 7, 12));

    const double n = solar::julianDateOfEpoch + t - 2451545.0;  // days from J2000.0
    const double meanLongitude = 280.460 + 0.9856474 * n;
    const double anomaly = (357.528 + 0.9856003 * n) * base::degToRad;
    const double lambda =
        (meanLongitude + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2.0 * anomaly)) * base::degToRad;
    const double epsilon = (23.439 - 0.0000004 * n) * base::degToRad;
    const double declination = std::asin(std::sin(epsilon) * std::sin(lambda)) * base::radToDeg;
    const double rightAscension =
        std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda)) * base::radToDeg;
    const double siderealTime = 280.46061837 + 360.98564736629 * n;  // Greenwich mean, degrees
    const double subLongitude = std::remainder(rightAscension - siderealTime, 360.0);

    EXPECT_NEAR(sun.subSolar.latitude, 7.69, 0.005);
    EXPECT_NEAR(sun.subSolar.latitude, declination, 0.01);
    EXPECT_NEAR(std::remainder(sun.subSolar.longitude - subLongitude, 360.0), 0.0, 0.01);
    const solar::ApparentSun direct = solar::apparentSunAt(t);
    EXPECT_NEAR(sun.subSolar.latitude, direct.subSolar.latitude, 1e-6);
    EXPECT_NEAR(std::remainder(sun.subSolar.longitude - direct.subSolar.longitude, 360.0), 0.0, 1e-6);
}

}  // namespace
