// The system clock end to end: the operating system's clock, set to a
// known instant with libfaketime, is read as universal time and shown as
// the local time of the city list's zone, whatever time zone and daylight
// saving the machine has.
#include <gtest/gtest.h>

#include <cstdlib>

#include "run_program.h"

namespace {

struct SystemClock : HeadlessRun {
    // The first trace line of a run at the given instant (seconds since
    // 1970, universal time) with the machine's time zone tz.
    std::string lineAt(long long unixSeconds, const std::string& tz, std::vector<std::string> args = {"NOCOPY"}) {
        std::map<std::string, std::string> env = headlessEnv("{pass 2}{Esc}");
        env.erase("SOLVARIN_CLOCK");
        env["SOLVARIN_TRACE"] = (dir / "trace.jsonl").string();
        env["TZ"] = tz;
        env["LD_PRELOAD"] = SOLVARIN_FAKETIME;
        env["FAKETIME_FMT"] = "%s";
        env["FAKETIME"] = std::to_string(unixSeconds);  // a clock that stands still there
        env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
        // The sanitizer runtime would refuse to start after a preloaded library.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
        RunResult r = runSolvarin(dir, args, env);
        EXPECT_EQ(r.status, 0) << tz << ": " << r.err;
        auto lines = trace();
        return lines.empty() ? std::string() : lines[0];
    }
    // The same with the virtual clock at a local time of the list's zone.
    std::string lineWithVirtualClock(const std::string& localTime) {
        EXPECT_EQ(run("{pass 2}{Esc}", {"NOCOPY"}, {{"SOLVARIN_CLOCK", localTime}}).status, 0);
        auto lines = trace();
        return lines.empty() ? std::string() : lines[0];
    }
    void SetUp() override {
        if (std::string(SOLVARIN_FAKETIME).empty()) GTEST_SKIP() << "libfaketime is not installed";
        HeadlessRun::SetUp();
    }
};

TEST_F(SystemClock, SameInstantGivesTheSamePictureInEveryMachineZone) {
    struct Instant {
        long long unixSeconds;
        const char* legendTime;  // universal time less the list's 5 hours
        const char* virtualClock;
    };
    const Instant instants[] = {
        {1705338000, "24/01/15 12:00:00 EST", "2024-01-15 12:00:00"},  // 17:00 UT, winter
        {1720526400, "24/07/09 07:00:00 EST", "2024-07-09 07:00:00"},  // 12:00 UT, summer
    };
    for (const Instant& at : instants) {
        // The whole pass (day number, sun, rise and set, legend) is the one
        // the virtual clock gives for the zone's local time.
        const std::string expected = lineWithVirtualClock(at.virtualClock);
        EXPECT_EQ(jsonField(expected, "legendTimeText"), at.legendTime);
        for (const char* tz : {"UTC", "Asia/Tokyo", "Europe/Berlin", "America/New_York"}) {
            const std::string line = lineAt(at.unixSeconds, tz);
            EXPECT_EQ(line, expected) << tz << " at " << at.legendTime;
        }
    }
    // At 12:00 UT on 9 July the sun stands near the Greenwich meridian.
    const std::string july = lineAt(1720526400, "Asia/Tokyo");
    EXPECT_NEAR(std::stod(jsonField(july, "sunLongitude")), 1.2, 0.5);
}

TEST_F(SystemClock, ZoneOffsetCarriesAcrossDaysMonthsAndYears) {
    struct Case {
        const char* zoneLine;
        long long unixSeconds;
        const char* legendTime;
    };
    const Case cases[] = {
        {"-9 JST", 1735675200, "25/01/01 05:00:00 JST"},   // 2024-12-31 20:00 UT
        {"10 HST", 1709269200, "24/02/29 19:00:00 HST"},   // 2024-03-01 05:00 UT, a leap day back
        {"0 UTC", 1709269200, "24/03/01 05:00:00 UTC"},
        {"-14 LIN", 1704067199, "24/01/01 13:59:59 LIN"},  // 2023-12-31 23:59:59 UT
    };
    for (const Case& c : cases) {
        writeTextFile(dir / "solvarin.dat", std::string(c.zoneLine) + "\r\n40 -75 Philadelphia\r\n");
        EXPECT_EQ(jsonField(lineAt(c.unixSeconds, "Europe/Berlin"), "legendTimeText"), c.legendTime) << c.zoneLine;
    }
}

}  // namespace
