#include "driver/sunofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "driver/options.h"
#include "solar/sun.h"
#include "time/local_zone.h"

namespace driver {

namespace {

// With PRECISE: the ephemeris's places and the rise and set of the day
// last shown.
struct PreciseSun {
    solar::EphemerisCache places;
    solar::AlmanacDay day;
};

PreciseSun& preciseSun() {
    static PreciseSun state;
    return state;
}

}  // namespace

solar::ApparentSun sunOfPass(const DisplayMoment& moment) {
    if (displayOptions().precise) return solar::apparentSun(timecal::sunTimeOf(moment.instant), preciseSun().places);
    const double t = moment.displayDay + moment.zoneHours / 24.0 - 0.5;
    solar::ApparentSun sun;
    sun.subSolar = solar::sunPosition(t);
    return sun;
}

namespace {

// "hh:mm " of an event in the local time of its own instant.
std::string localEventText(const timecal::LocalZone& zone, double eventTime) {
    const double ut = timecal::utSecondsOfSunTime(eventTime);
    return solar::riseSetClockText((ut + timecal::localOffsetAt(zone, ut)) / timecal::secondsPerDay);
}

// An "hh:mm " text of the local day of the moment, read at the moment's
// offset, shown at the offset of its own instant.
std::string atItsOwnOffset(const std::string& text, const DisplayMoment& moment) {
    if (text.size() < 5) return text;
    const int minutes = (text[0] - '0') * 600 + (text[1] - '0') * 60 + (text[3] - '0') * 10 + (text[4] - '0');
    const double localNow = moment.instant + moment.utcOffsetSeconds;
    const double dayStart = std::floor(localNow / timecal::secondsPerDay) * timecal::secondsPerDay;
    const double event = dayStart + minutes * 60.0 - moment.utcOffsetSeconds;
    const std::int32_t shift = timecal::localOffsetAt(localZoneOf(cityList()), event) - moment.utcOffsetSeconds;
    if (shift == 0) return text;
    return solar::riseSetClockText((minutes * 60.0 + shift) / timecal::secondsPerDay);
}

}  // namespace

ObserverValues observerOfPass(const DisplayMoment& moment, const solar::ApparentSun& sun) {
    const CityList& cities = cityList();
    const double dayFraction = moment.displayDay - std::trunc(moment.displayDay);
    ObserverValues v;
    if (!displayOptions().precise) {
        v.riseSet = solar::riseSetTimes(dayFraction, sun.subSolar.latitude, sun.subSolar.longitude,
                                        cities.observerLatitude, cities.observerLongitude);
        if (cities.zone.valid()) {
            // The model gives its times at the offset of the moment; on a
            // day the clocks change, one on the other side of the change
            // is shown at the offset then in force.
            v.riseSet.riseText = atItsOwnOffset(v.riseSet.riseText, moment);
            v.riseSet.setText = atItsOwnOffset(v.riseSet.setText, moment);
        }
        v.azimuthElevation = solar::sunAzimuthElevation(sun.subSolar.latitude, sun.subSolar.longitude,
                                                        cities.observerLatitude, cities.observerLongitude);
        return v;
    }
    // Local midnight of the displayed day, as a time of the sun's scale.
    const timecal::LocalZone zone = localZoneOf(cities);
    const double dayStart = timecal::sunTimeOf(timecal::localDayStartOf(zone, moment.instant));
    PreciseSun& precise = preciseSun();
    v.riseSet = solar::almanacRiseSetTimes(dayFraction, dayStart, sun, cities.observerLatitude,
                                           cities.observerLongitude, precise.day, precise.places);
    if (zone.named() && precise.day.kind == solar::AlmanacDay::Kind::events) {
        if (!std::isnan(precise.day.rise)) v.riseSet.riseText = localEventText(zone, precise.day.rise);
        if (!std::isnan(precise.day.set)) v.riseSet.setText = localEventText(zone, precise.day.set);
    }
    v.azimuthElevation = solar::topocentricAzimuthElevation(sun, cities.observerLatitude, cities.observerLongitude);
    return v;
}

}  // namespace driver
