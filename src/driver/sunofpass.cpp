#include "driver/sunofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "driver/options.h"
#include "solar/sun.h"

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

solar::ApparentSun sunOfPass(timecal::DayNumber displayDay) {
    const double t = displayDay + cityList().zoneHours / 24.0 - 0.5;
    if (displayOptions().precise) return solar::apparentSun(t, preciseSun().places);
    solar::ApparentSun sun;
    sun.subSolar = solar::sunPosition(t);
    return sun;
}

ObserverValues observerOfPass(timecal::DayNumber displayDay, const solar::ApparentSun& sun) {
    const CityList& cities = cityList();
    const double dayFraction = displayDay - std::trunc(displayDay);
    ObserverValues v;
    if (!displayOptions().precise) {
        v.riseSet = solar::riseSetTimes(dayFraction, sun.subSolar.latitude, sun.subSolar.longitude,
                                 cities.observerLatitude, cities.observerLongitude);
        v.azimuthElevation = solar::sunAzimuthElevation(sun.subSolar.latitude, sun.subSolar.longitude,
                                                 cities.observerLatitude, cities.observerLongitude);
        return v;
    }
    // Local midnight of the displayed day, in universal time.
    const double dayStart = std::floor(displayDay) + cities.zoneHours / 24.0 - 0.5;
    v.riseSet = solar::almanacRiseSetTimes(dayFraction, dayStart, sun, cities.observerLatitude,
                                    cities.observerLongitude, preciseSun().day, preciseSun().places);
    v.azimuthElevation = solar::topocentricAzimuthElevation(sun, cities.observerLatitude, cities.observerLongitude);
    return v;
}

}  // namespace driver
