#include "time/local_zone.h"

#include <cmath>

#include "base/clocktext.h"

namespace timecal {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int twoDigits(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

}  // namespace

std::int32_t localOffsetAt(const LocalZone& local, UtSeconds instant) {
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
    const double fraction = instant - std::floor(instant);
    m.dayNumber = dayNumberFromDate(calendarDateOf(civilTimeOf(m.localSeconds))) + fraction / secondsPerDay;
    return m;
}

UtSeconds localDayStartOf(const LocalZone& local, UtSeconds instant) {
    const std::int64_t localSeconds = wholeSecondsOf(instant) + localOffsetAt(local, instant);
    CivilTime c = civilTimeOf(localSeconds);
    c.hour = c.minute = c.second = 0;
    return static_cast<UtSeconds>(utSecondsOfLocalTime(local, civilSeconds(c)));
}

std::string zoneClockText(Zone zone, UtSeconds instant) {
    const std::int64_t whole = wholeSecondsOf(instant);
    const std::int64_t local = whole + zoneOffsetAt(zone, whole);
    return base::hourMinuteText(static_cast<int>(((local % 86400) + 86400) % 86400 / 60));
}

void splitUtcOffset(std::string_view text, std::string_view& dateTime, std::optional<std::int32_t>& offsetSeconds) {
    dateTime = text;
    offsetSeconds.reset();
    const auto finish = [&](std::size_t suffixStart, std::int32_t seconds) {
        std::string_view before = text.substr(0, suffixStart);
        while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
        dateTime = before;
        offsetSeconds = seconds;
    };
    const std::size_t n = text.size();
    if (n >= 1 && (text[n - 1] == 'Z' || text[n - 1] == 'z')) {
        finish(n - 1, 0);
        return;
    }
    // The sign stands 3, 5 or 6 characters from the end: +hh, +hhmm, +hh:mm.
    for (const std::size_t length : {std::size_t{6}, std::size_t{5}, std::size_t{3}}) {
        if (n <= length) continue;
        const std::size_t at = n - length;
        const char sign = text[at];
        if (sign != '+' && sign != '-') continue;
        const std::string_view s = text.substr(at + 1);
        int hours = 0, minutes = 0;
        if (length == 6) {
            if (!isDigit(s[0]) || !isDigit(s[1]) || s[2] != ':' || !isDigit(s[3]) || !isDigit(s[4])) continue;
            hours = twoDigits(s, 0);
            minutes = twoDigits(s, 3);
        } else if (length == 5) {
            if (!isDigit(s[0]) || !isDigit(s[1]) || !isDigit(s[2]) || !isDigit(s[3])) continue;
            hours = twoDigits(s, 0);
            minutes = twoDigits(s, 2);
        } else {
            if (!isDigit(s[0]) || !isDigit(s[1])) continue;
            hours = twoDigits(s, 0);
        }
        // Before the sign stands the time of day's last digit (a date's
        // "-dd" is no offset: it has no time before it).
        if (!isDigit(text[at - 1]) || text.substr(0, at).find(':') == std::string_view::npos) continue;
        if (hours > 18 || minutes > 59 || hours * 60 + minutes > 18 * 60) return;
        const std::int32_t seconds = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
        finish(at, seconds);
        return;
    }
}

}  // namespace timecal
