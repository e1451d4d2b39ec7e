#include "driver/sunofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "driver/options.h"
#include "solar/sun.h"

namespace {

// With PRECISE: the ephemeris's places and the rise and set of the day
// last shown.
struct PreciseSun {
    EphemerisCache places;
    AlmanacDay day;
};

PreciseSun& preciseSun() {
    static PreciseSun state;
    return state;
}

}  // namespace

ApparentSun sunOfPass(DayNumber displayDay) {
    const double t = displayDay + cityList().zoneHours / 24.0 - 0.5;
    if (displayOptions().precise) return apparentSun(t, preciseSun().places);
    ApparentSun sun;
    sun.subSolar = sunPosition(t);
    return sun;
}

ObserverValues observerOfPass(DayNumber displayDay, const ApparentSun& sun) {
    const CityList& cities = cityList();
    const double dayFraction = displayDay - std::trunc(displayDay);
    ObserverValues v;
    if (!displayOptions().precise) {
        v.riseSet = riseSetTimes(dayFraction, sun.subSolar.latitude, sun.subSolar.longitude,
                                 cities.observerLatitude, cities.observerLongitude);
        v.azimuthElevation = sunAzimuthElevation(sun.subSolar.latitude, sun.subSolar.longitude,
                                                 cities.observerLatitude, cities.observerLongitude);
        return v;
    }
    // Local midnight of the displayed day, in universal time.
    const double dayStart = std::floor(displayDay) + cities.zoneHours / 24.0 - 0.5;
    v.riseSet = almanacRiseSetTimes(dayFraction, dayStart, sun, cities.observerLatitude,
                                    cities.observerLongitude, preciseSun().day, preciseSun().places);
    v.azimuthElevation = topocentricAzimuthElevation(sun, cities.observerLatitude, cities.observerLongitude);
    return v;
}
