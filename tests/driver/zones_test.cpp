// Zones of the tz database in the city list, end to end: the legend's
// local time and abbreviation, the sun at the instant, a daylight-saving
// change while the clock runs, the T entry, each city's own time (TIMES),
// the trace, and the reports of names that are not zones.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include <nlohmann/json.hpp>

#include "ega/ega.h"
#include "map/citytime.h"
#include "map/mapfile.h"
#include "map/projection.h"
#include "pixel.h"
#include "run_program.h"
#include "zoneinfo_reference.h"

namespace {

struct NamedZones : HeadlessRun {
    // The trace of a run with the operating system's clock standing at an
    // instant (seconds since 1970, universal time), set by libfaketime.
    std::vector<std::string> traceAt(long long unixSeconds, const std::string& keys = "{pass 2}{Esc}",
                                     std::vector<std::string> args = {"NOCOPY"}) {
        std::map<std::string, std::string> env = headlessEnv(keys);
        env.erase("SOLVARIN_CLOCK");
        env["SOLVARIN_TRACE"] = (dir / "trace.jsonl").string();
        env["TZ"] = "Asia/Tokyo";  // the machine's own zone plays no part
        env["LD_PRELOAD"] = SOLVARIN_FAKETIME;
        env["FAKETIME_FMT"] = "%s";
        env["FAKETIME"] = std::to_string(unixSeconds);
        env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
        const char* asan = std::getenv("ASAN_OPTIONS");
        env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
        std::filesystem::remove(dir / "trace.jsonl");
        RunResult r = runSolvarin(dir, args, env);
        EXPECT_EQ(r.status, 0) << r.err;
        return trace();
    }
    void list(const std::string& text) { writeTextFile(dir / "solvarin.dat", text); }
};

struct FakedClock : NamedZones {
    void SetUp() override {
        if (std::string(SOLVARIN_FAKETIME).empty()) GTEST_SKIP() << "libfaketime is not installed";
        NamedZones::SetUp();
    }
};

double number(const std::string& line, const char* field) { return std::stod(jsonField(line, field)); }

TEST_F(FakedClock, TheLegendShowsTheZonesLocalTimeAndTheSunTheInstants) {
    struct Case {
        const char* zone;
        long long unixSeconds;
        const char* abbreviation;  // as the tz database has it (checked by zoneinfo too)
        int offsetSeconds;
    };
    const Case cases[] = {
        {"America/New_York", 1768496400, "EST", -18000},     // 2026-01-15 17:00 UT
        {"America/New_York", 1782910800, "EDT", -14400},     // 2026-07-01 13:00 UT
        {"Europe/Berlin", 1768496400, "CET", 3600},
        {"Europe/Berlin", 1782910800, "CEST", 7200},
        {"Asia/Kolkata", 1782910800, "IST", 19800},
        {"Asia/Kathmandu", 1782910800, "+0545", 20700},
        {"Australia/Lord_Howe", 1768496400, "+11", 39600},   // daylight saving: half an hour
        {"Australia/Lord_Howe", 1782910800, "+1030", 37800},
    };
    std::vector<std::pair<std::string, long long>> queries;
    for (const Case& c : cases) queries.emplace_back(c.zone, c.unixSeconds);
    const std::vector<ZoneinfoLocal> reference = zoneinfoLocalTimes(queries);
    if (reference.empty()) GTEST_SKIP() << "python3 with zoneinfo is not available";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        list(std::string(c.zone) + "\r\n40 -75 Philadelphia\r\n");
        const std::vector<std::string> named = traceAt(c.unixSeconds);
        ASSERT_FALSE(named.empty()) << c.zone;
        EXPECT_EQ(jsonField(named[0], "legendTimeText"), reference[i].text) << c.zone;
        EXPECT_EQ(reference[i].text.substr(18), c.abbreviation) << c.zone;
        EXPECT_EQ(jsonField(named[0], "utcOffsetSeconds"), std::to_string(reference[i].offsetSeconds)) << c.zone;
        EXPECT_EQ(reference[i].offsetSeconds, c.offsetSeconds) << c.zone;
        // The sun of the same instant with a list in universal time.
        list("0 UTC\r\n40 -75 Philadelphia\r\n");
        const std::vector<std::string> utc = traceAt(c.unixSeconds);
        ASSERT_FALSE(utc.empty());
        EXPECT_NEAR(number(named[0], "sunLongitude"), number(utc[0], "sunLongitude"), 1e-6) << c.zone;
        EXPECT_NEAR(number(named[0], "sunLatitude"), number(utc[0], "sunLatitude"), 1e-6) << c.zone;
        EXPECT_EQ(jsonField(utc[0], "utcOffsetSeconds"), "<missing>");
    }
}

// The list's own zone drawn in the FULL legend with its abbreviation, and
// in the TIME legend's third line.
TEST_F(FakedClock, TheAbbreviationIsDrawnInBothLegends) {
    list("Asia/Kathmandu\r\n27.7 85.3 Kathmandu\r\n");
    const std::vector<std::string> lines = traceAt(1782910800);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(jsonField(lines[0], "legend").find("26/07/01 18:45:00 +0545"), std::string::npos) << lines[0];
    const std::vector<std::string> time = traceAt(1782910800, "{pass 2}{Esc}", {"NOCOPY", "TIME"});
    ASSERT_FALSE(time.empty());
    EXPECT_EQ(jsonField(time[0], "legend"), "[\"26/07/01\",\"18:45:00\",\"+0545\"]");
}

std::vector<std::string> legendTimes(const std::vector<std::string>& lines) {
    std::vector<std::string> times;
    for (const std::string& line : lines) times.push_back(jsonField(line, "legendTimeText").substr(9));
    return times;
}

// A quarter of an hour a pass across the changes of 2026 in New York: the
// local time steps by the hour at the change's instant, the sun moves on
// evenly.
TEST_F(NamedZones, RunningAcrossADaylightSavingChange) {
    list("America/New_York\r\n40.71 -74.01 New York\r\n");
    RunResult r = run("{pass 1}f0.25{Enter}{pass 9}{Esc}", {"NOCOPY"}, {{"SOLVARIN_CLOCK", "2026-03-08 01:00:00"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = trace();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(legendTimes(lines),
              (std::vector<std::string>{"01:00:00 EST", "01:15:00 EST", "01:30:00 EST", "01:45:00 EST",
                                        "03:00:00 EDT", "03:15:00 EDT", "03:30:00 EDT", "03:45:00 EDT",
                                        "04:00:00 EDT"}));
    EXPECT_EQ(jsonField(lines[3], "utcOffsetSeconds"), "-18000");
    EXPECT_EQ(jsonField(lines[4], "utcOffsetSeconds"), "-14400");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double step = std::remainder(number(lines[i], "sunLongitude") - number(lines[i - 1], "sunLongitude"), 360.0);
        EXPECT_NEAR(step, -3.75, 0.01) << i;
    }

    // In the autumn the hour from 01:00 comes twice, first in daylight time.
    r = run("{pass 1}f0.5{Enter}{pass 7}{Esc}", {"NOCOPY"}, {{"SOLVARIN_CLOCK", "2026-11-01 00:30:00"}});
    ASSERT_EQ(r.status, 0) << r.err;
    lines = trace();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(legendTimes(lines), (std::vector<std::string>{"00:30:00 EDT", "01:00:00 EDT", "01:30:00 EDT",
                                                            "01:00:00 EST", "01:30:00 EST", "02:00:00 EST",
                                                            "02:30:00 EST"}));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double step = std::remainder(number(lines[i], "sunLongitude") - number(lines[i - 1], "sunLongitude"), 360.0);
        EXPECT_NEAR(step, -7.5, 0.01) << i;
    }
}

// On the day the clocks go forward, sunrise and sunset are shown in the
// local time of their own moments, whether the displayed moment is before
// the change or after it (New York, 8 March 2026: the sun rises at about
// 07:10 EDT).
int minutesOf(const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2)); }

TEST_F(NamedZones, RiseAndSetOnTheDayOfAChangeAreInTheirOwnLocalTime) {
    list("America/New_York\r\n40.71 -74.01 New York\r\n");
    for (const char* word : {"MODEL", "PRECISE"}) {
        std::string before, after;
        for (const char* clock : {"2026-03-08 01:00:00", "2026-03-08 12:00:00"}) {
            RunResult r = run("{pass 2}{Esc}", {"NOCOPY", word}, {{"SOLVARIN_CLOCK", clock}});
            ASSERT_EQ(r.status, 0) << r.err;
            const std::vector<std::string> lines = trace();
            ASSERT_FALSE(lines.empty());
            (before.empty() ? before : after) = jsonField(lines[0], "rise") + " " + jsonField(lines[0], "set");
        }
        EXPECT_NEAR(minutesOf(before), minutesOf(after), 2) << word << ": " << before << " / " << after;
        EXPECT_NEAR(minutesOf(before.substr(6)), minutesOf(after.substr(6)), 2) << word;
        EXPECT_NEAR(minutesOf(after), 7 * 60 + 10, 15) << word << ": " << after;
    }
}

// The T entry reads the zone's local time; a time the spring change skips
// is read with standard time, one the autumn change repeats is the first.
TEST_F(NamedZones, TimeEntryIsLocalTimeOfTheZone) {
    list("America/New_York\r\n40.71 -74.01 New York\r\n");
    struct Case {
        const char* typed;
        const char* shown;
        const char* offset;
    } cases[] = {
        {"2026 7 1 9 0 0", "26/07/01 09:00:00 EDT", "-14400"},
        {"2026 1 15 9 0 0", "26/01/15 09:00:00 EST", "-18000"},
        {"2026 3 8 2 30 0", "26/03/08 03:30:00 EDT", "-14400"},
        {"2026 11 1 1 30 0", "26/11/01 01:30:00 EDT", "-14400"},
    };
    for (const Case& c : cases) {
        RunResult r = run(std::string("{pass 2}t{shot prompt}") + c.typed + "{Enter}{pass 4}{Esc}", {"NOCOPY"},
                          {{"SOLVARIN_CLOCK", "2026-12-24 18:00:00"}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(shot("prompt").rfind(" currently 26/12/24 18:00:00\n"
                                       " enter year month(1-12) day(1-31) hours minutes seconds EST\n", 0),
                  0u)
            << shot("prompt");
        const std::vector<std::string> lines = trace();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(jsonField(lines[0], "legendTimeText"), "26/12/24 18:00:00 EST");
        EXPECT_EQ(jsonField(lines[2], "legendTimeText"), c.shown) << c.typed;
        EXPECT_EQ(jsonField(lines[2], "utcOffsetSeconds"), c.offset) << c.typed;
    }
}

// Each city's local time beside its name, in the trace as drawn.
TEST_F(FakedClock, TimesShowsEachZonedCitysLocalTime) {
    list("Europe/Berlin\r\n"
         "52.52 13.40 Berlin @Europe/Berlin\r\n"
         "35.68 139.69 Tokyo @Asia/Tokyo\r\n"
         "40.71 -74.01 New York\r\n"
         "28.61 77.21 Delhi @Asia/Kolkata\r\n"
         "-31.55 159.08 Lord Howe Island @Australia/Lord_Howe\r\n");
    const long long instant = 1782910800 + 17 * 60;  // 2026-07-01 13:17 UT
    const std::vector<ZoneinfoLocal> reference = zoneinfoLocalTimes(
        {{"Europe/Berlin", instant}, {"Asia/Tokyo", instant}, {"Asia/Kolkata", instant}, {"Australia/Lord_Howe", instant}});
    if (reference.empty()) GTEST_SKIP() << "python3 with zoneinfo is not available";
    const std::vector<std::string> lines = traceAt(instant, "{pass 2}{Esc}", {"NOCOPY", "CITY", "TIMES"});
    ASSERT_FALSE(lines.empty());
    const std::string expected = "[{\"name\":\"Berlin\",\"time\":\"" + reference[0].clock +
                                 "\",\"zone\":\"Europe/Berlin\"},{\"name\":\"Tokyo\",\"time\":\"" + reference[1].clock +
                                 "\",\"zone\":\"Asia/Tokyo\"},{\"name\":\"Delhi\",\"time\":\"" + reference[2].clock +
                                 "\",\"zone\":\"Asia/Kolkata\"},{\"name\":\"Lord Howe Island\",\"time\":\"" +
                                 reference[3].clock + "\",\"zone\":\"Australia/Lord_Howe\"}]";
    const std::size_t at = lines[0].find("\"cityTimes\":");
    ASSERT_NE(at, std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].substr(at + 12, expected.size()), expected);
    EXPECT_EQ(reference[1].clock, "22:17");
    // The observer's name carries no zone.
    EXPECT_NE(jsonField(lines[0], "legend").find(" Berlin Sun Rise/Set="), std::string::npos);
    // Without TIMES the trace has no city times.
    const std::vector<std::string> off = traceAt(instant, "{pass 2}{Esc}", {"NOCOPY", "CITY", "TIMES", "NOTIMES"});
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off[0].find("cityTimes"), std::string::npos);
}

// The four planes of a snapshot's display memory.
struct Planes {
    std::string bytes;
    bool ok() const { return bytes.size() == 4u * 65536u; }
    int index(int x, int y, int page) const {
        const std::array<const std::uint8_t*, 4> p{plane(0), plane(1), plane(2), plane(3)};
        return pixelIndex(p, x, y, page);
    }
    const std::uint8_t* plane(std::size_t k) const {
        return reinterpret_cast<const std::uint8_t*>(bytes.data()) + k * 65536;
    }
};

// Where drawing each time beside its city puts it, found by the same
// projection on the world map: the cell of each (its letters' cells and
// a pixel more on the left) and its letters, drawn here by the adapter's
// own text drawing on an empty page.  Per pixel of a page: -1 outside
// every cell, else the feature the time gives it (7 its letters, 0 the cell).
void useWorldMapsProjection() {
    setenv("SOLVARIN_FONT_DIR", SOLVARIN_SOURCE_DIR "/data/fonts", 1);
    ega::resetDriverState();
    ega::enterGraphicsMode();
    map::reset();
    map::GeometryRecord world;  // Map1.ega's bounds
    world.topLatitude = 90;
    world.bottomLatitude = -90;
    world.leftLongitude = -180;
    world.rightLongitude = 180;
    EXPECT_EQ(map::geometryFromRecord(world, map::mapGeometry()), map::MapFault::none);
}

std::vector<int> expectedTimes(const std::vector<std::tuple<double, double, std::string, std::string>>& cities) {
    useWorldMapsProjection();
    for (auto& plane : ega::frameBuffer()) std::fill(plane.begin(), plane.end(), 0);
    ega::DrawState& d = ega::drawState();
    d.colour = 1;
    d.backgroundColour = 255;
    d.planeMask = 1;
    d.fontSlot = 2;
    ega::setWriteMode(0);
    std::vector<int> expected(640 * 350, -1);
    for (const auto& [lat, lon, name, time] : cities) {
        std::int16_t x = 0, y = 0;
        if (!map::cityTimePosition(lat, lon, name.size(), true, x, y, time.size())) continue;
        ega::drawText(x, y, time);
        for (int py = y; py < y + 8; ++py)
            for (int px = x - 1; px < x + 8 * static_cast<int>(time.size()); ++px) expected[py * 640 + px] = 0;
    }
    const auto& lit = ega::frameBuffer()[0];
    for (int i = 0; i < 640 * 350; ++i)
        if ((lit[static_cast<std::size_t>(i / 8)] >> (7 - i % 8) & 1) != 0) expected[static_cast<std::size_t>(i)] = 7;
    return expected;
}

// Each zoned city's time is drawn beside its name as the tz database has it:
// the pictures with and without TIMES differ by exactly those texts, each
// on its cell, in planes 0-2; the overlay plane (day and night) is the same.
TEST_F(FakedClock, TimesDrawsEachCitysTimeBesideItsName) {
    list("0 UTC\r\n"
         "52.52 13.40 Berlin @Europe/Berlin\r\n"
         "35.68 139.69 Tokyo @Asia/Tokyo\r\n"
         "40.71 -74.01 New York\r\n"
         "-33.87 151.21 Sydney @Australia/Sydney\r\n"
         "28.61 77.21 Delhi @Asia/Kolkata\r\n");
    const long long instant = 1782910800 + 17 * 60;
    const std::vector<ZoneinfoLocal> reference = zoneinfoLocalTimes(
        {{"Europe/Berlin", instant}, {"Asia/Tokyo", instant}, {"Australia/Sydney", instant}, {"Asia/Kolkata", instant}});
    if (reference.empty()) GTEST_SKIP() << "python3 with zoneinfo is not available";
    traceAt(instant, "{pass 3}{shot times}{Esc}", {"NOCOPY", "NONE", "CITY", "TIMES"});
    traceAt(instant, "{pass 3}{shot plain}{Esc}", {"NOCOPY", "NONE", "CITY"});
    const Planes times{readTextFile(dir / "times.planes")}, plain{readTextFile(dir / "plain.planes")};
    ASSERT_TRUE(times.ok());
    ASSERT_TRUE(plain.ok());
    const std::vector<int> expected = expectedTimes({{52.52, 13.40, "Berlin", reference[0].clock},
                                                     {35.68, 139.69, "Tokyo", reference[1].clock},
                                                     {-33.87, 151.21, "Sydney", reference[2].clock},
                                                     {28.61, 77.21, "Delhi", reference[3].clock}});
    // The page shown at the snapshot is the one pass 2 drew (page 1).
    int letters = 0, wrong = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            const int t = times.index(x, y, 1), p = plain.index(x, y, 1), e = expected[y * 640 + x];
            if ((t & 8) != (p & 8) || (e < 0 ? t != p : (t & 7) != e)) ++wrong;
            letters += e == 7;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(letters, 4 * 40);
}

// Each time reads wherever it stands: at 13:17 UT on 1 July 2026 the
// times of these cities stand on land by day (Africa) and by night (Asia),
// at sea by day (the South Atlantic) and by night (the Pacific).  In the
// picture (the shown page's display memory) each lit pixel of a time
// differs from every pixel of its cell beside it in two colour planes at
// least; the picture without TIMES shows that the map around each is what
// the case says it is.
TEST_F(NamedZones, TimesReadOnLandAndSeaByDayAndByNight) {
    struct Case {
        const char* line;
        double lat, lon;
        std::size_t nameLength;
        bool land;  // the map's features around the time: land (or its grid, borders), else ocean (or its grid)
        bool day;
    };
    const Case cases[] = {
        {"10 -15 Kano @Africa/Lagos", 10, -15, 4, true, true},
        {"45 80 Hovd @Asia/Hovd", 45, 80, 4, true, false},
        {"-30 -35 Sea @Atlantic/South_Georgia", -30, -35, 3, false, true},
        {"10 -170 P @Pacific/Honolulu", 10, -170, 1, false, false},
    };
    std::string text = "UTC\r\n";
    for (const Case& c : cases) text += std::string(c.line) + "\r\n";
    list(text);
    useWorldMapsProjection();
    for (const char* more : {"", "TWILIGHT"}) {
        SCOPED_TRACE(more);
        std::vector<std::string> args = {"NOCOPY", "NONE", "MARK", "CITY"};
        if (*more) args.emplace_back(more);
        std::vector<std::string> timesArgs = args;
        timesArgs.emplace_back("TIMES");
        const std::map<std::string, std::string> clock = {{"SOLVARIN_CLOCK", "2026-07-01 13:17:00"}};
        ASSERT_EQ(run("{pass 3}{shot times}{Esc}", timesArgs, clock).status, 0);
        ASSERT_EQ(run("{pass 3}{shot plain}{Esc}", args, clock).status, 0);
        const Planes times{readTextFile(dir / "times.planes")}, plain{readTextFile(dir / "plain.planes")};
        ASSERT_TRUE(times.ok());
        ASSERT_TRUE(plain.ok());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            std::int16_t x = 0, y = 0;
            ASSERT_TRUE(map::cityTimePosition(c.lat, c.lon, c.nameLength, true, x, y, 5));
            // The time's cell on the page shown (the one pass 2 drew).
            const int left = x - 1, right = x + 39, top = y, bottom = y + 7;
            int around = 0, asSaid = 0;
            for (int ax = left; ax <= right; ++ax)
                for (const int ay : {top - 1, bottom + 1}) {
                    const int p = plain.index(ax, ay, 1), f = p & 7;
                    ++around;
                    // (With TWILIGHT the overlay is dithered where the sun is just down.)
                    asSaid += (c.land ? f == 2 || f >= 4 : f == 1 || f == 3) && f != 7 &&
                              (*more || ((p & 8) != 0) == c.day);
                }
            EXPECT_GT(asSaid * 10, around * 9) << asSaid << " of " << around;
            int lit = 0;
            for (int py = top; py <= bottom; ++py)
                for (int px = left; px <= right; ++px) {
                    const int t = times.index(px, py, 1);
                    if ((t & 7) != 7) continue;
                    ++lit;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < left || nx > right || ny < top || ny > bottom) continue;
                        const int n = times.index(nx, ny, 1);
                        if ((n & 7) == 7) continue;
                        EXPECT_GE(std::popcount(static_cast<unsigned>(t ^ n)), 2)
                            << "pixel " << px << "," << py << " (" << t << ") beside " << nx << "," << ny << " (" << n << ")";
                    }
                }
            EXPECT_GE(lit, 40);  // five glyphs' worth
            // Every pixel at the cell's edge is the cell's, none the map's.
            for (int px = left; px <= right; ++px) EXPECT_EQ(times.index(px, top, 1) & 7, 0) << px;
            for (int py = top; py <= bottom; ++py) EXPECT_EQ(times.index(left, py, 1) & 7, 0) << py;
        }
    }
}

TEST_F(NamedZones, NamesThatAreNoZonesAreReportedWithTheClosest) {
    struct Case {
        const char* list;
        const char* reported;  // the name and the file's line
        const char* closest;
    } cases[] = {
        {"Europe/Berln\r\n52.5 13.4 Berlin\r\n", "Unknown time zone \"Europe/Berln\" on line 1 of",
         "Europe/Berlin"},
        {"america/new_york\r\n40.7 -74 New York\r\n", "Unknown time zone \"america/new_york\" on line 1 of",
         "America/New_York"},
        {"UTC\r\n52.5 13.4 Berlin\r\n35.68 139.69 Tokyo @Asia/Tokio\r\n",
         "Unknown time zone \"Asia/Tokio\" on line 3 of", "Asia/Tokyo"},
        {"5 EST\r\n40.7 -74 New York @Kolkata\r\n", "Unknown time zone \"Kolkata\" on line 2 of",
         "Asia/Kolkata"},
    };
    for (const Case& c : cases) {
        list(c.list);
        std::filesystem::remove(dir / "trace.jsonl");
        RunResult r = run("{pass 2}{Esc}", {"NOCOPY"});
        EXPECT_EQ(r.status, 1) << c.list;
        EXPECT_NE(r.err.find(c.reported), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("solvarin: Closest known names: " + std::string(c.closest)), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("solvarin.dat\n"), std::string::npos) << r.err;
        EXPECT_TRUE(trace().empty()) << "nothing is drawn";
    }
}

// solvarin-render's --at with Z or an offset names the instant; without,
// it is the list zone's local time.
TEST_F(NamedZones, RenderAtTakesUniversalTimeOrAnOffset) {
    const auto picture = [&](const std::string& at) {
        std::filesystem::remove(dir / "p.png");
        const std::vector<std::string> args = {"--at", at, "--out", "p.png", "MARK", "CITY"};
        const RunResult r = waitForSolvarin(startSolvarin(
            dir, args, {{"SOLVARIN_FONT_DIR", std::string(SOLVARIN_SOURCE_DIR) + "/data/fonts"}}, dir,
            SOLVARIN_RENDER_BINARY));
        EXPECT_EQ(r.status, 0) << at << ": " << r.err;
        return readTextFile(dir / "p.png");
    };
    list("5 EST\r\n40.71 -74.01 New York\r\n");
    std::string local = picture("2026-07-01 07:00:00");
    EXPECT_FALSE(local.empty());
    EXPECT_TRUE(picture("2026-07-01 12:00:00Z") == local);
    EXPECT_TRUE(picture("2026-07-01 17:30:00+05:30") == local);
    EXPECT_TRUE(picture("2026-07-01 07:00:00-0500") == local);
    EXPECT_FALSE(picture("2026-07-01 12:00:00") == local);
    list("America/New_York\r\n40.71 -74.01 New York\r\n");
    local = picture("2026-07-01 08:00:00");
    EXPECT_TRUE(picture("2026-07-01 12:00:00Z") == local);
    EXPECT_TRUE(picture("2026-07-01 14:00:00+02") == local);
}

// solvarin-render --info carries the zone's offset and the cities' times
// as the trace of the same moment has them, and leaves them out where the
// trace does (the hours form, no TIMES).
TEST_F(NamedZones, TheInfoCarriesTheOffsetAndTheCityTimesAsTheTrace) {
    const auto info = [&](const std::vector<std::string>& words) {
        std::vector<std::string> args = {"--info", "--at", "2026-07-01 08:00:00"};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = waitForSolvarin(startSolvarin(
            dir, args, {{"SOLVARIN_FONT_DIR", std::string(SOLVARIN_SOURCE_DIR) + "/data/fonts"}}, dir,
            SOLVARIN_RENDER_BINARY));
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    const auto firstPass = [&](const std::vector<std::string>& words) {
        std::vector<std::string> args = {"NOCOPY"};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = run("{pass 2}{Esc}", args, {{"SOLVARIN_CLOCK", "2026-07-01 08:00:00"}});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = trace();
        return lines.empty() ? nlohmann::json::object() : nlohmann::json::parse(lines[0]);
    };
    list("America/New_York\r\n40.71 -74.01 New York\r\n35.68 139.69 Tokyo @Asia/Tokyo\r\n"
         "51.5 -0.12 London @Europe/London\r\n");
    const nlohmann::json pass = firstPass({"TIMES"}), figures = info({"TIMES"});
    ASSERT_TRUE(pass.contains("cityTimes")) << pass;
    EXPECT_EQ(figures["utcOffsetSeconds"], -14400);
    EXPECT_EQ(figures["utcOffsetSeconds"], pass["utcOffsetSeconds"]);
    EXPECT_EQ(figures["cityTimes"], pass["cityTimes"]);
    EXPECT_EQ(figures["cityTimes"].dump(),
              "[{\"name\":\"Tokyo\",\"time\":\"21:00\",\"zone\":\"Asia/Tokyo\"},"
              "{\"name\":\"London\",\"time\":\"13:00\",\"zone\":\"Europe/London\"}]");
    // The figures before them stay as they were.
    for (const char* key : {"displayDay", "legendTimeText", "sunLatitude", "rise", "set", "elevation"})
        EXPECT_EQ(figures[key], pass[key]) << key;
    EXPECT_FALSE(figures.contains("legend"));
    const nlohmann::json noTimes = info({});
    EXPECT_FALSE(noTimes.contains("cityTimes"));
    EXPECT_EQ(noTimes["utcOffsetSeconds"], -14400);
    list("5 EST\r\n40.71 -74.01 New York\r\n35.68 139.69 Tokyo @Asia/Tokyo\r\n");
    const nlohmann::json hours = info({"TIMES"});
    EXPECT_FALSE(hours.contains("utcOffsetSeconds"));
    EXPECT_EQ(hours["cityTimes"].size(), 1u);
}

// The hours form stays as it was: a fixed offset, its three letters.
TEST_F(NamedZones, TheHoursFormKeepsItsFixedOffset) {
    list("5 EST\r\n40.71 -74.01 New York @America/New_York\r\n");
    RunResult r = run("{pass 2}{Esc}", {"NOCOPY", "TIMES"}, {{"SOLVARIN_CLOCK", "2026-07-01 12:00:00"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = trace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(jsonField(lines[0], "legendTimeText"), "26/07/01 12:00:00 EST");
    EXPECT_EQ(jsonField(lines[0], "utcOffsetSeconds"), "<missing>");
    // New York's own clock is in daylight time: 17:00 UT is 13:00 EDT.
    EXPECT_NE(lines[0].find("{\"name\":\"New York\",\"time\":\"13:00\",\"zone\":\"America/New_York\"}"),
              std::string::npos)
        << lines[0];
}

}  // namespace
