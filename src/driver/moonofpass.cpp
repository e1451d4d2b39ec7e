#include "driver/moonofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "map/moonmark.h"
#include "time/local_zone.h"

namespace driver {

namespace {

// A time of the sun's scale as local clock time, at the offset in force
// at that instant.
double localClock(const timecal::LocalZone& zone, double t) {
    return t + timecal::localOffsetAt(zone, timecal::utSecondsOfSunTime(t)) / timecal::secondsPerDay;
}

}  // namespace

MoonOfPass moonOfPass(const DisplayMoment& moment, const CityList& cities, MoonOfPassCache& state) {
    MoonOfPass moon;
    moon.place = solar::moonPlace(timecal::sunTimeOf(moment.instant), state.places);
    moon.seen = solar::moonAzimuthElevation(moon.place, cities.observerLatitude, cities.observerLongitude);

    // The local day of the moment, midnight to midnight (23 or 25 hours
    // when the clocks change in it); the next day's midnight is found from
    // an instant 30 hours after this one's.
    const timecal::LocalZone zone = localZoneOf(cities);
    const timecal::UtSeconds start = timecal::localDayStartOf(zone, moment.instant);
    const timecal::UtSeconds end = timecal::localDayStartOf(zone, start + 30.0 * 3600.0);
    const double dayStart = timecal::sunTimeOf(start);
    const solar::MoonDay& day = solar::moonDay(dayStart, timecal::sunTimeOf(end), cities.observerLatitude,
                                               cities.observerLongitude, state.day, state.places);
    const double localStart = localClock(zone, dayStart);
    moon.riseMinute = solar::moonMinuteOfDay(localClock(zone, day.rise), localStart);
    moon.setMinute = solar::moonMinuteOfDay(localClock(zone, day.set), localStart);
    moon.phaseStep = solar::moonPhaseStep(moon.place.elongation);
    return moon;
}

void markMoonOfPass(const MoonOfPass& moon) {
    map::markMoon(moon.place.subLunar.latitude, moon.place.subLunar.longitude, moon.phaseStep);
}

}  // namespace driver
