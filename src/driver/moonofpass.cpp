#include "driver/moonofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "map/moonmark.h"
#include "map/projection.h"

namespace driver {

namespace {

// The moon's places and the rise and set of the day last shown.
struct MoonState {
    solar::MoonCache places;
    solar::MoonDay day;
};

MoonState& moonState() {
    static MoonState state;
    return state;
}

}  // namespace

double moonInstantOfPass(timecal::DayNumber displayDay) { return displayDay + cityList().zoneHours / 24.0 - 0.5; }

MoonOfPass moonOfPass(timecal::DayNumber displayDay) {
    const CityList& cities = cityList();
    MoonState& state = moonState();
    MoonOfPass moon;
    moon.place = solar::moonPlace(moonInstantOfPass(displayDay), state.places);
    moon.seen = solar::moonAzimuthElevation(moon.place, cities.observerLatitude, cities.observerLongitude);
    // Local midnight of the displayed day, in universal time.
    const double dayStart = moonInstantOfPass(std::floor(displayDay));
    const solar::MoonDay& day =
        solar::moonDay(dayStart, cities.observerLatitude, cities.observerLongitude, state.day, state.places);
    moon.riseText = solar::moonClockText(day.rise, dayStart);
    moon.setText = solar::moonClockText(day.set, dayStart);
    moon.phaseStep = solar::moonPhaseStep(moon.place.elongation);
    return moon;
}

void markMoonOfPass(const MoonOfPass& moon) {
    map::drawMoonMarker(map::projectLongitude(moon.place.subLunar.longitude),
                        map::projectLatitude(moon.place.subLunar.latitude), moon.phaseStep);
}

}  // namespace driver
