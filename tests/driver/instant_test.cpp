// The displayed moment as a true instant beside the 1988 day number, end
// to end: the ephemeris (PRECISE) at dates the 1988 calendar cannot tell
// (before 1945, from March 2100), and a time base that stays finite.
#include <gtest/gtest.h>

#include <cmath>

#include "run_program.h"

namespace {

struct TrueInstant : HeadlessRun {
    RunResult renderAt(const std::string& at) {
        const std::vector<std::string> args = {"--at", at, "--out", "p.png"};
        return waitForSolvarin(startSolvarin(
            dir, args, {{"SOLVARIN_FONT_DIR", std::string(SOLVARIN_SOURCE_DIR) + "/data/fonts"}}, dir,
            SOLVARIN_RENDER_BINARY));
    }
};

double number(const std::string& line, const char* field) { return std::stod(jsonField(line, field)); }

// The sun of PRECISE against the independent ephemeris's values of
// tests/solar/ephemeris_years_test.cpp, at the displayed local times.
TEST_F(TrueInstant, PreciseIsRightBefore1945AndFrom2100) {
    struct Case {
        const char* zoneLine;
        const char* clock;
        const char* legendTime;  // the 1988 date text, as ever
        double latitude, longitude;
    } cases[] = {
        {"5 EST", "1944-06-21 12:00:00", "44/06/21 12:00:00 EST", 23.44496, -74.59077},
        {"-1 CET", "1944-12-31 18:00:00", "44/12/31 18:00:00 CET", -23.07428, -74.19660},
        {"5 EST", "1901-03-01 06:00:00", "01/03/01 06:00:00 EST", -7.74997, 18.16211},
        {"0 UTC", "2100-02-28 12:00:00", "00/02/28 12:00:00 UTC", -7.83168, 3.09421},
        {"0 UTC", "2100-03-01 12:00:00", "00/03/01 12:00:00 UTC", -7.45197, 3.04675},
        {"0 UTC", "2199-06-21 12:00:00", "99/06/21 12:00:00 UTC", 23.41103, 0.56704},
        {"UTC", "2199-06-21 12:00:00", "99/06/21 12:00:00 UTC", 23.41103, 0.56704},
    };
    for (const Case& c : cases) {
        cityListText = std::string(c.zoneLine) + "\r\n40 -75 Philadelphia\r\n";
        writeTextFile(dir / "solvarin.dat", cityListText);
        std::filesystem::remove(dir / "trace.jsonl");
        RunResult r = run("{pass 2}x", {"NOCOPY", "PRECISE"}, {{"SOLVARIN_CLOCK", c.clock}});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = trace();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(jsonField(lines[0], "legendTimeText"), c.legendTime) << c.clock;
        EXPECT_NEAR(number(lines[0], "sunLatitude"), c.latitude, 0.005) << c.clock;
        EXPECT_NEAR(std::remainder(number(lines[0], "sunLongitude") - c.longitude, 360.0), 0.0, 0.005) << c.clock;
    }
}

// A rate beyond a million hours a pass is marked and asked again; every
// pass after it has a finite displayed day.
TEST_F(TrueInstant, TheRateIsBoundedAndTheDisplayedDayStaysFinite) {
    RunResult r = run("{pass 2}f1e308{Enter}{shot marked}-1000000.5{Enter}-1e6{Enter}{pass 8}x", {"NOCOPY", "PRECISE"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string marked = shot("marked");
    EXPECT_EQ(marked.rfind("enter scale in hours per iteration 1e308\n" + std::string(35, ' '), 0), 0u) << marked;
    EXPECT_NE(marked.find("^\nenter scale in hours per iteration"), std::string::npos) << marked;
    const std::vector<std::string> lines = trace();
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string day = jsonField(lines[i], "displayDay");
        ASSERT_NE(day, "null") << i;
        EXPECT_TRUE(std::isfinite(std::stod(day))) << i;
        EXPECT_TRUE(std::isfinite(number(lines[i], "sunLatitude"))) << i;
    }
    // The rate taken is the last answer, -1e6 hours a pass.
    EXPECT_NEAR(number(lines[3], "displayDay") - number(lines[2], "displayDay"), -1e6 / 24.0, 1e-3);
}

// The clock's date and --at take the dates of the Gregorian calendar: a
// 29 February in 2000, none in 2100.
TEST_F(TrueInstant, TheClockAndAtTakeTheSameDates) {
    for (const char* date : {"2000-02-29 12:00:00", "2100-02-28 12:00:00", "1900-03-01 00:00:00"}) {
        EXPECT_EQ(run("{pass 2}x", {"NOCOPY"}, {{"SOLVARIN_CLOCK", date}}).status, 0) << date;
        EXPECT_EQ(renderAt(date).status, 0) << date;
    }
    for (const char* date : {"2100-02-29 12:00:00", "1900-02-29 12:00:00", "2026-02-30 00:00:00"}) {
        const RunResult clock = run("{pass 2}x", {"NOCOPY"}, {{"SOLVARIN_CLOCK", date}});
        EXPECT_EQ(clock.status, 1) << date;
        EXPECT_NE(clock.err.find("SOLVARIN_CLOCK"), std::string::npos) << clock.err;
        const RunResult at = renderAt(date);
        EXPECT_EQ(at.status, 2) << date;
        EXPECT_NE(at.err.find("--at"), std::string::npos) << at.err;
    }
}

}  // namespace
