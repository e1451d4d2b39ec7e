#include "driver/timebase.h"

#include <cmath>
#include <string>

#include "driver/citylist.h"
#include "driver/cycle.h"
#include "ega/ega.h"
#include "platform/platform.h"
#include "time/datetext.h"
#include "time/numentry.h"

namespace driver {

TimeBase& timeBase() {
    static TimeBase base;
    return base;
}

namespace {

// One reading of the clock: its 1988 day number (local time, or universal
// time with a named zone) and its instant.
struct ClockSample {
    timecal::DayNumber day = 0.0;
    timecal::UtSeconds instant = 0.0;
};

ClockSample sampleClock() {
    const platform::ClockReading c = platform::readClock();
    ClockSample s;
    s.day = timecal::dayNumberFromDate(timecal::calendarDateOf(c));
    const std::int64_t seconds = timecal::civilSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second);
    // With the hours form the clock reads local time; with a named zone,
    // universal time.
    const CityList& list = cityList();
    s.instant = static_cast<double>(list.zone.valid() ? seconds : seconds + std::int64_t{list.zoneHours} * 3600);
    return s;
}

timecal::UtSeconds instantOf(const ClockSample& clock) {
    const TimeBase& t = timeBase();
    return timecal::boundedInstant(clock.instant + t.offsetSeconds + t.accumulatedHours * 3600.0);
}

}  // namespace

DisplayMoment computeDisplayMoment() {
    const TimeBase& t = timeBase();
    const CityList& list = cityList();
    const ClockSample clock = sampleClock();
    DisplayMoment m;
    m.instant = instantOf(clock);
    if (!list.zone.valid()) {
        m.displayDay = clock.day + t.offsetDays + t.accumulatedHours / 24.0;
        m.zoneHours = list.zoneHours;
        m.utcOffsetSeconds = -std::int32_t{list.zoneHours} * 3600;
        m.zoneText = list.zoneName;
        return m;
    }
    timecal::LocalMoment local = timecal::localMomentAt(localZoneOf(list), m.instant);
    m.displayDay = local.dayNumber;
    m.utcOffsetSeconds = local.offsetSeconds;
    m.zoneHours = -local.offsetSeconds / 3600.0;
    m.zoneText = std::move(local.abbreviation);
    return m;
}

timecal::DayNumber computeDisplayDay() { return computeDisplayMoment().displayDay; }

void advanceTimeBase() {
    TimeBase& t = timeBase();
    if (t.rateHours != 0.0) t.accumulatedHours += t.rateHours;
}

namespace {

// Back to graphics after a dialogue, with everything to be drawn again.
void returnToGraphics() {
    ega::displayControl(ega::DC_GRAPHICS | ega::DC_CLEAR_OVERLAY);
    ega::setWriteMode(0);
    cycleState().pageSelector = ega::DC_DRAW_PAGE_1;
    cycleState().mapDrawn = false;
}

}  // namespace

void changeRate() {
    platform::setDialogue(true);
    ega::displayControl(ega::DC_TEXT);
    double rate = 0.0;
    do {
        platform::writeText("enter scale in hours per iteration ");
        rate = timecal::readRealField(0.0);
        // Beyond a million hours a pass the displayed years run away: such
        // a rate is refused like a number that cannot be read (unless the
        // scanner has marked the line already; the field is its first).
        if (!(std::fabs(rate) <= maxRateHours) && timecal::entryState().errorMarks.find('^') == std::string::npos)
            timecal::markEntryField();
    } while (!timecal::finishEntryLine(35));
    timeBase().rateHours = rate;
    returnToGraphics();
    platform::setDialogue(false);
}

void changeDisplayTime() {
    platform::setDialogue(true);
    ega::displayControl(ega::DC_TEXT);
    platform::clearScreen();
    const CityList& list = cityList();
    const timecal::LocalZone zone = localZoneOf(list);
    timecal::DayNumber clockDay = 0.0;
    ClockSample clock;
    timecal::CalendarDate date;
    for (;;) {
        clock = sampleClock();
        std::string zoneText = list.zoneName;
        clockDay = clock.day;
        if (zone.named()) {
            // The clock's local time and the zone's abbreviation now.
            timecal::LocalMoment local = timecal::localMomentAt(zone, clock.instant);
            clockDay = local.dayNumber;
            zoneText = std::move(local.abbreviation);
        }
        date = timecal::dateFromDayNumber(clockDay);
        platform::writeLine(" currently " + timecal::formatDateTime(clockDay));
        platform::writeLine(" enter year month(1-12) day(1-31) hours minutes seconds " + zoneText);
        auto field = [](std::uint16_t present) {
            return static_cast<std::uint16_t>(timecal::readIntegerField(static_cast<std::int16_t>(present)));
        };
        date.year = field(date.year);
        const std::size_t marksBefore = timecal::entryState().errorMarks.size();
        date.month = field(date.month);
        // The month names a table entry: one outside 1-12 is refused like
        // any faulty field (unless the scanner has marked it already).
        if ((date.month < 1 || date.month > 12) && timecal::entryState().errorMarks.size() == marksBefore) timecal::markEntryField();
        date.day = field(date.day);
        date.hour = field(date.hour);
        date.minute = field(date.minute);
        date.second = field(date.second);
        if (timecal::finishEntryLine(0)) break;
    }
    timeBase().offsetDays = timecal::dayNumberFromDate(date) - clockDay;
    // The entered fields are local time of the list's zone on the Gregorian
    // calendar (a time a change skips or repeats by the zone's rule).
    const std::int64_t entered = timecal::utSecondsOfLocalTime(zone, timecal::civilSecondsOfDate(date));
    timeBase().offsetSeconds = static_cast<double>(entered) - clock.instant;
    timeBase().accumulatedHours = 0.0;
    returnToGraphics();
    platform::setDialogue(false);
}

void restoreClock() {
    TimeBase& t = timeBase();
    t.offsetDays = 0.0;
    t.offsetSeconds = 0.0;
    t.rateHours = 0.0;
    t.accumulatedHours = 0.0;
}

}  // namespace driver
