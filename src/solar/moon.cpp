#include "solar/moon.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/numeric.h"
#include "solar/earth.h"
#include "solar/nodecache.h"

namespace solar {

namespace {

using base::degToRad;
using base::radToDeg;

// TT - UT1 in seconds by the long-term rule for the decimal year y: the
// polynomials of the eclipse predictions published in 2006, fitted to the
// observed values up to 2005 and carried on with the tidal slowing of the
// earth (32 s a century squared).
double longTermDeltaT(double y) {
    if (y < 2050.0) {
        const double u = y - 2000.0;
        return 62.92 + 0.32217 * u + 0.005589 * u * u;
    }
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u - (y < 2150.0 ? 0.5628 * (2150.0 - y) : 0.0);
}

// Until the start of this year the leap seconds are known; after it the
// long-term rule's growth is added to the last count.  The rule is taken
// no further than its last year: the clock's moon there is a guess anyway,
// and times far beyond stay finite.
constexpr double lastKnownYear = 2026.0;
constexpr double lastRuleYear = 2500.0;

// The moon's place at t straight from the ephemeris.
MoonNode nodeAt(double t) {
    const double jd1 = julianDateOfEpoch;
    MoonNode node;
    node.t = t;
    node.valid = true;
    node.ttMinusUt = moonTtMinusUt(t);
    const double tt = t + node.ttMinusUt;

    // The moon from the earth's centre (GCRS, au and au a day).
    double pv[2][3];
    eraMoon98(jd1, tt, pv);

    // The light seen at t left the moon 1.3 s before.  With the aberration
    // by the earth's motion this comes to the moon's place relative to the
    // earth that much earlier: the earth's own motion about the sun drops
    // out, as the two travel together.
    const double lightTime = eraPm(pv[0]) / ERFA_DC;
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = pv[0][i] - lightTime * pv[1][i];

    // To the true equator and equinox of date (precession and the IAU 2000B
    // nutation, as for the sun).
    double npb[3][3];
    eraPnm00b(jd1, tt, npb);
    eraRxp(npb, p, node.position);

    // The sun from the earth's centre: the earth is the earth-moon
    // barycentre less the moon's share of their distance.  Outside
    // 1000-3000 the series lose accuracy slowly; the warning status is not
    // acted on, as for the sun's own series.
    constexpr double earthMoonMassRatio = 81.3005691;
    double barycentre[2][3];
    eraPlan94(jd1, tt, 3, barycentre);
    double sun[3];
    for (int i = 0; i < 3; ++i) sun[i] = pv[0][i] / (1.0 + earthMoonMassRatio) - barycentre[0][i];
    eraRxp(npb, sun, node.sun);

    node.equationOfEquinoxes = eraAnpm(eraGst06(jd1, t, jd1, tt, npb) - eraGmst06(jd1, t, jd1, tt));
    node.finite = std::isfinite(node.equationOfEquinoxes) && std::isfinite(node.ttMinusUt);
    for (int i = 0; i < 3; ++i)
        node.finite = node.finite && std::isfinite(node.position[i]) && std::isfinite(node.sun[i]);
    return node;
}

// The moon's figures at t from its and the sun's geocentric positions,
// the equation of the equinoxes and TT - UT.
MoonPlace placeFrom(const double (&position)[3], const double (&toSun)[3], double equationOfEquinoxes,
                    double ttMinusUt, double t) {
    const double jd1 = julianDateOfEpoch;
    const double tt = t + ttMinusUt;
    double moon[3] = {position[0], position[1], position[2]};
    double rightAscension = 0.0, declination = 0.0;
    eraC2s(moon, &rightAscension, &declination);
    const double siderealTime = eraGmst06(jd1, t, jd1, tt) + equationOfEquinoxes;

    MoonPlace place;
    place.subLunar.latitude = declination * radToDeg;
    place.subLunar.longitude = eraAnpm(rightAscension - siderealTime) * radToDeg;
    place.distance = eraPm(moon);

    // The lit part: (1 + cos i) / 2, i the angle at the moon between the
    // sun and the earth.
    double moonToSun[3], moonToEarth[3];
    for (int i = 0; i < 3; ++i) {
        moonToSun[i] = toSun[i] - moon[i];
        moonToEarth[i] = -moon[i];
    }
    const double phaseAngle = eraSepp(moonToSun, moonToEarth);
    place.illumination = 0.5 * (1.0 + std::cos(phaseAngle));

    // Ecliptic longitudes of date (the mean obliquity: the nutation in
    // obliquity moves the difference by far under an arc-second).
    const double obliquity = eraObl06(jd1, tt);
    const double ce = std::cos(obliquity), se = std::sin(obliquity);
    const auto eclipticLongitude = [&](const double (&v)[3]) {
        return std::atan2(v[1] * ce + v[2] * se, v[0]);
    };
    place.elongation = eraAnp(eclipticLongitude(moon) - eclipticLongitude(toSun)) * radToDeg;
    if (place.elongation >= 360.0) place.elongation = 0.0;  // rounding of a tiny negative angle
    place.waxing = place.elongation < 180.0;
    return place;
}

// Beyond this, node times half a day apart are not always told apart
// in doubles.
constexpr double interpolationLimit = 1e14;

// The interpolated position and equation of the equinoxes at t: cubic
// through the places at the nodes k - 1, k, k + 1 and k + 2 (k the last
// node at or before t), in terrestrial time; false when one of the four
// places is not finite.  Within the interpolation limit the node times
// are apart in doubles, so the weights are finite and so is the place
// from four finite ones.
bool interpolatedPlace(double t, double ttMinusUt, MoonCache& cache, double (&position)[3], double (&sun)[3],
                       double& equationOfEquinoxes) {
    const auto n = nodeWeights(t, ttMinusUt, moonNodeSpacing, cache, nodeAt);
    position[0] = position[1] = position[2] = 0.0;
    sun[0] = sun[1] = sun[2] = 0.0;
    equationOfEquinoxes = 0.0;
    for (int j = 0; j < 4; ++j) {
        const double w = n.weight[j];
        for (int i = 0; i < 3; ++i) {
            position[i] += w * n.node[j]->position[i];
            sun[i] += w * n.node[j]->sun[i];
        }
        equationOfEquinoxes += w * n.node[j]->equationOfEquinoxes;
    }
    return n.finite;
}

// Height of the moon's centre over the moon's horizon at t, degrees: the
// interpolated place turned by the sidereal time into the earth-fixed
// frame, seen from the observer.
double heightOverHorizon(double t, double ttMinusUt, const Observer& o, MoonCache& cache) {
    // A place that is not finite gives a NaN height, in which the search
    // finds no crossing.
    double p[3], sun[3], equationOfEquinoxes = 0.0;
    (void)interpolatedPlace(t, ttMinusUt, cache, p, sun, equationOfEquinoxes);
    const double jd1 = julianDateOfEpoch;
    const double siderealTime = eraGmst06(jd1, t, jd1, t + ttMinusUt) + equationOfEquinoxes;
    const double c = std::cos(siderealTime), sn = std::sin(siderealTime);
    double v[3] = {c * p[0] + sn * p[1] - o.position[0], c * p[1] - sn * p[0] - o.position[1],
                   p[2] - o.position[2]};
    const double sine = (v[0] * o.up[0] + v[1] * o.up[1] + v[2] * o.up[2]) / eraPm(v);
    return std::asin(std::clamp(sine, -1.0, 1.0)) * radToDeg - moonHorizon;
}

}  // namespace

double moonTtMinusUt(double t) {
    double seconds = ERFA_TTMTAI + leapSeconds(julianDateOfEpoch, t);
    const double year = 2000.0 + (julianDateOfEpoch - ERFA_DJ00 + t) / ERFA_DJY;
    if (year > lastKnownYear)
        seconds += longTermDeltaT(std::min(year, lastRuleYear)) - longTermDeltaT(lastKnownYear);
    return seconds / ERFA_DAYSEC;
}

MoonPlace moonPlaceAt(double t) {
    if (!std::isfinite(t)) t = 0.5;
    const MoonNode node = nodeAt(t);
    if (!node.finite) return MoonPlace{};
    const MoonPlace place = placeFrom(node.position, node.sun, node.equationOfEquinoxes, node.ttMinusUt, t);
    // Far enough out the sidereal time's and the obliquity's series
    // overflow too.
    if (!std::isfinite(place.subLunar.latitude) || !std::isfinite(place.subLunar.longitude) ||
        !std::isfinite(place.distance) || place.distance <= 0.0 || !std::isfinite(place.illumination) ||
        !std::isfinite(place.elongation))
        return MoonPlace{};
    return place;
}

MoonPlace moonPlace(double t, MoonCache& cache) {
    if (!std::isfinite(t)) t = 0.5;
    if (std::fabs(t) >= interpolationLimit) return moonPlaceAt(t);
    const double ttMinusUt = moonTtMinusUt(t);
    double position[3], sun[3], equationOfEquinoxes = 0.0;
    if (!interpolatedPlace(t, ttMinusUt, cache, position, sun, equationOfEquinoxes)) return MoonPlace{};
    return placeFrom(position, sun, equationOfEquinoxes, ttMinusUt, t);
}

SunAzimuthElevation moonAzimuthElevation(const MoonPlace& moon, double observerLatitude,
                                         double observerLongitude) {
    ApparentSun body;
    body.subSolar = moon.subLunar;
    body.distance = moon.distance;
    return topocentricAzimuthElevation(body, observerLatitude, observerLongitude);
}

const MoonDay& moonDay(double dayStart, double dayEnd, double observerLatitude, double observerLongitude,
                       MoonDay& day, MoonCache& cache) {
    if (day.valid && day.dayStart == dayStart && day.dayEnd == dayEnd && day.observerLatitude == observerLatitude &&
        day.observerLongitude == observerLongitude)
        return day;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    day.valid = true;
    day.dayStart = dayStart;
    day.dayEnd = dayEnd;
    day.observerLatitude = observerLatitude;
    day.observerLongitude = observerLongitude;
    day.rise = nan;
    day.set = nan;
    // Minutes cannot be told apart this far out (nor in a NaN day).
    if (!(std::fabs(dayStart) < interpolationLimit) || !(dayEnd > dayStart && dayEnd - dayStart < 2.0)) return day;

    // TT - UT is taken as at the day's middle (a leap second in the day
    // moves an event by a thirtieth of a second).
    const double ttMinusUt = moonTtMinusUt(0.5 * (dayStart + dayEnd));
    const Observer o = observerAt(observerLatitude, observerLongitude);
    const auto height = [&](double t) { return heightOverHorizon(t, ttMinusUt, o, cache); };
    // 144 steps, of 10 minutes in a day of 24 hours: the moon's centre
    // cannot dip below the horizon and come back between two samples unless
    // it grazes it by a few hundredths of a degree.  Each crossing is
    // narrowed by halving to a hundredth of a second.
    constexpr int steps = 144;
    double ta = dayStart;
    double ha = height(ta);
    for (int i = 1; i <= steps && (std::isnan(day.rise) || std::isnan(day.set)); ++i) {
        const double tb = dayStart + (dayEnd - dayStart) * static_cast<double>(i) / steps;
        const double hb = height(tb);
        const bool rising = ha < 0.0 && hb >= 0.0;
        if (rising || (ha >= 0.0 && hb < 0.0)) {
            double& event = rising ? day.rise : day.set;
            if (std::isnan(event)) {
                double lo = ta, hi = tb;
                for (int k = 0; k < 16; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    if ((height(mid) >= 0.0) == rising) hi = mid;
                    else lo = mid;
                }
                const double x = 0.5 * (lo + hi);
                if (x < dayEnd) event = x;
            }
        }
        ta = tb;
        ha = hb;
    }
    return day;
}

int moonPhaseStep(double elongation) {
    if (!(elongation >= 0.0 && elongation < 360.0)) elongation = 0.0;
    const double half = 180.0 / moonPhaseSteps;
    const auto step = static_cast<int>(std::floor((elongation + half) / (2.0 * half)));
    return step % moonPhaseSteps;
}

std::optional<int> moonMinuteOfDay(double event, double dayStart) {
    if (!std::isfinite(event)) return std::nullopt;
    // The nearest minute; one in the day's last half minute stays 23:59,
    // as the event belongs to this day.
    const double minutes = std::clamp(std::round((event - dayStart) * 1440.0), 0.0, 1439.0);
    return static_cast<int>(minutes);
}

}  // namespace solar
