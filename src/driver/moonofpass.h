// The moon of a pass (with MOON): its place at the displayed moment, its
// rise and set in the list's local day and where the observer sees it,
// and its symbol on the map.
#pragma once

#include <optional>
#include <string>

#include "driver/citylist.h"
#include "driver/timebase.h"
#include "solar/moon.h"

namespace driver {

struct MoonOfPass {
    solar::MoonPlace place;
    solar::SunAzimuthElevation seen;  // from the first city of the list, topocentric
    std::optional<int> riseMinute;    // of the list's local day; none: no rise that day
    std::optional<int> setMinute;
    int phaseStep = 0;                // of the symbol, 0 to 7
};

// The moon's places and the rise and set of the day last shown, kept by
// the run from pass to pass; what it holds never changes a result.
struct MoonOfPassCache {
    solar::MoonCache places;
    solar::MoonDay day;
};

// The moon's figures for the displayed moment, at its true instant.  Its
// places are cached between passes, and the rise and set of a local day
// are worked out once while the day lasts.
MoonOfPass moonOfPass(const DisplayMoment& moment, const CityList& cities, MoonOfPassCache& cache);

// The moon symbol at the projected sub-lunar point, where that is on the map.
void markMoonOfPass(const MoonOfPass& moon);

}  // namespace driver
