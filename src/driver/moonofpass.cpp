#include "driver/moonofpass.h"

#include <cmath>

#include "driver/citylist.h"
#include "map/moonmark.h"
#include "map/projection.h"

namespace {

// The moon's places and the rise and set of the day last shown.
struct MoonState {
    MoonCache places;
    MoonDay day;
};

MoonState& moonState() {
    static MoonState state;
    return state;
}

}  // namespace

double moonInstantOfPass(DayNumber displayDay) { return displayDay + cityList().zoneHours / 24.0 - 0.5; }

MoonOfPass moonOfPass(DayNumber displayDay) {
    const CityList& cities = cityList();
    MoonState& state = moonState();
    MoonOfPass moon;
    moon.place = moonPlace(moonInstantOfPass(displayDay), state.places);
    moon.seen = moonAzimuthElevation(moon.place, cities.observerLatitude, cities.observerLongitude);
    // Local midnight of the displayed day, in universal time.
    const double dayStart = moonInstantOfPass(std::floor(displayDay));
    const MoonDay& day = moonDay(dayStart, cities.observerLatitude, cities.observerLongitude, state.day, state.places);
    moon.riseText = moonClockText(day.rise, dayStart);
    moon.setText = moonClockText(day.set, dayStart);
    moon.phaseStep = moonPhaseStep(moon.place.elongation);
    return moon;
}

void markMoonOfPass(const MoonOfPass& moon) {
    drawMoonMarker(projectLongitude(moon.place.subLunar.longitude), projectLatitude(moon.place.subLunar.latitude),
                   moon.phaseStep);
}
