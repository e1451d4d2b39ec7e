#include "solar/daylight.h"

#include <array>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "solar/earth.h"

namespace solar {

namespace {

// The day is sampled in 144 steps, 10 minutes in a day of 24 hours: the
// sun's centre cannot pass one of the day's elevations and come back
// between two samples unless it grazes it by a few thousandths of a degree
// (it then counts as not reaching it).  Each crossing is narrowed by
// halving to about half a millisecond.
constexpr int steps = 144;
constexpr int halvings = 20;

// Beyond this, days far out of any calendar, seconds are no longer told
// apart well in the sun's time scale.
constexpr double searchLimit = 1e10;

// The elevations searched, in the order of the crossings' lists.
enum Level : std::size_t { almanac, civil, nautical, astronomical, goldenBottom, goldenTop, levelCount };
constexpr std::array<double, levelCount> levelElevation = {almanacHorizon,      civilHorizon,     nauticalHorizon,
                                                           astronomicalHorizon, goldenHourBottom, goldenHourTop};

// The sun as the observer sees it at one time: the elevation of its centre
// (degrees, topocentric) and its hour angle (degrees in [-180, 180]: 0 at
// the upper transit, growing as the day goes on, 180 at the lower one).
struct Seen {
    double elevation = 0.0;
    double hourAngle = 0.0;
};

struct Sky {
    const Observer observer;
    const double longitudeDegrees;
    EphemerisCache& cache;

    Seen at(double t) const {
        const ApparentSun sun = apparentSun(t, cache);
        const double lat = sun.subSolar.latitude * base::degToRad;
        const double lon = sun.subSolar.longitude * base::degToRad;
        const double c = std::cos(lat);
        const double v[3] = {sun.distance * c * std::cos(lon) - observer.position[0],
                             sun.distance * c * std::sin(lon) - observer.position[1],
                             sun.distance * std::sin(lat) - observer.position[2]};
        const auto dot = [&v](const double (&a)[3]) { return v[0] * a[0] + v[1] * a[1] + v[2] * a[2]; };
        const double e = dot(observer.east), n = dot(observer.north), u = dot(observer.up);
        Seen s;
        s.elevation = std::atan2(u, std::hypot(e, n)) * base::radToDeg;
        // Local apparent sidereal time less right ascension: the observer's
        // longitude less the sub-solar one.
        s.hourAngle = std::remainder(longitudeDegrees - sun.subSolar.longitude, 360.0);
        return s;
    }
};

struct Crossing {
    double t = 0.0;
    bool rising = false;  // upward through the elevation (for the transits: the upper one)
};

// The time in (lo, hi] at which above(t) turns from false to true (or, for
// a falling crossing, from true to false), by halving.
template <class Above>
double narrowed(const Above& above, double lo, double hi, bool rising) {
    for (int k = 0; k < halvings; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (above(mid) == rising) hi = mid;
        else lo = mid;
    }
    return 0.5 * (lo + hi);
}

// The first crossing of the list in (after, before) with the given
// direction, NaN when there is none.
double firstCrossing(const std::vector<Crossing>& list, bool rising, double after, double before) {
    for (const Crossing& c : list)
        if (c.rising == rising && c.t > after && c.t < before) return c.t;
    return noDaylightEvent;
}

// The band [bottom, top] while the sun climbs from `from` (its lowest, or
// the day's start) to the noon: from its crossing of the bottom, or `from`
// when it is already above it there, to its crossing of the top, or the
// noon when it stays below the top.
DaylightSpan morningBand(const std::vector<Crossing>& bottomCrossings, const std::vector<Crossing>& topCrossings,
                         double from, double fromElevation, double noon, double noonElevation, double bottom,
                         double top) {
    DaylightSpan band;
    if (fromElevation > top || noonElevation < bottom) return band;
    double start = from;
    if (fromElevation < bottom) {
        const double c = firstCrossing(bottomCrossings, true, from, noon);
        if (!std::isnan(c)) start = c;
    }
    double end = noon;
    if (noonElevation > top) {
        const double c = firstCrossing(topCrossings, true, start, noon);
        if (!std::isnan(c)) end = c;
    }
    band.start = start;
    band.end = end;
    return band;
}

// The band while the sun sinks from the noon to `to` (its lowest, or the
// day's end): from its crossing of the top, or the noon when it is below
// the top then, to its crossing of the bottom, or `to` when it is still
// above the bottom there.
DaylightSpan eveningBand(const std::vector<Crossing>& bottomCrossings, const std::vector<Crossing>& topCrossings,
                         double noon, double noonElevation, double to, double toElevation, double bottom, double top) {
    DaylightSpan band;
    if (noonElevation < bottom || toElevation > top) return band;
    double start = noon;
    if (noonElevation > top) {
        const double c = firstCrossing(topCrossings, false, noon, to);
        if (!std::isnan(c)) start = c;
    }
    double end = to;
    if (toElevation < bottom) {
        const double c = firstCrossing(bottomCrossings, false, start, to);
        if (!std::isnan(c)) end = c;
    }
    band.start = start;
    band.end = end;
    return band;
}

}  // namespace

bool isDaylightDayOf(const DaylightDay& day, double dayStart, double dayEnd, double observerLatitude,
                     double observerLongitude) {
    return day.valid && day.dayStart == dayStart && day.dayEnd == dayEnd && day.observerLatitude == observerLatitude &&
           day.observerLongitude == observerLongitude;
}

DaylightDay daylightDay(double dayStart, double dayEnd, double observerLatitude, double observerLongitude,
                        EphemerisCache& cache) {
    DaylightDay day;
    day.valid = true;
    day.dayStart = dayStart;
    day.dayEnd = dayEnd;
    day.observerLatitude = observerLatitude;
    day.observerLongitude = observerLongitude;
    if (!(std::fabs(dayStart) < searchLimit) || !(dayEnd > dayStart && dayEnd - dayStart < 2.0) ||
        !std::isfinite(observerLatitude) || !std::isfinite(observerLongitude))
        return day;

    const Sky sky{observerAt(observerLatitude, observerLongitude),
                  std::remainder(observerLongitude * base::radToDeg, 360.0), cache};

    // The samples, and from each pair of neighbours the crossings of every
    // level and the transits between them, in time order.
    std::array<double, steps + 1> times{};
    std::array<Seen, steps + 1> seen{};
    for (int i = 0; i <= steps; ++i) {
        const auto k = static_cast<std::size_t>(i);
        times[k] = i == steps ? dayEnd : dayStart + (dayEnd - dayStart) * static_cast<double>(i) / steps;
        seen[k] = sky.at(times[k]);
    }
    std::array<std::vector<Crossing>, levelCount> crossings;
    std::vector<Crossing> transits;
    for (std::size_t k = 0; k + 1 < times.size(); ++k) {
        const double ta = times[k], tb = times[k + 1];
        const Seen& a = seen[k];
        const Seen& b = seen[k + 1];
        for (std::size_t level = 0; level < levelCount; ++level) {
            const double c = levelElevation[level];
            const bool rising = a.elevation < c && b.elevation >= c;
            if (!rising && !(a.elevation >= c && b.elevation < c)) continue;
            const double x = narrowed([&](double t) { return sky.at(t).elevation >= c; }, ta, tb, rising);
            if (x < dayEnd) crossings[level].push_back({x, rising});
        }
        // The hour angle grows through 0 at the upper transit and jumps
        // from 180 to -180 at the lower one.
        const bool upper = a.hourAngle < 0.0 && b.hourAngle >= 0.0 && b.hourAngle - a.hourAngle < 180.0;
        const bool lower = a.hourAngle > 0.0 && b.hourAngle < 0.0 && a.hourAngle - b.hourAngle > 180.0;
        if (upper) {
            const double x = narrowed([&](double t) { return sky.at(t).hourAngle >= 0.0; }, ta, tb, true);
            if (x < dayEnd) transits.push_back({x, true});
        } else if (lower) {
            const double x = narrowed(
                [&](double t) { return std::remainder(sky.at(t).hourAngle - 180.0, 360.0) >= 0.0; }, ta, tb, true);
            if (x < dayEnd) transits.push_back({x, false});
        }
    }

    const std::vector<Crossing>& horizon = crossings[almanac];
    day.sunrise = firstCrossing(horizon, true, dayStart - 1.0, dayEnd);
    day.sunset = firstCrossing(horizon, false, dayStart - 1.0, dayEnd);
    day.civilDawn = firstCrossing(crossings[civil], true, dayStart - 1.0, dayEnd);
    day.civilDusk = firstCrossing(crossings[civil], false, dayStart - 1.0, dayEnd);
    day.nauticalDawn = firstCrossing(crossings[nautical], true, dayStart - 1.0, dayEnd);
    day.nauticalDusk = firstCrossing(crossings[nautical], false, dayStart - 1.0, dayEnd);
    day.astronomicalDawn = firstCrossing(crossings[astronomical], true, dayStart - 1.0, dayEnd);
    day.astronomicalDusk = firstCrossing(crossings[astronomical], false, dayStart - 1.0, dayEnd);

    // The time above the almanac horizon, from the state at midnight and
    // each crossing after it.
    bool up = seen.front().elevation >= almanacHorizon;
    if (horizon.empty()) {
        day.polar = up ? PolarDay::midnightSun : PolarDay::polarNight;
        day.dayLength = up ? 86400.0 : 0.0;
    } else {
        double length = 0.0, since = dayStart;
        for (const Crossing& c : horizon) {
            if (up) length += c.t - since;
            up = c.rising;
            since = c.t;
        }
        if (up) length += dayEnd - since;
        day.dayLength = length * 86400.0;
    }

    day.solarNoon = firstCrossing(transits, true, dayStart - 1.0, dayEnd);
    if (std::isnan(day.solarNoon)) return day;
    const double noon = day.solarNoon;

    // Apparent solar time at Greenwich is 12 h less the sub-solar longitude
    // (as time); mean solar time there is universal time.
    const ApparentSun noonSun = apparentSun(noon, cache);
    const double universalMinutes = 1440.0 * (noon + 0.5 - std::floor(noon + 0.5));
    day.equationOfTime = std::remainder(720.0 - 4.0 * noonSun.subSolar.longitude - universalMinutes, 1440.0);

    // The climb: from the last lower transit before the noon (or the day's
    // start) to the noon; the descent: from the noon to the first lower
    // transit after it (or the day's end).
    double from = dayStart, to = dayEnd;
    double fromElevation = seen.front().elevation, toElevation = seen.back().elevation;
    for (const Crossing& c : transits) {
        if (c.rising) continue;
        if (c.t < noon) from = c.t;
        else if (c.t > noon && to == dayEnd) to = c.t;
    }
    if (from != dayStart) fromElevation = sky.at(from).elevation;
    if (to != dayEnd) toElevation = sky.at(to).elevation;
    const double noonElevation = sky.at(noon).elevation;

    const auto& bottom = crossings[goldenBottom];
    const auto& top = crossings[goldenTop];
    const auto& blueBottom = crossings[civil];
    day.goldenHourMorning =
        morningBand(bottom, top, from, fromElevation, noon, noonElevation, goldenHourBottom, goldenHourTop);
    day.goldenHourEvening =
        eveningBand(bottom, top, noon, noonElevation, to, toElevation, goldenHourBottom, goldenHourTop);
    day.blueHourMorning =
        morningBand(blueBottom, bottom, from, fromElevation, noon, noonElevation, civilHorizon, goldenHourBottom);
    day.blueHourEvening =
        eveningBand(blueBottom, bottom, noon, noonElevation, to, toElevation, civilHorizon, goldenHourBottom);
    return day;
}

}  // namespace solar
