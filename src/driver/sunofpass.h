// The sun of a pass and the observer's values from it: from the empirical
// model (MODEL, the default) or from the ephemeris (PRECISE).
#pragma once

#include "driver/citylist.h"
#include "driver/timebase.h"
#include "solar/ephemeris.h"
#include "solar/riseset.h"
#include "time/calendar.h"

namespace driver {

struct ObserverValues {
    solar::RiseSetTimes riseSet;
    solar::SunAzimuthElevation azimuthElevation;
};

// With PRECISE: the ephemeris's places and the rise and set of the day
// last shown, kept by the run from pass to pass.  A cache: what it holds
// never changes a result, only how soon it comes.
struct SunOfPassCache {
    solar::EphemerisCache places;
    solar::AlmanacDay day;
};

// The sun at the displayed moment: the model takes the 1988 day number of
// universal time at the moment; the ephemeris (PRECISE) takes the true
// instant.  With MODEL the distance is
// left at 1 and not used.
solar::ApparentSun sunOfPass(const DisplayMoment& moment, bool precise, SunOfPassCache& cache);

// Sunrise and sunset on the local day of the moment and the sun's azimuth
// and elevation, for the first city of the list.  With PRECISE the rise
// and set of a day are worked out once and kept while the day lasts, and
// each is shown in the local time of its own instant (a day with a change
// of the zone's offset shows each at the offset then in force).
ObserverValues observerOfPass(const DisplayMoment& moment, const solar::ApparentSun& sun, const CityList& cities,
                              bool precise, SunOfPassCache& cache);

}  // namespace driver
