// The moon of a pass (with MOON): its place at the displayed moment, its
// rise and set in the list's local day and where the observer sees it,
// and its symbol on the map.
#pragma once

#include <string>

#include "solar/moon.h"
#include "time/calendar.h"

namespace driver {

struct MoonOfPass {
    solar::MoonPlace place;
    solar::SunAzimuthElevation seen;  // from the first city of the list, topocentric
    std::string riseText;      // "hh:mm" in the list's local time; empty: none that day
    std::string setText;
    int phaseStep = 0;         // of the symbol, 0 to 7
};

// The universal time of the displayed moment (days from 31 December 1944
// 12:00) that the moon is computed for.
double moonInstantOfPass(timecal::DayNumber displayDay);

// The moon's figures for the displayed moment.  Its places are cached
// between passes, and the rise and set of a day are worked out once while
// the day lasts.
MoonOfPass moonOfPass(timecal::DayNumber displayDay);

// The moon symbol at the projected sub-lunar point.
void markMoonOfPass(const MoonOfPass& moon);

}  // namespace driver
