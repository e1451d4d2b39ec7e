#include "driver/sunofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "solar/sun.h"
#include "time/local_zone.h"

namespace driver {

solar::ApparentSun sunOfPass(const DisplayMoment& moment, bool precise, SunOfPassCache& cache) {
    if (precise) return solar::apparentSun(timecal::sunTimeOf(moment.instant), cache.places);
    const double t = moment.modelDay - 0.5;
    solar::ApparentSun sun;
    sun.subSolar = solar::sunPosition(t);
    return sun;
}

namespace {

// The minute of the local day of an event, in the local time of its own
// instant.
int localEventMinute(const timecal::LocalZone& zone, double eventTime) {
    const double ut = timecal::utSecondsOfSunTime(eventTime);
    return solar::minuteOfDay((ut + timecal::localOffsetAt(zone, ut)) / timecal::secondsPerDay);
}

// A minute of the local day of the moment, worked out at the moment's
// offset, moved to the offset in force at its own instant.
int atItsOwnOffset(int minute, const DisplayMoment& moment, const CityList& cities) {
    const double localNow = moment.instant + moment.utcOffsetSeconds;
    const double dayStart = std::floor(localNow / timecal::secondsPerDay) * timecal::secondsPerDay;
    const double event = dayStart + minute * 60.0 - moment.utcOffsetSeconds;
    const std::int32_t shift = timecal::localOffsetAt(localZoneOf(cities), event) - moment.utcOffsetSeconds;
    if (shift == 0) return minute;
    return solar::minuteOfDay((minute * 60.0 + shift) / timecal::secondsPerDay);
}

}  // namespace

ObserverValues observerOfPass(const DisplayMoment& moment, const solar::ApparentSun& sun, const CityList& cities,
                              bool precise, SunOfPassCache& cache) {
    const double dayFraction = moment.displayDay - std::trunc(moment.displayDay);
    ObserverValues v;
    if (!precise) {
        v.riseSet = solar::riseSetTimes(dayFraction, sun.subSolar.latitude, sun.subSolar.longitude,
                                        cities.observerLatitude, cities.observerLongitude);
        if (cities.zone.valid()) {
            // The model gives its times at the offset of the moment; on a
            // day the clocks change, one on the other side of the change
            // is shown at the offset then in force.
            v.riseSet.riseMinute = atItsOwnOffset(v.riseSet.riseMinute, moment, cities);
            v.riseSet.setMinute = atItsOwnOffset(v.riseSet.setMinute, moment, cities);
        }
        v.azimuthElevation = solar::sunAzimuthElevation(sun.subSolar.latitude, sun.subSolar.longitude,
                                                        cities.observerLatitude, cities.observerLongitude);
        return v;
    }
    // Local midnight of the displayed day, as a time of the sun's scale.
    const timecal::LocalZone zone = localZoneOf(cities);
    const double dayStart = timecal::sunTimeOf(timecal::localDayStartOf(zone, moment.instant));
    v.riseSet = solar::almanacRiseSetTimes(dayFraction, dayStart, sun, cities.observerLatitude,
                                           cities.observerLongitude, cache.day, cache.places);
    if (zone.named() && cache.day.kind == solar::AlmanacDay::Kind::events) {
        if (!std::isnan(cache.day.rise)) v.riseSet.riseMinute = localEventMinute(zone, cache.day.rise);
        if (!std::isnan(cache.day.set)) v.riseSet.setMinute = localEventMinute(zone, cache.day.set);
    }
    v.azimuthElevation = solar::topocentricAzimuthElevation(sun, cities.observerLatitude, cities.observerLongitude);
    return v;
}

}  // namespace driver
