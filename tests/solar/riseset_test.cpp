#include "solar/riseset.h"

#include <gtest/gtest.h>

#include "base/clocktext.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "base/numeric.h"

namespace {

constexpr double pi = std::numbers::pi;

// The worked pass: 12 June 1988 12:00 at zone hours 5.
constexpr double workedDelta = 23.158344514417493;
constexpr double workedLambda = -75.13243644023287;

TEST(RiseSetTimes, WorkedExample) {
    const solar::RiseSetTimes r = solar::riseSetTimes(0.5, workedDelta, workedLambda, 40 * base::degToRad, -75 * base::degToRad);
    EXPECT_NEAR(r.halfDayArc, 111.0337, 5e-5);
    EXPECT_EQ(base::hourMinuteText(r.riseMinute), "04:30");
    EXPECT_EQ(base::hourMinuteText(r.setMinute), "19:29");
}

TEST(RiseSetTimes, Cases) {
    struct Case {
        const char* what;
        double dayFraction, delta, lambdaS, latitude, longitude;  // degrees
        double halfDayArc;
        const char* rise;
        const char* set;
    };
    const std::vector<Case> cases = {
        {"equinox at Greenwich", 0.5, 0.0, 0.0, 0.0, 0.0, 90.0, "05:55", "18:05"},
        {"equinox, 50 north", 0.5, 0.0, 0.0, 50.0, 0.0, 90.0, "05:55", "18:05"},
        {"sun does not set", 0.5, workedDelta, workedLambda, 80.0, -75.0, 180.0, "23:55", "00:04"},
        {"sun does not rise", 0.5, workedDelta, workedLambda, -80.0, -75.0, 0.0, "11:55", "12:04"},
        {"X exactly 0 is polar", 0.5, 0.0, 0.0, 90.0, 0.0, 0.0, "11:55", "12:05"},
    };
    for (const Case& c : cases) {
        const solar::RiseSetTimes r = solar::riseSetTimes(c.dayFraction, c.delta, c.lambdaS, c.latitude * base::degToRad,
                                            c.longitude * base::degToRad);
        EXPECT_NEAR(r.halfDayArc, c.halfDayArc, 1e-9) << c.what;
        EXPECT_EQ(base::hourMinuteText(r.riseMinute), c.rise) << c.what;
        EXPECT_EQ(base::hourMinuteText(r.setMinute), c.set) << c.what;
    }
}

TEST(RiseSetTimes, MinuteAfterTheLastOfTheDayShowsMidnight) {
    // Set at T = 1 - 0.2 minutes: the nearest minute is 1440, shown as 00:00.
    const double dayFraction = 1.0 - 0.25 - 4.9 / 1440.0 - 0.2 / 1440.0;
    const solar::RiseSetTimes r = solar::riseSetTimes(dayFraction, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(base::hourMinuteText(r.setMinute), "00:00");
}

// Whole turns of the observer's longitude or whole days of the day
// fraction change nothing; far-out and non-finite inputs cost no more than
// ordinary ones and still give two minutes of the day.
TEST(RiseSetTimes, FarOutInputsAreBoundedAndAgree) {
    const solar::RiseSetTimes ref = solar::riseSetTimes(0.5, workedDelta, workedLambda, 40 * base::degToRad, -75 * base::degToRad);
    for (double turns : {1.0, -3.0, 1e6, -1e9}) {
        const double lon = (-75.0 + 360.0 * turns) * base::degToRad;
        const solar::RiseSetTimes r = solar::riseSetTimes(0.5, workedDelta, workedLambda, 40 * base::degToRad, lon);
        EXPECT_EQ(r.riseMinute, ref.riseMinute) << turns;
        EXPECT_EQ(r.setMinute, ref.setMinute) << turns;
    }
    for (double days : {1.0, 250.0, -1e7, 1e12}) {
        const solar::RiseSetTimes r = solar::riseSetTimes(0.5 + days, workedDelta, workedLambda, 40 * base::degToRad, -75 * base::degToRad);
        EXPECT_EQ(r.riseMinute, ref.riseMinute) << days;
        EXPECT_EQ(r.setMinute, ref.setMinute) << days;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {nan, inf, -inf, 1e300, -1e300}) {
        for (const solar::RiseSetTimes& r : {solar::riseSetTimes(v, workedDelta, workedLambda, 0.7, -1.3),
                                      solar::riseSetTimes(0.5, v, workedLambda, 0.7, -1.3),
                                      solar::riseSetTimes(0.5, workedDelta, v, 0.7, -1.3),
                                      solar::riseSetTimes(0.5, workedDelta, workedLambda, v, -1.3),
                                      solar::riseSetTimes(0.5, workedDelta, workedLambda, 0.7, v),
                                      solar::riseSetTimes(0.5, workedDelta, workedLambda, 0.7, 1e12 * base::degToRad)}) {
            EXPECT_TRUE(r.riseMinute >= 0 && r.riseMinute < 1440) << r.riseMinute;
            EXPECT_TRUE(r.setMinute >= 0 && r.setMinute < 1440) << r.setMinute;
        }
    }
}

TEST(WrapDayFraction, MatchesTheStepwiseLoopAndStaysBounded) {
    auto literal = [](double t) {
        while (t < 0) t += 1;
        while (t >= 1) t -= 1;
        return t;
    };
    for (double t : {0.0, 0.5, 0.999999, 1.0, 1.25, -0.25, -1e-20, 99.75, -99.75, 100.5, -100.5, 37.123456789}) {
        EXPECT_EQ(solar::wrapDayFraction(t), literal(t)) << t;
    }
    for (double t : {1e12 + 0.25, -1e12 - 0.25, 1e300, -1e300, 4503599627370495.5}) {
        const double w = solar::wrapDayFraction(t);
        EXPECT_GE(w, 0.0) << t;
        EXPECT_LT(w, 1.0) << t;
    }
    EXPECT_EQ(solar::wrapDayFraction(1e12 + 0.25), 0.25);
    EXPECT_EQ(solar::wrapDayFraction(-1e12 - 0.25), 0.75);
    EXPECT_TRUE(std::isnan(solar::wrapDayFraction(std::numeric_limits<double>::quiet_NaN())));
}

TEST(FullCircleAngle, Quadrants) {
    struct Case {
        double y, x, angle;
    };
    for (const Case& c : {Case{1, 1, pi / 4}, Case{-1, 1, 7 * pi / 4}, Case{1, -1, 3 * pi / 4},
                          Case{-1, -1, 5 * pi / 4}, Case{0, 1, 0}, Case{0, -1, pi}, Case{1, 0, pi / 2},
                          Case{-1, 0, 3 * pi / 2}, Case{0, 0, pi / 2}, Case{-0.0, 1, 0}}) {
        EXPECT_NEAR(solar::fullCircleAngle(c.y, c.x), c.angle, 1e-15) << c.y << "," << c.x;
    }
    // A vanishing negative y rounds 2 pi - a up to 2 pi; the result stays
    // below 2 pi.
    EXPECT_LT(solar::fullCircleAngle(-1e-300, 1.0), 2 * pi);
    EXPECT_GE(solar::fullCircleAngle(-1e-300, 1.0), 0.0);
}

TEST(SunAzimuthElevation, WorkedExample) {
    const solar::SunAzimuthElevation a = solar::sunAzimuthElevation(workedDelta, workedLambda, 40 * base::degToRad, -75 * base::degToRad);
    EXPECT_NEAR(a.sunAzimuth, 180.4203, 5e-5);
    EXPECT_NEAR(a.sunElevation, 73.1580, 5e-5);
}

TEST(SunAzimuthElevation, Directions) {
    struct Case {
        const char* what;
        double delta, lambdaS, latitude, longitude;  // degrees
        double azimuth, elevation;
    };
    const std::vector<Case> cases = {
        {"due north", 60.0, 0.0, 40.0, 0.0, 0.0, 70.0},
        {"due south", 20.0, 0.0, 40.0, 0.0, 180.0, 70.0},
        {"zenith", 0.0, 0.0, 0.0, 0.0, 90.0, 90.0},
        {"rising in the east", 0.0, 90.0, 0.0, 0.0, 90.0, 0.0},
        {"setting in the west", 0.0, -90.0, 0.0, 0.0, 270.0, 0.0},
        {"nadir", 0.0, 180.0, 0.0, 0.0, 90.0, -90.0},
        {"night", 20.0, 180.0, 40.0, 0.0, 0.0, -30.0},
    };
    for (const Case& c : cases) {
        const solar::SunAzimuthElevation a =
            solar::sunAzimuthElevation(c.delta, c.lambdaS, c.latitude * base::degToRad, c.longitude * base::degToRad);
        EXPECT_NEAR(a.sunAzimuth, c.azimuth, 1e-9) << c.what;
        EXPECT_NEAR(a.sunElevation, c.elevation, 1e-9) << c.what;
    }
}

TEST(SunAzimuthElevation, StaysInRange) {
    for (int i = 0; i < 20000; ++i) {
        const double delta = -23.44 + std::fmod(i * 0.731, 46.88);
        const double lambdaS = -180.0 + std::fmod(i * 7.77, 360.0);
        const double lat = (-90.0 + std::fmod(i * 3.3, 180.0)) * base::degToRad;
        const double lon = (-180.0 + std::fmod(i * 11.1, 360.0)) * base::degToRad;
        const solar::SunAzimuthElevation a = solar::sunAzimuthElevation(delta, lambdaS, lat, lon);
        ASSERT_GE(a.sunAzimuth, 0.0);
        ASSERT_LT(a.sunAzimuth, 360.0);
        ASSERT_GE(a.sunElevation, -90.0);
        ASSERT_LE(a.sunElevation, 90.0);
    }
}

}  // namespace
