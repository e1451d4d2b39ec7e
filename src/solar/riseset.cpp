/*
 * Turns a sub-solar point and an observer's place into rise and set minutes and into azimuth and
 * elevation. riseSetTimes derives the half-day arc and hands it to riseSetTimesOfArc, which sets
 * both times around local apparent noon and rounds them through minuteOfDay. sunAzimuthElevation
 * stands apart from that path and takes both its angles from fullCircleAngle. No state is kept
 * between calls.
 */
#include "solar/riseset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numeric.h"

namespace solar {

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

// Minutes added before the rise and after the set.
constexpr double riseSetAllowance = 4.9 / 1440.0;

}  // namespace

int minuteOfDay(double t) {
    // Rounding comes after the wrap, so it can reach 1440: 0.9998 gives 1440.2, cut to 1440, which
    // becomes minute 0.
    int m = base::truncTo<int>(0.5 + 1440.0 * wrapDayFraction(t));
    if (m >= 1440) m -= 1440;
    return std::clamp(m, 0, 1439);
}

double wrapDayFraction(double t) {
    if (std::isnan(t)) return t;
    if (std::isinf(t)) return 0.0;
    constexpr double far = 100.0;
    // The remainder keeps its sign, so -250.25 becomes -0.25 and one step below makes it 0.75.
    if (t < -far) t = -std::fmod(-t, 1.0);
    else if (t >= 1.0 + far) t = std::fmod(t, 1.0);
    while (t < 0.0) t += 1.0;
    while (t >= 1.0) t -= 1.0;
    return t;
}

RiseSetTimes riseSetTimes(double dayFraction, double sunLatitude, double sunLongitude,
                          double observerLatitude, double observerLongitude) {
    const double phi = observerLatitude;
    const double sDelta = std::sin(sunLatitude * base::degToRad);
    const double cDelta = std::cos(sunLatitude * base::degToRad);
    const double c2 = cDelta * cDelta;
    const double sPhi = std::sin(phi);
    // Positive while the sun both rises and sets; the arctangent below then equals asin(tan phi
    // tan delta). Latitude 60 and declination 20 give an arc of about 129 degrees.
    const double x = c2 - sPhi * sPhi;

    double h0;
    if (x > 0.0) {
        h0 = 90.0 + std::atan(sPhi * sDelta / std::sqrt(x)) * base::radToDeg;
    } else if (phi * sunLatitude > 0.0) {
        h0 = 180.0;  // the sun does not set
    } else {
        // A zero product lands here too, as at a pole with declination 0.
        h0 = 0.0;  // the sun does not rise
    }
    return riseSetTimesOfArc(dayFraction, sunLongitude, observerLongitude, h0);
}

RiseSetTimes riseSetTimesOfArc(double dayFraction, double sunLongitude, double observerLongitude,
                               double halfDayArc) {
    // Whole turns of a far-out longitude are removed first (exactly), so
    // they cost no precision in the sums below.
    double lambdaO = observerLongitude * base::radToDeg;
    if (std::fabs(lambdaO) > 36000.0) lambdaO = std::fmod(lambdaO, 360.0);
    double lambdaS = sunLongitude;
    if (std::fabs(lambdaS) > 36000.0) lambdaS = std::fmod(lambdaS, 360.0);

    RiseSetTimes result;
    result.halfDayArc = halfDayArc;
    const double h0 = halfDayArc;
    // With the sun on the observer's meridian at 0.5 and an arc of 90, rise is 355 (05:55) and set
    // 1085 (18:05).
    const double rise = dayFraction + ((lambdaS - h0) - lambdaO) / 360.0 - riseSetAllowance;
    const double set = dayFraction + ((lambdaS + h0) - lambdaO) / 360.0 + riseSetAllowance;
    result.riseMinute = minuteOfDay(rise);
    result.setMinute = minuteOfDay(set);
    return result;
}

double fullCircleAngle(double y, double x) {
    if (x == 0.0) return y < 0.0 ? 1.5 * std::numbers::pi : 0.5 * std::numbers::pi;
    const double a = std::atan(std::fabs(y / x));
    double angle;
    if (x > 0.0) angle = y >= 0.0 ? a : twoPi - a;
    else angle = y >= 0.0 ? std::numbers::pi - a : std::numbers::pi + a;
    // 2 pi - a for a vanishing a rounds to 2 pi itself: that direction is 0.
    return angle >= twoPi ? 0.0 : angle;
}

SunAzimuthElevation sunAzimuthElevation(double sunLatitude, double sunLongitude,
                                        double observerLatitude, double observerLongitude) {
    const double phi = observerLatitude;
    const double delta = sunLatitude * base::degToRad;
    const double d = observerLongitude - sunLongitude * base::degToRad;

    const double x = std::cos(d) * std::cos(delta);
    const double y = std::sin(d) * std::cos(delta);
    const double z = std::sin(delta);

    // y is positive when the observer lies east of the sub-solar point, which puts the sun in the
    // west.
    const double east = -y;
    const double north = z * std::cos(phi) - x * std::sin(phi);

    SunAzimuthElevation result;
    result.sunAzimuth = fullCircleAngle(east, north) * base::radToDeg;
    if (result.sunAzimuth >= 360.0) result.sunAzimuth = 0.0;  // rounding at the last step

    const double u = z * std::sin(phi) + x * std::cos(phi);
    // At the zenith or nadir rounding can make 1 - u^2 slightly negative.
    const double c = std::sqrt(std::max(0.0, 1.0 - u * u));
    double e = fullCircleAngle(u, c) * base::radToDeg;
    // c is never negative, so only angles from 270 up get here: 350 becomes -10.
    if (e > 180.0) e -= 360.0;
    result.sunElevation = e;
    return result;
}

}  // namespace solar
