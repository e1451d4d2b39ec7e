// The sun of a pass and the observer's values from it: from the empirical
// model (MODEL, the default) or from the ephemeris (PRECISE).
#pragma once

#include "solar/ephemeris.h"
#include "solar/riseset.h"
#include "time/calendar.h"

namespace driver {

struct ObserverValues {
    solar::RiseSetTimes riseSet;
    solar::SunAzimuthElevation azimuthElevation;
};

// The sun at the displayed time taken to universal time (the city list's
// zone hours added).  With MODEL the distance is left at 1 and not used.
solar::ApparentSun sunOfPass(timecal::DayNumber displayDay);

// Sunrise and sunset on the local day of displayDay and the sun's azimuth
// and elevation, for the first city of the list.  With PRECISE the rise
// and set of a day are worked out once and kept while the day lasts.
ObserverValues observerOfPass(timecal::DayNumber displayDay, const solar::ApparentSun& sun);

}  // namespace driver
