#include "solar/daylight.h"
#include "solar/legend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/numeric.h"
#include "time/instant.h"
#include "time/local_zone.h"
#include "time/zone.h"

namespace {

using base::degToRad;
using namespace solar;

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Reference values from an independent computation: PyEphem (Debian's
// python3-ephem 4.1.4, the libastro library with its own solar theory and
// its own rise, set and transit search; no ERFA code), made by
// tests/solar/daylight_reference.py and committed, which says how each
// column is defined.  Times are universal time in seconds since 1970.
struct Reference {
    const char* place;
    const char* zone;
    double latitude, longitude;  // degrees
    const char* date;            // the local day
    double start, end;           // its midnights
    // The solar noon; rise and set, civil, nautical and astronomical dawn
    // and dusk; the golden hour's morning start and end and evening start
    // and end, then the blue hour's.
    double events[17];
    double dayLength, dayLengthChange;  // seconds
    double equationOfTime;              // minutes
    int polar;                          // 0 none, 1 midnight sun, 2 polar night
};

const Reference references[] = {
#include "solar/daylight_reference.inc"
};

constexpr double eventTolerance = 60.0;        // seconds
constexpr double dayLengthTolerance = 120.0;   // seconds
constexpr double changeTolerance = 10.0;       // seconds
constexpr double equationTolerance = 0.1;      // minutes

const char* const eventNames[17] = {"solarNoon",         "sunrise",           "sunset",
                                    "civilDawn",         "civilDusk",         "nauticalDawn",
                                    "nauticalDusk",      "astronomicalDawn",  "astronomicalDusk",
                                    "goldenMorningStart", "goldenMorningEnd", "goldenEveningStart",
                                    "goldenEveningEnd",  "blueMorningStart",  "blueMorningEnd",
                                    "blueEveningStart",  "blueEveningEnd"};

// The day's events in the reference's order, as universal-time seconds.
std::array<double, 17> eventsOf(const DaylightDay& d) {
    const double times[17] = {d.solarNoon,
                              d.sunrise,
                              d.sunset,
                              d.civilDawn,
                              d.civilDusk,
                              d.nauticalDawn,
                              d.nauticalDusk,
                              d.astronomicalDawn,
                              d.astronomicalDusk,
                              d.goldenHourMorning.start,
                              d.goldenHourMorning.end,
                              d.goldenHourEvening.start,
                              d.goldenHourEvening.end,
                              d.blueHourMorning.start,
                              d.blueHourMorning.end,
                              d.blueHourEvening.start,
                              d.blueHourEvening.end};
    std::array<double, 17> seconds{};
    for (std::size_t i = 0; i < 17; ++i) seconds[i] = timecal::utSecondsOfSunTime(times[i]);
    return seconds;
}

timecal::LocalZone zoneOf(const Reference& r) {
    timecal::LocalZone local;
    local.zone = timecal::findZone(r.zone);
    EXPECT_TRUE(local.named()) << r.zone;
    return local;
}

PolarDay polarOf(int code) {
    return code == 1 ? PolarDay::midnightSun : code == 2 ? PolarDay::polarNight : PolarDay::none;
}

TEST(Daylight, AgreesWithAnIndependentEphemeris) {
    EphemerisCache cache;
    double worstEvent = 0.0, worstLength = 0.0, worstChange = 0.0, worstEquation = 0.0;
    std::string worstEventAt;
    for (const Reference& r : references) {
        const std::string at = std::string(r.place) + " " + r.date;
        // The day as the display cycle forms it: local midnight of the
        // moment, and of an instant 30 hours on; the day before it.
        const timecal::LocalZone zone = zoneOf(r);
        ASSERT_EQ(timecal::localDayStartOf(zone, r.start + 43200.0), r.start) << at;
        ASSERT_EQ(timecal::localDayStartOf(zone, r.start + 30.0 * 3600.0), r.end) << at;
        const double before = timecal::localDayStartOf(zone, r.start - 1.0);

        const double lat = r.latitude * degToRad, lon = r.longitude * degToRad;
        const DaylightDay day =
            daylightDay(timecal::sunTimeOf(r.start), timecal::sunTimeOf(r.end), lat, lon, cache);
        const DaylightDay dayBefore =
            daylightDay(timecal::sunTimeOf(before), timecal::sunTimeOf(r.start), lat, lon, cache);
        ASSERT_TRUE(day.valid) << at;

        const std::array<double, 17> got = eventsOf(day);
        for (std::size_t i = 0; i < 17; ++i) {
            const double want = r.events[i];
            ASSERT_EQ(std::isnan(got[i]), std::isnan(want)) << at << " " << eventNames[i] << ": " << got[i];
            if (std::isnan(want)) continue;
            const double error = std::fabs(got[i] - want);
            EXPECT_LE(error, eventTolerance) << at << " " << eventNames[i];
            EXPECT_GE(got[i], r.start) << at << " " << eventNames[i];
            EXPECT_LE(got[i], r.end) << at << " " << eventNames[i];
            if (error > worstEvent) {
                worstEvent = error;
                worstEventAt = at + " " + eventNames[i];
            }
        }
        const double change = day.dayLength - dayBefore.dayLength;
        EXPECT_NEAR(day.dayLength, r.dayLength, dayLengthTolerance) << at;
        EXPECT_NEAR(change, r.dayLengthChange, changeTolerance) << at;
        EXPECT_NEAR(day.equationOfTime, r.equationOfTime, equationTolerance) << at;
        EXPECT_EQ(day.polar, polarOf(r.polar)) << at;
        worstLength = std::max(worstLength, std::fabs(day.dayLength - r.dayLength));
        worstChange = std::max(worstChange, std::fabs(change - r.dayLengthChange));
        worstEquation = std::max(worstEquation, std::fabs(day.equationOfTime - r.equationOfTime));
    }
    RecordProperty("worstEventSeconds", std::to_string(worstEvent) + " (" + worstEventAt + ")");
    RecordProperty("worstDayLengthSeconds", std::to_string(worstLength));
    RecordProperty("worstDayLengthChangeSeconds", std::to_string(worstChange));
    RecordProperty("worstEquationOfTimeMinutes", std::to_string(worstEquation));
    std::printf("worst event %.2f s (%s), day length %.2f s, change %.2f s, equation of time %.4f min\n",
                worstEvent, worstEventAt.c_str(), worstLength, worstChange, worstEquation);
}

const Reference* findReference(const char* place, const char* date) {
    for (const Reference& r : references)
        if (std::string(r.place) == place && std::string(r.date) == date) return &r;
    return nullptr;
}

// The table holds the days that are easy to get wrong, and they are what
// they are meant to be.
TEST(Daylight, TheTableHoldsTheHardDays) {
    const struct {
        const char* place;
        const char* date;
        double hours;     // the local day's length
        int polar;
        bool setBeforeRise;  // the day's first set just after its midnight
    } days[] = {
        {"Berlin", "2026-03-29", 23.0, 0, false},   // the clocks go forward
        {"Berlin", "2026-10-25", 25.0, 0, false},   // and back
        {"Reykjavik", "2026-06-21", 24.0, 0, true},  // the set of the evening before at 00:0x
        {"Reykjavik", "2026-06-28", 24.0, 0, true},
        {"Tromso", "2026-06-21", 24.0, 1, false},
        {"Tromso", "2026-12-21", 24.0, 2, false},
        {"McMurdo", "2026-06-21", 24.0, 2, false},
    };
    EphemerisCache cache;
    for (const auto& d : days) {
        const Reference* r = findReference(d.place, d.date);
        ASSERT_NE(r, nullptr) << d.place << " " << d.date;
        EXPECT_EQ(r->end - r->start, d.hours * 3600.0) << d.place << " " << d.date;
        EXPECT_EQ(r->polar, d.polar) << d.place << " " << d.date;
        const DaylightDay day = daylightDay(timecal::sunTimeOf(r->start), timecal::sunTimeOf(r->end),
                                            r->latitude * degToRad, r->longitude * degToRad, cache);
        EXPECT_EQ(day.polar, polarOf(d.polar)) << d.place << " " << d.date;
        if (d.setBeforeRise) {
            // Both in the day, the set first: neither taken from the day
            // before nor from the day after.
            ASSERT_FALSE(std::isnan(day.sunset));
            ASSERT_FALSE(std::isnan(day.sunrise));
            EXPECT_LT(day.sunset, day.sunrise) << d.date;
            EXPECT_LT(timecal::utSecondsOfSunTime(day.sunset) - r->start, 1800.0) << d.date;
            // The day's length counts the minutes before that set and the
            // evening after the rise.
            EXPECT_NEAR(day.dayLength,
                        (day.sunset - day.dayStart + day.dayEnd - day.sunrise) * 86400.0, 1e-3);
        }
        if (d.polar != 0) {
            EXPECT_TRUE(std::isnan(day.sunrise));
            EXPECT_TRUE(std::isnan(day.sunset));
            EXPECT_EQ(day.dayLength, d.polar == 1 ? 86400.0 : 0.0);
            EXPECT_FALSE(std::isnan(day.solarNoon));
        }
    }
}

TEST(Daylight, TheFiguresDoNotDependOnWhatTheCacheHeld) {
    EphemerisCache warm;
    for (const Reference& r : references) {
        const double lat = r.latitude * degToRad, lon = r.longitude * degToRad;
        const double s = timecal::sunTimeOf(r.start), e = timecal::sunTimeOf(r.end);
        EphemerisCache cold;
        const std::array<double, 17> a = eventsOf(daylightDay(s, e, lat, lon, warm));
        const std::array<double, 17> b = eventsOf(daylightDay(s, e, lat, lon, cold));
        for (std::size_t i = 0; i < 17; ++i)
            EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << r.place << " " << r.date;
    }
}

TEST(Daylight, ADayThatCannotBeSearchedHasNoFigures) {
    const double day = timecal::sunTimeOf(1782000000.0);
    const struct {
        const char* what;
        double start, end, latitude;
    } cases[] = {
        {"NaN start", none, day, 0.9},
        {"NaN end", day, none, 0.9},
        {"infinite", -std::numeric_limits<double>::infinity(), day, 0.9},
        {"empty", day, day, 0.9},
        {"backwards", day + 1.0, day, 0.9},
        {"two days", day, day + 2.0, 0.9},
        {"far out", 1e12, 1e12 + 1.0, 0.9},
        {"NaN observer", day, day + 1.0, none},
    };
    EphemerisCache cache;
    for (const auto& c : cases) {
        const DaylightDay d = daylightDay(c.start, c.end, c.latitude, 0.2, cache);
        EXPECT_TRUE(d.valid) << c.what;
        for (const double t : eventsOf(d)) EXPECT_TRUE(std::isnan(t)) << c.what;
        EXPECT_TRUE(std::isnan(d.dayLength)) << c.what;
        EXPECT_TRUE(std::isnan(d.equationOfTime)) << c.what;
        EXPECT_EQ(d.polar, PolarDay::none) << c.what;
        EXPECT_TRUE(isDaylightDayOf(d, c.start, c.end, c.latitude, 0.2) || std::isnan(c.start) ||
                    std::isnan(c.end) || std::isnan(c.latitude))
            << c.what;
    }
}

// The EVENTS line of the legend: times to the nearest minute within the
// day, the length in hours and minutes, its change in minutes and seconds.
TEST(Daylight, TheLegendLine) {
    const double minute = 1.0 / 1440.0;
    const struct {
        LegendDayEvents e;
        const char* line;
    } cases[] = {
        {{13 / 24.0 + 7.4 * minute, 3 / 24.0 + 54 * minute, 22 / 24.0 + 21 * minute, 60610.3, 2.4, PolarDay::none},
         "Noon 13:07  Day 16:50 (+0:02)  Dawn 03:54  Dusk 22:21"},
        // Shorter days, the last half minute of the day, a dusk after midnight.
        {{0.5, 0.25, 1.0 - 0.3 * minute, 27541.2, -6.6, PolarDay::none},
         "Noon 12:00  Day 07:39 (-0:07)  Dawn 06:00  Dusk 23:59"},
        {{0.5, 0.25, 0.02, 60.0, 3725.0, PolarDay::none}, "Noon 12:00  Day 00:01 (+62:05)  Dawn 06:00  Dusk 00:29"},
        // A time the day lacks is left out.
        {{0.55, none, none, 76123.7, 17.5, PolarDay::none}, "Noon 13:12  Day 21:09 (+0:18)"},
        {{0.55, 0.4, none, 76123.7, 17.5, PolarDay::none}, "Noon 13:12  Day 21:09 (+0:18)  Dawn 09:36"},
        {{none, none, none, 76123.7, none, PolarDay::none}, "Day 21:09"},
        {{0.53, none, none, 86400.0, 0.0, PolarDay::midnightSun}, "Noon 12:43  Midnight sun"},
        {{0.49, 0.4, 0.58, 0.0, 0.0, PolarDay::polarNight}, "Noon 11:46  Polar night  Dawn 09:36  Dusk 13:55"},
    };
    for (const auto& c : cases) EXPECT_EQ(fullLegendEventsLine(c.e), c.line);
}

}  // namespace
