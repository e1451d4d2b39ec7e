// The display time base: the system clock moved by an offset (key T) and
// by a number of hours added in every pass (key F); key R returns to the
// clock.
#pragma once

#include "time/calendar.h"

namespace driver {

struct TimeBase {
    double offsetDays = 0.0;        // added to the clock; set by T
    double rateHours = 0.0;         // added to accumulatedHours once per pass; set by F
    double accumulatedHours = 0.0;  // advances since the last T or R
};

// The one instance, for the whole run.
TimeBase& timeBase();

timecal::DayNumber computeDisplayDay();
void advanceTimeBase();

// Key F: text-mode prompt for the hours per pass; graphics again after it.
void changeRate();
// Key T: text-mode entry of an absolute date and time.
void changeDisplayTime();
// Key R: back to the system clock.
void restoreClock();

}  // namespace driver
