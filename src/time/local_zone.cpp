/*
 * Converts between universal time and local time, for a named zone or for a fixed count of whole
 * hours. Named zones go to the zone functions, where the offset depends on the moment; the fixed
 * count is plain arithmetic. Offsets are seconds added to universal time.
 */
#include "time/local_zone.h"

#include <cmath>

#include "base/clocktext.h"

namespace timecal {

std::int32_t localOffsetAt(const LocalZone& local, UtSeconds instant) {
    // zoneHours counts from local to universal time, hence the sign: 5 gives -18000.
    if (!local.named()) return -std::int32_t{local.zoneHours} * 3600;
    return zoneOffsetAt(local.zone, wholeSecondsOf(instant));
}

std::int64_t utSecondsOfLocalTime(const LocalZone& local, std::int64_t localSeconds) {
    if (!local.named()) return localSeconds + std::int64_t{local.zoneHours} * 3600;
    return utSecondsOfLocal(local.zone, localSeconds);
}

LocalMoment localMomentAt(const LocalZone& local, UtSeconds instant) {
    LocalMoment m;
    instant = boundedInstant(instant);
    const std::int64_t whole = wholeSecondsOf(instant);
    if (local.named()) {
        ZoneState s = zoneStateAt(local.zone, whole);
        m.offsetSeconds = s.offsetSeconds;
        m.abbreviation = std::move(s.abbreviation);
    } else {
        m.offsetSeconds = -std::int32_t{local.zoneHours} * 3600;
    }
    m.localSeconds = whole + m.offsetSeconds;
    // Floor matches wholeSecondsOf before 1970 too: -0.25 is second -1 plus 0.75.
    const double fraction = instant - std::floor(instant);
    m.dayNumber = dayNumberFromDate(calendarDateOf(civilTimeOf(m.localSeconds))) + fraction / secondsPerDay;
    return m;
}

UtSeconds localDayStartOf(const LocalZone& local, UtSeconds instant) {
    const std::int64_t localSeconds = wholeSecondsOf(instant) + localOffsetAt(local, instant);
    CivilTime c = civilTimeOf(localSeconds);
    c.hour = c.minute = c.second = 0;
    // Midnight is converted afresh, since its offset can differ from the instant's on a day the
    // clocks change.
    return static_cast<UtSeconds>(utSecondsOfLocalTime(local, civilSeconds(c)));
}

std::string zoneClockText(Zone zone, UtSeconds instant) {
    const std::int64_t whole = wholeSecondsOf(instant);
    const std::int64_t local = whole + zoneOffsetAt(zone, whole);
    // The second remainder keeps times before 1970 positive: -60 becomes 86340, minute 1439, or
    // 23:59.
    return base::hourMinuteText(static_cast<int>(((local % 86400) + 86400) % 86400 / 60));
}

}  // namespace timecal
