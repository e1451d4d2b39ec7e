#include "solar/ephemeris.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>

#include "platform/numeric.h"

namespace {

// Julian date of t = 0 (31 December 1944 12:00).
constexpr double julianDateOfEpoch = 2431456.0;

// TAI - UTC in seconds at the UTC Julian date jd1 + jd2: the leap seconds
// (and before 1972 the drifting offsets); 0 before 1960 and for dates the
// calendar routines cannot take.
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

// The observer on the WGS84 ellipsoid at sea level: the position in
// astronomical units in the earth-fixed frame (no polar motion), and the
// local east, north and up directions.
struct Observer {
    double position[3];
    double east[3];
    double north[3];
    double up[3];
};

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

// Azimuth and elevation in degrees of the sun at the sub-solar point
// (degrees) and distance (au), from the observer.
SunAzimuthElevation seenFrom(const Observer& o, double sunLatitude, double sunLongitude, double distance) {
    double sun[3];
    eraS2c(sunLongitude * degToRad, sunLatitude * degToRad, sun);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = distance * sun[i] - o.position[i];
    const auto dot = [&v](const double (&a)[3]) { return v[0] * a[0] + v[1] * a[1] + v[2] * a[2]; };
    const double e = dot(o.east);
    const double n = dot(o.north);
    const double u = dot(o.up);
    SunAzimuthElevation result;
    result.sunAzimuth = eraAnp(std::atan2(e, n)) * radToDeg;
    if (result.sunAzimuth >= 360.0) result.sunAzimuth = 0.0;  // rounding of a tiny negative angle
    result.sunElevation = std::atan2(u, std::hypot(e, n)) * radToDeg;
    return result;
}

// The sun over a two-day window, from three ephemeris places a day apart
// (at x = -1, 0, 1 days from the middle), by quadratic interpolation.
// Over a day the sun's declination, distance and the sub-solar longitude
// (taken continuously, about 360 degrees less each day) are smooth enough
// that this agrees with the ephemeris to a small fraction of an
// arc-second, well under a second of rise and set time.
struct SunWindow {
    double middle = 0.0;  // t at x = 0
    double latitude[3];
    double longitude[3];  // continuous: no wrap between the nodes
    double distance[3];

    static double at(const double f[3], double x) {
        return f[1] + 0.5 * x * (f[2] - f[0]) + 0.5 * x * x * (f[2] - 2.0 * f[1] + f[0]);
    }
};

SunWindow sunWindow(double middle) {
    SunWindow w;
    w.middle = middle;
    for (int k = 0; k < 3; ++k) {
        const ApparentSun s = apparentSun(middle + static_cast<double>(k - 1));
        w.latitude[k] = s.subSolar.latitude;
        w.longitude[k] = s.subSolar.longitude;
        w.distance[k] = s.distance;
    }
    // A day later the sub-solar point stands about one turn further west.
    for (int k = 1; k < 3; ++k)
        w.longitude[k] = w.longitude[k - 1] + std::remainder(w.longitude[k] - w.longitude[k - 1], 360.0) - 360.0;
    return w;
}

// Height of the sun's centre over the almanac horizon at x, degrees.
double heightOverHorizon(const SunWindow& w, const Observer& o, double x) {
    const SunAzimuthElevation ae =
        seenFrom(o, SunWindow::at(w.latitude, x), SunWindow::at(w.longitude, x), SunWindow::at(w.distance, x));
    return ae.sunElevation - almanacHorizon;
}

}  // namespace

ApparentSun apparentSun(double t) {
    if (!std::isfinite(t)) t = 0.5;
    const double jd1 = julianDateOfEpoch;
    const double tt = t + (ERFA_TTMTAI + leapSeconds(jd1, t)) / ERFA_DAYSEC;

    // The earth's heliocentric and barycentric position and velocity (au,
    // au a day).  Outside 1900-2100 the series lose accuracy slowly; they
    // are still the best at hand, so the warning status is not acted on.
    double pvh[2][3], pvb[2][3];
    eraEpv00(jd1, tt, pvh, pvb);

    // The sun from the earth's centre, where it stood when the light left
    // it: the sun's own motion about the barycentre during the light time.
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = -pvh[0][i];
    const double distance = eraPm(p);
    const double lightTime = distance / ERFA_DC;
    for (int i = 0; i < 3; ++i) p[i] -= lightTime * (pvb[1][i] - pvh[1][i]);
    double direction[3];
    double r = 0.0;
    eraPn(p, &r, direction);

    // Aberration by the earth's barycentric velocity, in units of c.
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / ERFA_DC;
    const double bm1 = std::sqrt(std::max(0.0, 1.0 - eraPdp(v, v)));
    double aberrated[3];
    eraAb(direction, v, distance, bm1, aberrated);

    // To the true equator and equinox of date, then against Greenwich
    // apparent sidereal time (UT1 taken as UTC).
    double npb[3][3];
    eraPnm06a(jd1, tt, npb);
    double apparent[3];
    eraRxp(npb, aberrated, apparent);
    double rightAscension = 0.0, declination = 0.0;
    eraC2s(apparent, &rightAscension, &declination);
    const double siderealTime = eraGst06(jd1, t, jd1, tt, npb);

    ApparentSun sun;
    sun.subSolar.latitude = declination * radToDeg;
    sun.subSolar.longitude = eraAnpm(rightAscension - siderealTime) * radToDeg;
    sun.distance = distance;
    if (!std::isfinite(sun.subSolar.latitude) || !std::isfinite(sun.subSolar.longitude) ||
        !std::isfinite(sun.distance) || sun.distance <= 0.0) {
        sun.subSolar = sunPosition(t);
        sun.distance = 1.0;
    }
    return sun;
}

SunAzimuthElevation topocentricAzimuthElevation(const ApparentSun& sun, double observerLatitude,
                                                double observerLongitude) {
    const Observer o = observerAt(observerLatitude, observerLongitude);
    return seenFrom(o, sun.subSolar.latitude, sun.subSolar.longitude, sun.distance);
}

AlmanacDay almanacDay(double dayStart, double observerLatitude, double observerLongitude) {
    AlmanacDay day;
    day.dayStart = dayStart;
    day.observerLatitude = observerLatitude;
    day.observerLongitude = observerLongitude;

    // The window runs from half a day before the local day to half a day
    // after it; x counts days from the day's middle.
    const SunWindow w = sunWindow(dayStart + 0.5);
    const Observer o = observerAt(observerLatitude, observerLongitude);

    // Steps of 10 minutes: the sun's centre cannot go below the horizon and
    // back between two samples unless it grazes it by a few thousandths of
    // a degree.  Each crossing is then narrowed by halving to well under a
    // second.
    constexpr int stepsPerDay = 144;
    constexpr int steps = 2 * stepsPerDay;
    constexpr double step = 1.0 / stepsPerDay;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    double firstRise = nan, firstSet = nan;           // in the day
    double nearRise = nan, nearSet = nan;             // outside it, the nearest
    double nearRiseGap = 2.0, nearSetGap = 2.0;
    bool crossingInDay = false;

    double xa = -1.0;
    double ha = heightOverHorizon(w, o, xa);
    for (int i = 1; i <= steps; ++i) {
        const double xb = -1.0 + i * step;
        const double hb = heightOverHorizon(w, o, xb);
        const bool rising = ha < 0.0 && hb >= 0.0;
        const bool setting = ha >= 0.0 && hb < 0.0;
        if (rising || setting) {
            double lo = xa, hi = xb;
            for (int k = 0; k < 24; ++k) {
                const double mid = 0.5 * (lo + hi);
                const bool above = heightOverHorizon(w, o, mid) >= 0.0;
                // Keep the crossing inside [lo, hi].
                if (above == rising) hi = mid;
                else lo = mid;
            }
            const double x = 0.5 * (lo + hi);
            const bool inDay = x >= -0.5 && x < 0.5;
            const double gap = x < -0.5 ? -0.5 - x : x - 0.5;
            double& first = rising ? firstRise : firstSet;
            double& near = rising ? nearRise : nearSet;
            double& nearGap = rising ? nearRiseGap : nearSetGap;
            if (inDay) {
                crossingInDay = true;
                if (std::isnan(first)) first = x;
            } else if (gap < nearGap) {
                nearGap = gap;
                near = x;
            }
        }
        xa = xb;
        ha = hb;
    }

    if (!crossingInDay) {
        day.kind = heightOverHorizon(w, o, 0.0) >= 0.0 ? AlmanacDay::Kind::sunUp : AlmanacDay::Kind::sunDown;
        return day;
    }
    day.kind = AlmanacDay::Kind::events;
    const double rise = std::isnan(firstRise) ? nearRise : firstRise;
    const double set = std::isnan(firstSet) ? nearSet : firstSet;
    day.rise = w.middle + rise;
    day.set = w.middle + set;
    return day;
}

RiseSetTimes almanacRiseSetTimes(double dayFraction, double dayStart, const ApparentSun& sun,
                                 double observerLatitude, double observerLongitude, AlmanacDay& day) {
    if (day.kind == AlmanacDay::Kind::none || day.dayStart != dayStart ||
        day.observerLatitude != observerLatitude || day.observerLongitude != observerLongitude)
        day = almanacDay(dayStart, observerLatitude, observerLongitude);

    // The model's texts for a sun that does not set (H0 = 180) or rise (0).
    const auto polar = [&](bool sunUp) {
        return riseSetTimesOfArc(dayFraction, sun.subSolar.longitude, observerLongitude, sunUp ? 180.0 : 0.0);
    };
    if (day.kind != AlmanacDay::Kind::events) return polar(day.kind == AlmanacDay::Kind::sunUp);

    // A rise missing from the day and the half days around it is the sun
    // that sets and then does not rise: the model's rise text for a sun
    // that does not rise.  A missing set likewise: the set text for a sun
    // that does not set.
    RiseSetTimes result;
    result.riseText = std::isnan(day.rise) ? polar(false).riseText : riseSetClockText(day.rise - dayStart);
    result.setText = std::isnan(day.set) ? polar(true).setText : riseSetClockText(day.set - dayStart);
    result.halfDayArc = std::isnan(day.rise) || std::isnan(day.set) ? 0.0 : 180.0 * wrapDayFraction(day.set - day.rise);
    return result;
}
