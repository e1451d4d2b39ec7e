// The system clock and the waits.
#pragma once

#include <cstdint>

namespace platform {

struct ClockReading {
    int year = 1988, month = 1, day = 1, dayOfWeek = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// One sample of the clock in universal time: date and time of day belong
// to the same instant.  The operating system's clock is read as universal
// time, so the machine's own time zone and daylight saving play no part;
// the city list's zone is applied above, where local time is shown.  With
// SOLVARIN_CLOCK the clock is virtual: it starts at that reading and
// moves only by the program's own waits.
ClockReading readClock();

// Moves a virtual clock by a number of seconds (a real clock is not
// moved): SOLVARIN_CLOCK names a local time of the city list's zone, and
// once the list is read the clock is moved to the universal time of it.
void shiftVirtualClock(std::int64_t seconds);

// From now on readClock gives this reading and nothing moves it (a picture
// of one moment, or a time-lapse whose frames must not drift with the
// seconds the drawing takes).
void holdClock(const ClockReading& reading);

// Wait a number of milliseconds (moves the virtual clock on).
void delayMs(int ms);

// Milliseconds of a steady time base that does not jump with the wall clock
// (midnight, daylight saving); virtual when the clock is virtual.
std::int64_t steadyMs();

}  // namespace platform
