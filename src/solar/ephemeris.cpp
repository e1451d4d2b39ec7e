#include "solar/ephemeris.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.h"
#include "solar/earth.h"
#include "solar/nodecache.h"

namespace solar {

double leapSeconds(double jd1, double jd2) {
    int year = 0, month = 0, day = 0;
    double fraction = 0.0;
    if (eraJd2cal(jd1, jd2, &year, &month, &day, &fraction) != 0) return 0.0;
    double seconds = 0.0;
    // Status 1 is a year before 1960 (0 s) or past the table's end (its
    // last count); negative statuses are dates it rejects.
    if (eraDat(year, month, day, fraction, &seconds) < 0) return 0.0;
    return seconds;
}

Observer observerAt(double latitude, double longitude) {
    Observer o{};
    double xyz[3];
    if (eraGd2gc(ERFA_WGS84, longitude, latitude, 0.0, xyz) != 0) {
        // Not reached with the WGS84 ellipsoid; a sphere of its radius.
        eraS2c(longitude, latitude, xyz);
        for (double& c : xyz) c *= 6378137.0;
    }
    for (int i = 0; i < 3; ++i) o.position[i] = xyz[i] / ERFA_DAU;
    const double sPhi = std::sin(latitude), cPhi = std::cos(latitude);
    const double sLam = std::sin(longitude), cLam = std::cos(longitude);
    o.east[0] = -sLam;
    o.east[1] = cLam;
    o.east[2] = 0.0;
    o.north[0] = -sPhi * cLam;
    o.north[1] = -sPhi * sLam;
    o.north[2] = cPhi;
    o.up[0] = cPhi * cLam;
    o.up[1] = cPhi * sLam;
    o.up[2] = sPhi;
    return o;
}

namespace {

// Azimuth and elevation in degrees of the sun at the sub-solar point
// (degrees) and distance (au), from the observer.
SunAzimuthElevation seenFrom(const Observer& o, double sunLatitude, double sunLongitude, double distance) {
    double sun[3];
    eraS2c(sunLongitude * base::degToRad, sunLatitude * base::degToRad, sun);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = distance * sun[i] - o.position[i];
    const auto dot = [&v](const double (&a)[3]) { return v[0] * a[0] + v[1] * a[1] + v[2] * a[2]; };
    const double e = dot(o.east);
    const double n = dot(o.north);
    const double u = dot(o.up);
    SunAzimuthElevation result;
    result.sunAzimuth = eraAnp(std::atan2(e, n)) * base::radToDeg;
    if (result.sunAzimuth >= 360.0) result.sunAzimuth = 0.0;  // rounding of a tiny negative angle
    result.sunElevation = std::atan2(u, std::hypot(e, n)) * base::radToDeg;
    return result;
}

// The ephemeris's place at t.
EphemerisNode nodeAt(double t) {
    const double jd1 = julianDateOfEpoch;
    EphemerisNode node;
    node.t = t;
    node.valid = true;
    node.ttMinusUt = (ERFA_TTMTAI + leapSeconds(jd1, t)) / ERFA_DAYSEC;
    const double tt = t + node.ttMinusUt;

    // The earth's heliocentric and barycentric position and velocity (au,
    // au a day).  Outside 1900-2100 the series lose accuracy slowly; they
    // are still the best at hand, so the warning status is not acted on.
    double pvh[2][3], pvb[2][3];
    eraEpv00(jd1, tt, pvh, pvb);

    // The sun from the earth's centre, where it stood when the light left
    // it: the sun's own motion about the barycentre during the light time.
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = -pvh[0][i];
    const double lightTime = eraPm(p) / ERFA_DC;
    for (int i = 0; i < 3; ++i) p[i] -= lightTime * (pvb[1][i] - pvh[1][i]);
    double distance = 0.0, direction[3];
    eraPn(p, &distance, direction);

    // Aberration by the earth's barycentric velocity, in units of c.
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / ERFA_DC;
    const double bm1 = std::sqrt(std::max(0.0, 1.0 - eraPdp(v, v)));
    double aberrated[3];
    eraAb(direction, v, distance, bm1, aberrated);

    // To the true equator and equinox of date: precession and the IAU 2000B
    // nutation, within a milliarcsecond of the full series at a
    // twentieth of its cost.
    double npb[3][3];
    eraPnm00b(jd1, tt, npb);
    eraRxp(npb, aberrated, node.position);
    for (double& c : node.position) c *= distance;

    // Apparent less mean sidereal time (UT1 taken as UTC).
    node.equationOfEquinoxes = eraAnpm(eraGst06(jd1, t, jd1, tt, npb) - eraGmst06(jd1, t, jd1, tt));
    node.finite = std::isfinite(node.position[0]) && std::isfinite(node.position[1]) &&
                  std::isfinite(node.position[2]) && std::isfinite(node.equationOfEquinoxes) &&
                  std::isfinite(node.ttMinusUt);
    return node;
}

// The sub-solar point and distance at t from a geocentric apparent
// position, the equation of the equinoxes and TT - UT.
ApparentSun sunFrom(const double (&position)[3], double equationOfEquinoxes, double ttMinusUt, double t) {
    double p[3] = {position[0], position[1], position[2]};
    double rightAscension = 0.0, declination = 0.0;
    eraC2s(p, &rightAscension, &declination);
    const double jd1 = julianDateOfEpoch;
    const double siderealTime = eraGmst06(jd1, t, jd1, t + ttMinusUt) + equationOfEquinoxes;

    ApparentSun sun;
    sun.subSolar.latitude = declination * base::radToDeg;
    sun.subSolar.longitude = eraAnpm(rightAscension - siderealTime) * base::radToDeg;
    sun.distance = eraPm(p);
    return sun;
}

// The sun where the ephemeris gives no finite place (times far beyond its
// series): the model's sub-solar point, at one astronomical unit.
ApparentSun modelSun(double t) {
    ApparentSun sun;
    sun.subSolar = sunPosition(t);
    sun.distance = 1.0;
    return sun;
}

// Beyond this, t and t + 2 are not always apart by 2 in doubles.
constexpr double interpolationLimit = 1e15;

}  // namespace

ApparentSun apparentSunAt(double t) {
    if (!std::isfinite(t)) t = 0.5;
    const EphemerisNode node = nodeAt(t);
    if (!node.finite) return modelSun(t);
    // Far enough out the sidereal time's series overflow too.
    const ApparentSun sun = sunFrom(node.position, node.equationOfEquinoxes, node.ttMinusUt, t);
    if (!std::isfinite(sun.subSolar.latitude) || !std::isfinite(sun.subSolar.longitude) ||
        !std::isfinite(sun.distance) || sun.distance <= 0.0)
        return modelSun(t);
    return sun;
}

namespace {

// The interpolated place at t (cubic through the places at k - 1, k, k + 1
// and k + 2, k <= t < k + 1), in terrestrial time; false when one of the
// four places is not finite.  Within the interpolation limit the node
// times are apart in doubles, so the weights are finite and so is the
// place from four finite ones.
bool interpolatedPlace(double t, double ttMinusUt, EphemerisCache& cache, double (&position)[3],
                       double& equationOfEquinoxes) {
    const auto n = nodeWeights(t, ttMinusUt, 1.0, cache, nodeAt);
    position[0] = position[1] = position[2] = 0.0;
    equationOfEquinoxes = 0.0;
    for (int j = 0; j < 4; ++j) {
        const double w = n.weight[j];
        for (int i = 0; i < 3; ++i) position[i] += w * n.node[j]->position[i];
        equationOfEquinoxes += w * n.node[j]->equationOfEquinoxes;
    }
    return n.finite;
}

// Height of the sun's centre over the almanac horizon at t, degrees: the
// interpolated place turned by the sidereal time into the earth-fixed
// frame, seen from the observer.
double heightOverHorizon(double t, double ttMinusUt, const Observer& o, EphemerisCache& cache) {
    // A place that is not finite gives a NaN height, in which the search
    // finds no crossing.
    double p[3], equationOfEquinoxes = 0.0;
    (void)interpolatedPlace(t, ttMinusUt, cache, p, equationOfEquinoxes);
    const double jd1 = julianDateOfEpoch;
    const double siderealTime = eraGmst06(jd1, t, jd1, t + ttMinusUt) + equationOfEquinoxes;
    const double c = std::cos(siderealTime), sn = std::sin(siderealTime);
    const double v[3] = {c * p[0] + sn * p[1] - o.position[0], c * p[1] - sn * p[0] - o.position[1],
                         p[2] - o.position[2]};
    const double e = v[0] * o.east[0] + v[1] * o.east[1] + v[2] * o.east[2];
    const double n = v[0] * o.north[0] + v[1] * o.north[1] + v[2] * o.north[2];
    const double u = v[0] * o.up[0] + v[1] * o.up[1] + v[2] * o.up[2];
    return std::atan2(u, std::hypot(e, n)) * base::radToDeg - almanacHorizon;
}

}  // namespace

ApparentSun apparentSun(double t, EphemerisCache& cache) {
    if (!std::isfinite(t)) t = 0.5;
    if (std::fabs(t) >= interpolationLimit) return apparentSunAt(t);
    const double ttMinusUt = (ERFA_TTMTAI + leapSeconds(julianDateOfEpoch, t)) / ERFA_DAYSEC;
    double position[3], equationOfEquinoxes = 0.0;
    if (!interpolatedPlace(t, ttMinusUt, cache, position, equationOfEquinoxes)) return modelSun(t);
    return sunFrom(position, equationOfEquinoxes, ttMinusUt, t);
}

SunAzimuthElevation topocentricAzimuthElevation(const ApparentSun& sun, double observerLatitude,
                                                double observerLongitude) {
    const Observer o = observerAt(observerLatitude, observerLongitude);
    return seenFrom(o, sun.subSolar.latitude, sun.subSolar.longitude, sun.distance);
}

namespace {

// The search for the day's rise and set runs on x, days from the day's
// middle (the day is [-0.5, 0.5)), over height(x), the sun's centre over
// the almanac horizon in degrees.

// The sun's kind on a day it neither rises nor sets: where it stands at
// the middle.
template <class Height>
AlmanacDay::Kind stayingKind(const Height& height) {
    return height(0.0) >= 0.0 ? AlmanacDay::Kind::sunUp : AlmanacDay::Kind::sunDown;
}

// The crossing between lo and hi (the sun rising or setting between them),
// narrowed by halving to well under a second.
template <class Height>
double narrowedCrossing(const Height& height, double lo, double hi, bool rising) {
    for (int k = 0; k < 24; ++k) {
        const double mid = 0.5 * (lo + hi);
        // Keep the crossing inside [lo, hi].
        if ((height(mid) >= 0.0) == rising) hi = mid;
        else lo = mid;
    }
    return 0.5 * (lo + hi);
}

// The crossings over halfDays half days from `from`, in steps of 10
// minutes: the sun's centre cannot go below the horizon and back between
// two samples unless it grazes it by a few thousandths of a degree.
// visit(x, rising) is called for each, in time order.
template <class Height, class Visit>
void scanCrossings(const Height& height, double from, int halfDays, Visit visit) {
    constexpr int stepsPerHalfDay = 72;
    double xa = from;
    double ha = height(xa);
    for (int i = 1; i <= stepsPerHalfDay * halfDays; ++i) {
        const double xb = from + i / (2.0 * stepsPerHalfDay);
        const double hb = height(xb);
        const bool rising = ha < 0.0 && hb >= 0.0;
        if (rising || (ha >= 0.0 && hb < 0.0)) visit(narrowedCrossing(height, xa, xb, rising), rising);
        xa = xb;
        ha = hb;
    }
}

constexpr double noEvent = std::numeric_limits<double>::quiet_NaN();

// The day's first rise and first set (NaN for one it lacks), and whether
// the sun crosses the horizon at all.
struct DayCrossings {
    double rise = noEvent, set = noEvent;
    bool any = false;
};

template <class Height>
DayCrossings crossingsOfDay(const Height& height) {
    DayCrossings day;
    scanCrossings(height, -0.5, 2, [&](double x, bool rising) {
        day.any = true;
        double& first = rising ? day.rise : day.set;
        if (std::isnan(first)) first = x;
    });
    return day;
}

// A rise or set the day lacks, taken as the nearest in the half days
// around it: the last before the day or the first after it (NaN when
// neither has one).
template <class Height>
void nearestMissingEvents(const Height& height, DayCrossings& day) {
    double riseBefore = noEvent, setBefore = noEvent, riseAfter = noEvent, setAfter = noEvent;
    scanCrossings(height, -1.0, 1, [&](double x, bool rising) { (rising ? riseBefore : setBefore) = x; });
    scanCrossings(height, 0.5, 1, [&](double x, bool rising) {
        double& after = rising ? riseAfter : setAfter;
        if (std::isnan(after)) after = x;
    });
    const auto nearest = [](double before, double after) {
        if (std::isnan(before)) return after;
        if (std::isnan(after)) return before;
        return -0.5 - before <= after - 0.5 ? before : after;
    };
    if (std::isnan(day.rise)) day.rise = nearest(riseBefore, riseAfter);
    if (std::isnan(day.set)) day.set = nearest(setBefore, setAfter);
}

}  // namespace

AlmanacDay almanacDay(double dayStart, double observerLatitude, double observerLongitude, EphemerisCache& cache) {
    AlmanacDay day;
    day.dayStart = dayStart;
    day.observerLatitude = observerLatitude;
    day.observerLongitude = observerLongitude;

    // TT - UT is taken as at the middle (a leap second in the day moves an
    // event by a thousandth of a second).
    const double middle = dayStart + 0.5;
    const double ttMinusUt = (ERFA_TTMTAI + leapSeconds(julianDateOfEpoch, middle)) / ERFA_DAYSEC;
    const Observer o = observerAt(observerLatitude, observerLongitude);
    const auto height = [&](double x) { return heightOverHorizon(middle + x, ttMinusUt, o, cache); };
    if (!(std::fabs(middle) < interpolationLimit)) {
        // Minutes cannot be told apart this far out (nor a NaN day): no
        // search, the sun stays where it stands at the middle.
        day.kind = stayingKind(height);
        return day;
    }

    DayCrossings crossings = crossingsOfDay(height);
    if (!crossings.any) {
        day.kind = stayingKind(height);
        return day;
    }
    if (std::isnan(crossings.rise) || std::isnan(crossings.set)) nearestMissingEvents(height, crossings);
    day.kind = AlmanacDay::Kind::events;
    day.rise = middle + crossings.rise;
    day.set = middle + crossings.set;
    return day;
}

RiseSetTimes almanacRiseSetTimes(double dayFraction, double dayStart, const ApparentSun& sun,
                                 double observerLatitude, double observerLongitude, AlmanacDay& day,
                                 EphemerisCache& cache) {
    if (day.kind == AlmanacDay::Kind::none || day.dayStart != dayStart ||
        day.observerLatitude != observerLatitude || day.observerLongitude != observerLongitude)
        day = almanacDay(dayStart, observerLatitude, observerLongitude, cache);

    // The model's times for a sun that does not set (H0 = 180) or rise (0).
    const auto polar = [&](bool sunUp) {
        return riseSetTimesOfArc(dayFraction, sun.subSolar.longitude, observerLongitude, sunUp ? 180.0 : 0.0);
    };
    if (day.kind != AlmanacDay::Kind::events) return polar(day.kind == AlmanacDay::Kind::sunUp);

    // A rise missing from the day and the half days around it is the sun
    // that sets and then does not rise: the model's rise text for a sun
    // that does not rise.  A missing set likewise: the set text for a sun
    // that does not set.
    RiseSetTimes result;
    result.riseMinute = std::isnan(day.rise) ? polar(false).riseMinute : minuteOfDay(day.rise - dayStart);
    result.setMinute = std::isnan(day.set) ? polar(true).setMinute : minuteOfDay(day.set - dayStart);
    result.halfDayArc = std::isnan(day.rise) || std::isnan(day.set) ? 0.0 : 180.0 * wrapDayFraction(day.set - day.rise);
    return result;
}

}  // namespace solar
