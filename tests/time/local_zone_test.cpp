/*
 * Checks local time worked out from instants in UT seconds, for a zone given as a number of hours
 * and for one found by name. Instants are built from civil fields, passed through the zone
 * functions, and compared as day numbers, formatted text or UT seconds. The named cases need their
 * zones to be found by findZone.
 */
#include "time/local_zone.h"

#include <gtest/gtest.h>

#include "time/datetext.h"
#include "time/make_date.h"

namespace {

using namespace timecal;

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return static_cast<double>(civilSeconds(y, mo, d, h, mi, s));
}

LocalZone named(const char* name) {
    LocalZone z;
    z.zone = findZone(name);
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
    // result; a name not found is reported and the test runs on.
    EXPECT_TRUE(z.zone.valid()) << name;
    return z;
}

TEST(LocalZone, TheHoursFormIsTheDayNumberOfItsLocalClock) {
    LocalZone est;
    // Hours count westward: 5 gives an offset of -18000 s, so 17:00 UT reads 12:00, in January as
    // in June.
    est.zoneHours = 5;
    const LocalMoment m = localMomentAt(est, at(1988, 6, 12, 17));
    EXPECT_EQ(m.offsetSeconds, -5 * 3600);
    EXPECT_TRUE(m.abbreviation.empty());
    EXPECT_NEAR(m.dayNumber, dayNumberFromDate(makeDate(1988, 6, 12, 12)), 1e-9);
    EXPECT_EQ(utSecondsOfLocalTime(est, civilSeconds(1988, 6, 12, 12)), civilSeconds(1988, 6, 12, 17));
    EXPECT_EQ(localOffsetAt(est, at(1988, 1, 1)), -5 * 3600);
}

TEST(LocalZone, ANamedZoneShowsItsOwnTimeAndAbbreviation) {
    struct Case {
        const char* zone;
        double instant;
        const char* text;  // formatDateTime of the local time, and the abbreviation
        const char* abbreviation;
    } cases[] = {
        {"America/New_York", at(2026, 1, 15, 17), "26/01/15 12:00:00", "EST"},
        {"America/New_York", at(2026, 7, 1, 17), "26/07/01 13:00:00", "EDT"},
        {"Europe/Berlin", at(2026, 7, 1, 12), "26/07/01 14:00:00", "CEST"},
        {"Asia/Kolkata", at(2026, 7, 1, 12), "26/07/01 17:30:00", "IST"},
        {"Asia/Kathmandu", at(2026, 7, 1, 12), "26/07/01 17:45:00", "+0545"},
    };
    for (const Case& c : cases) {
        const LocalMoment m = localMomentAt(named(c.zone), c.instant);
        EXPECT_EQ(formatDateTime(m.dayNumber), c.text) << c.zone;
        EXPECT_EQ(m.abbreviation, c.abbreviation) << c.zone;
    }
}

// Across the change of 8 March 2026 (07:00 UT) the local time steps by an
// hour at that instant, and only then.
TEST(LocalZone, TheLocalTimeStepsAtTheChange) {
    const LocalZone ny = named("America/New_York");
    const double change = at(2026, 3, 8, 7);
    EXPECT_EQ(formatDateTime(localMomentAt(ny, change - 1).dayNumber), "26/03/08 01:59:59");
    EXPECT_EQ(formatDateTime(localMomentAt(ny, change).dayNumber), "26/03/08 03:00:00");
    for (double t = change - 7200; t < change + 7200; t += 60) {
        const double step = (localMomentAt(ny, t + 60).dayNumber - localMomentAt(ny, t).dayNumber) * 1440.0;
        // Both times are whole seconds, so the comparison is exact; the minute ending at the
        // change moves the clock 1 + 60 = 61 minutes.
        EXPECT_NEAR(step, t + 60 == change ? 61.0 : 1.0, 1e-6) << t;
    }
    // Local midnight of that day is 05:00 UT (still standard time).
    EXPECT_EQ(localDayStartOf(ny, change + 3600), at(2026, 3, 8, 5));
    // 03:00 UT is still 23:00 EDT on 30 June, a day that began at 04:00 UT.
    EXPECT_EQ(localDayStartOf(ny, at(2026, 7, 1, 3)), at(2026, 6, 30, 4));
}

TEST(LocalZone, ClockTextOfACity) {
    const Zone tokyo = findZone("Asia/Tokyo");
    // Nine hours on is 04:12:59 the next day; the seconds are dropped, not rounded.
    EXPECT_EQ(zoneClockText(tokyo, at(2026, 7, 1, 19, 12, 59)), "04:12");
    EXPECT_EQ(zoneClockText(findZone("Asia/Kathmandu"), at(2026, 7, 1, 18, 15)), "00:00");
}

}  // namespace
