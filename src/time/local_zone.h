// The local time of the city list's zone: the 1988 form's whole hours
// ("5 EST"), or a zone of the tz database ("America/New_York") whose
// offset from universal time follows its rules at each instant.
#pragma once

#include <cstdint>
#include <string>

#include "time/calendar.h"
#include "time/instant.h"
#include "time/zone.h"

namespace timecal {

struct LocalZone {
    std::int16_t zoneHours = 0;  // the 1988 form: hours to add to the local time for universal time
    Zone zone;                   // a named zone; when valid, zoneHours is not used
    bool named() const { return zone.valid(); }
};

// Local time less universal time at an instant, in seconds.
std::int32_t localOffsetAt(const LocalZone& local, UtSeconds instant);

// The instant of a local time (civil seconds, see civilSeconds): the 1988
// form adds its hours; a named zone follows zoneStateAt's rule for a time
// that a change skips or repeats.
std::int64_t utSecondsOfLocalTime(const LocalZone& local, std::int64_t localSeconds);

// The displayed moment in local time.
struct LocalMoment {
    std::int32_t offsetSeconds = 0;  // local less universal time
    std::string abbreviation;        // the named zone's at this instant; empty for the 1988 form
    DayNumber dayNumber = 0.0;       // the local time as a 1988 day number
    std::int64_t localSeconds = 0;   // the local time in whole civil seconds (floor)
};
LocalMoment localMomentAt(const LocalZone& local, UtSeconds instant);

// The instant of local midnight at the start of the local day that holds
// `instant` (for a named zone, a skipped midnight by the rule above).
UtSeconds localDayStartOf(const LocalZone& local, UtSeconds instant);

// "hh:mm" of the local time of a zone at an instant (seconds dropped).
std::string zoneClockText(Zone zone, UtSeconds instant);

}  // namespace timecal
