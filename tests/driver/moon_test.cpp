// The moon end to end: its symbol in the pictures at the principal
// phases, its figures in the trace and in solvarin-render --info, and
// every run without MOON as before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "picture/picture_reader.h"
#include "render_figures.h"

namespace {

namespace fs = std::filesystem;

constexpr int pageWidth = 640, pageHeight = 350;

struct Moon : RenderFiguresRun {
    void SetUp() override {
        // Universal time as the list's zone, so that the moments below are
        // the reference's.
        cityListText = "0 UTC\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n";
        RenderFiguresRun::SetUp();
    }
};

// The pixels where two pictures differ in the overlay bit (bit 3 of the
// colour index), as rows of '#' and '.' over their bounding box; the box's
// centre in cx, cy.
std::vector<std::string> overlayDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                           int& cx, int& cy) {
    int x0 = pageWidth, y0 = pageHeight, x1 = -1, y1 = -1;
    const auto differs = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * pageWidth + static_cast<std::size_t>(x);
        return ((a[i] ^ b[i]) & 8) != 0;
    };
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < pageWidth; ++x)
            if (differs(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
        std::string row;
        for (int x = x0; x <= x1; ++x) row += differs(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    cx = (x0 + x1) / 2;
    cy = (y0 + y1) / 2;
    return rows;
}

// The instants of the principal phases of January 2024 from the
// independent ephemeris (see tests/solar/moon_reference.py) and the
// symbol each shows.
TEST_F(Moon, TheSymbolShowsThePrincipalPhases) {
    const struct {
        const char* at;
        std::vector<std::string> symbol;
    } phases[] = {
        {"2024-01-11 11:57:21",
         {
             "....#######....",
             "..##.......##..",
             ".#...........#.",
             ".#...........#.",
             "#.............#",
             "#.............#",
             "#.............#",
             ".#...........#.",
             ".#...........#.",
             "..##.......##..",
             "....#######....",
         }},
        {"2024-01-18 03:52:34",
         {
             "....#######....",
             "..##....#####..",
             ".#......######.",
             ".#......######.",
             "#.......#######",
             "#.......#######",
             "#.......#######",
             ".#......######.",
             ".#......######.",
             "..##....#####..",
             "....#######....",
         }},
        {"2024-01-25 17:53:57",
         {
             "....#######....",
             "..###########..",
             ".#############.",
             ".#############.",
             "###############",
             "###############",
             "###############",
             ".#############.",
             ".#############.",
             "..###########..",
             "....#######....",
         }},
        {"2024-02-02 23:17:56",
         {
             "....#######....",
             "..#####....##..",
             ".######......#.",
             ".######......#.",
             "#######.......#",
             "#######.......#",
             "#######.......#",
             ".######......#.",
             ".######......#.",
             "..#####....##..",
             "....#######....",
         }},
    };
    for (const auto& p : phases) {
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{}, std::vector<std::string>{"TIME", "MARK", "TWILIGHT"}}) {
            std::vector<std::string> withMoon = words;
            withMoon.push_back("MOON");
            int cx = 0, cy = 0;
            EXPECT_EQ(overlayDifference(picture(p.at, words), picture(p.at, withMoon), cx, cy), p.symbol) << p.at;
            // Centred on the sub-lunar point of the world map.
            const nlohmann::json figures = info(p.at, {"MOON"});
            const double lat = figures["moonLatitude"], lon = figures["moonLongitude"];
            EXPECT_NEAR(cx, (lon + 180.0) * pageWidth / 360.0, 0.51) << p.at;
            EXPECT_NEAR(cy, (90.0 - lat) * pageHeight / 180.0, 0.51) << p.at;
        }
    }
}

// On a regional map the moon is drawn where it stands over the part of
// the earth the map shows, centred on its place there, and not at all
// when it stands beyond the map's edges (where the sun marker stays on
// the edge, as in 1988).
TEST_F(Moon, OnARegionalMapOnlyWhereTheMapShowsIt) {
    const struct {
        const char* map;
        double top, bottom, left, right;  // the map's edges
        const char* at;
        bool shown;
    } cases[] = {
        {"MAP3", 75, 10, -170, -50, "2024-01-22 04:00:00", true},   // 27 N 102 W
        {"MAP3", 75, 10, -170, -50, "2024-01-22 10:00:00", false},  // 28 N 172 E
        {"MAP3", 75, 10, -170, -50, "2024-01-18 12:00:00", false},  // 13 N 92 E
        {"MAP5", -5, -50, 110, 180, "2024-01-08 00:00:00", true},   // 24 S 132 E
        {"MAP5", -5, -50, 110, 180, "2024-01-08 06:00:00", false},  // 25 S 45 E
    };
    for (const char* file : {"Map3.ega", "Map5.ega"})
        fs::copy_file(fs::path(SOLVARIN_SOURCE_DIR) / "data" / file, dir / file);
    for (const auto& c : cases) {
        const nlohmann::json figures = info(c.at, {"MOON"});
        const double lat = figures["moonLatitude"], lon = figures["moonLongitude"];
        ASSERT_EQ(lat <= c.top && lat >= c.bottom && lon >= c.left && lon <= c.right, c.shown)
            << c.at << ": the moon at " << lat << ", " << lon;
        int cx = 0, cy = 0;
        const std::vector<std::string> symbol =
            overlayDifference(picture(c.at, {c.map}), picture(c.at, {c.map, "MOON"}), cx, cy);
        if (!c.shown) {
            EXPECT_TRUE(symbol.empty()) << c.map << " " << c.at << ": drawn " << symbol.size() << " rows high at "
                                        << cx << ", " << cy;
            continue;
        }
        EXPECT_EQ(symbol.size(), 11u) << c.map << " " << c.at;
        EXPECT_EQ(symbol.front().size(), 15u) << c.map << " " << c.at;
        EXPECT_NEAR(cx, (lon - c.left) * pageWidth / (c.right - c.left), 0.51) << c.map << " " << c.at;
        EXPECT_NEAR(cy, (c.top - lat) * pageHeight / (c.top - c.bottom), 0.51) << c.map << " " << c.at;
    }
}

TEST_F(Moon, WithoutTheWordEveryPassIsAsBefore) {
    // NOMOON after MOON is the default again: the same pictures and the
    // same trace lines, with no moon in them.
    const std::string keys = "{pass 3}{shot s}{Esc}";
    ASSERT_EQ(run(keys, {"NOCOPY", "MARK"}).status, 0);
    const std::vector<std::string> plain = trace();
    const std::string plainPlanes = readTextFile(dir / "s.planes");
    ASSERT_EQ(run(keys, {"NOCOPY", "MOON", "MARK", "NOMOON"}).status, 0);
    EXPECT_EQ(trace(), plain);
    EXPECT_EQ(readTextFile(dir / "s.planes"), plainPlanes);
    ASSERT_FALSE(plain.empty());
    for (const std::string& line : plain) EXPECT_EQ(line.find("moon"), std::string::npos) << line;
    const nlohmann::json figures = info("1988-06-12 17:00:00", {});
    EXPECT_FALSE(figures.contains("moonLatitude"));
    EXPECT_TRUE(figures.contains("sunLatitude"));
}

TEST_F(Moon, TheTraceAndTheInfoCarryTheMoonsFigures) {
    ASSERT_EQ(run("{pass 2}{Esc}", {"NOCOPY", "MOON"}).status, 0);
    const std::vector<std::string> lines = trace();
    ASSERT_FALSE(lines.empty());
    const nlohmann::json pass = nlohmann::json::parse(lines.front());
    // 12 June 1988 12:00 UTC, two days before new moon: the independent
    // ephemeris has 0.042 of the disc lit.
    EXPECT_NEAR(pass["moonIllumination"].get<double>(), 0.042, 0.005);
    EXPECT_FALSE(pass["moonWaxing"].get<bool>());
    for (const char* key : {"moonLatitude", "moonLongitude", "moonAzimuth", "moonElevation"})
        EXPECT_TRUE(pass[key].is_number()) << key;
    EXPECT_LE(std::fabs(pass["moonLatitude"].get<double>()), 29.0);
    for (const char* key : {"moonRise", "moonSet"}) {
        ASSERT_TRUE(pass[key].is_string()) << key;
        const std::string text = pass[key];
        EXPECT_EQ(text.size(), 5u) << text;
        EXPECT_EQ(text[2], ':') << text;
    }
    // The render program's figures of the same moment are the trace's.
    const nlohmann::json figures = info("1988-06-12 12:00:00", {"MOON"});
    for (const char* key : {"sunLatitude", "sunLongitude", "rise", "set", "azimuth", "elevation", "moonLatitude",
                            "moonLongitude", "moonIllumination", "moonWaxing", "moonRise", "moonSet", "moonAzimuth",
                            "moonElevation"})
        EXPECT_EQ(figures[key], pass[key]) << key;
}

TEST_F(Moon, ADayWithoutAMoonriseOrMoonsetShowsNull) {
    // Philadelphia in June 2024, days of universal time: the independent
    // ephemeris has no set on the 5th (the rise at 08:25) and no rise on
    // the 21st (the set at 08:37); every other day has both.
    for (int day = 1; day <= 30; ++day) {
        char at[32];
        std::snprintf(at, sizeof at, "2024-06-%02d 12:00:00", day);
        const nlohmann::json figures = info(at, {"MOON"});
        EXPECT_EQ(figures["moonRise"].is_null(), day == 21) << at;
        EXPECT_EQ(figures["moonSet"].is_null(), day == 5) << at;
        if (day == 5) {
            EXPECT_EQ(figures["moonRise"], "08:25");
        }
        if (day == 21) {
            EXPECT_EQ(figures["moonSet"], "08:37");
        }
    }
}

TEST_F(Moon, RiseAndSetAreInTheLocalTimeOfANamedZone) {
    // New York's local days, from the independent ephemeris and the tz
    // database: the day the clocks go forward (23 hours), a summer day, and
    // the day they go back (25 hours).
    writeTextFile(dir / "solvarin.dat", "America/New_York\r\n40.71 -74.01 New York\r\n");
    const struct {
        const char* at;
        const char* rise;
        const char* set;
    } days[] = {
        {"2024-03-10 12:00:00", "07:34", "19:34"},  // 07:33:56 and 19:33:49 EDT
        {"2024-07-04 12:00:00", "03:44", "20:00"},  // 03:43:39 and 19:59:57 EDT
        {"2024-11-03 12:00:00", "08:45", "17:46"},  // 08:45:06 and 17:45:35 EST
    };
    for (const auto& d : days) {
        const nlohmann::json figures = info(d.at, {"MOON"});
        EXPECT_EQ(figures["moonRise"], d.rise) << d.at;
        EXPECT_EQ(figures["moonSet"], d.set) << d.at;
    }
}

TEST_F(Moon, InfoWritesAPictureOnlyWithOut) {
    RunResult r = render({"--info", "--at", "2024-01-25 17:53:57", "MOON"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "solvarin.png"));
    const nlohmann::json alone = nlohmann::json::parse(r.out);
    r = render({"--info", "--at", "2024-01-25 17:53:57", "--out", "both.png", "MOON"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), alone);
    EXPECT_EQ(readPng((dir / "both.png").string()).data, picture("2024-01-25 17:53:57", {"MOON"}));
    // Full moon, the moon 4.8 degrees off the ecliptic: the independent
    // ephemeris has 0.99829 of the disc lit.
    EXPECT_NEAR(alone["moonIllumination"].get<double>(), 0.99829, 0.0005);

    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"--info", "--frames", "3", "--every", "1"}, "--info gives the figures of one moment"},
        {{"--info", "--out", "-"}, "--out - cannot be used with it"},
        {{"--info", "--scale", "2"}, "--scale is for a picture"},
        {{"--info", "--size", "800x600"}, "--size is for a picture"},
    };
    for (const auto& c : refused) {
        r = render(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
