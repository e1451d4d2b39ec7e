#include "driver/timebase.h"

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

timecal::DayNumber computeDisplayDay() {
    const TimeBase& t = timeBase();
    return timecal::clockDayNumber() + t.offsetDays + t.accumulatedHours / 24.0;
}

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
    } while (!timecal::finishEntryLine(35));
    timeBase().rateHours = rate;
    returnToGraphics();
    platform::setDialogue(false);
}

void changeDisplayTime() {
    platform::setDialogue(true);
    ega::displayControl(ega::DC_TEXT);
    platform::clearScreen();
    timecal::DayNumber clockDay = 0.0;
    timecal::CalendarDate date;
    for (;;) {
        clockDay = timecal::clockDayNumber();
        date = timecal::dateFromDayNumber(clockDay);
        platform::writeLine(" currently " + timecal::formatDateTime(clockDay));
        platform::writeLine(" enter year month(1-12) day(1-31) hours minutes seconds " + cityList().zoneName);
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
    timeBase().accumulatedHours = 0.0;
    returnToGraphics();
    platform::setDialogue(false);
}

void restoreClock() {
    TimeBase& t = timeBase();
    t.offsetDays = 0.0;
    t.rateHours = 0.0;
    t.accumulatedHours = 0.0;
}

}  // namespace driver
