// The display cycle's picture end to end: the map, the legend modes, REV
// and NORM, and the map number at start and after the parameter dialogue.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "run_program.h"

namespace {

using Planes = std::array<std::vector<std::uint8_t>, 4>;

struct Cycle : HeadlessRun {
    void SetUp() override {
        cityListText = "5 EST\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n";
        HeadlessRun::SetUp();
    }
    Planes planes(const std::string& shot) {
        const std::string bytes = readTextFile(dir / (shot + ".planes"));
        Planes p;
        EXPECT_EQ(bytes.size(), 4u * 65536u) << shot;
        for (std::size_t k = 0; k < 4 && bytes.size() == 4u * 65536u; ++k)
            p[k].assign(bytes.begin() + static_cast<std::ptrdiff_t>(k * 65536),
                        bytes.begin() + static_cast<std::ptrdiff_t>((k + 1) * 65536));
        return p;
    }
};

// Pixel (x, y) of a page: the colour index from the four planes.
int pixel(const Planes& p, int page, int x, int y) {
    const std::size_t offset = static_cast<std::size_t>(page * 32768 + y * 80 + x / 8);
    int index = 0;
    for (int k = 0; k < 4; ++k)
        if (p[static_cast<std::size_t>(k)][offset] & (0x80 >> (x % 8))) index |= 1 << k;
    return index;
}

// Columns of a scan line whose overlay bit is set.
int litColumns(const Planes& p, int page, int y) {
    int n = 0;
    for (int x = 0; x < 640; ++x) n += (pixel(p, page, x, y) & 8) != 0;
    return n;
}

}  // namespace

TEST_F(Cycle, FullLegendOfTheWorkedExample) {
    RunResult r = run("{pass 2}x", {"NOCOPY"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = trace();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(jsonField(lines[0], "legend"),
              "[\"Sun Lat/Long=  23.16N  75.13W   88/06/12 12:00:00 EST\","
              "\" Philadelphia Sun Rise/Set=04:30/19:29   Sun Az/El= 180.42  73.16\"]");
}

TEST_F(Cycle, TimeAndNoLegend) {
    RunResult r = run("{pass 2}x", {"NOCOPY", "TIME"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(jsonField(trace()[0], "legend"), "[\"88/06/12\",\"12:00:00\",\"EST\"]");
    r = run("{pass 2}x", {"NOCOPY", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(jsonField(trace()[0], "legend"), "[]");
}

TEST_F(Cycle, PicturesOfThePassesAlternatePagesOverTheSameMap) {
    RunResult r = run("{pass 3}{shot two}{pass 4}{shot three}x", {"NOCOPY", "MARK", "CITY"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Planes two = planes("two");
    const Planes three = planes("three");
    // Planes 0-2 of both pages hold the same map and cities.
    for (int k = 0; k < 3; ++k)
        for (int o = 0; o < 28000; ++o)
            ASSERT_EQ(two[static_cast<std::size_t>(k)][static_cast<std::size_t>(o)],
                      two[static_cast<std::size_t>(k)][static_cast<std::size_t>(32768 + o)])
                << "plane " << k << " offset " << o;
    // On 12 June the sun is north: the top rows are lit across the map,
    // the bottom rows dark, on both pages.
    for (const Planes* p : {&two, &three})
        for (int page = 0; page < 2; ++page) {
            EXPECT_EQ(litColumns(*p, page, 2), 640);
            EXPECT_EQ(litColumns(*p, page, 318), 0);  // above the FULL legend
        }
}

TEST_F(Cycle, RevShadesTheNightSide) {
    RunResult r = run("{pass 3}{shot norm}x", {"NOCOPY", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run("{pass 3}{shot rev}x", {"NOCOPY", "NONE", "REV"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Planes norm = planes("norm");
    const Planes rev = planes("rev");
    // Pass 3 looks for its first key while it shades page 0; page 1, drawn
    // in pass 2, is the one on the screen and complete.
    const int shown = 1;
    // The north cap is lit under NORM, dark under REV; the far south the other way.
    EXPECT_EQ(litColumns(norm, shown, 2), 640);
    EXPECT_EQ(litColumns(rev, shown, 2), 0);
    EXPECT_EQ(litColumns(norm, shown, 345), 0);
    EXPECT_EQ(litColumns(rev, shown, 345), 640);
    // Mid-latitudes: the two overlays complement each other but for the
    // columns next to the terminator and the sun marker.
    for (int row : {60, 100, 175, 250})
        EXPECT_NEAR(litColumns(norm, shown, row) + litColumns(rev, shown, row), 640, 24) << row;
}

TEST_F(Cycle, TwilightIsOffUnlessAskedForOnTheCommandLineOrInTheDialogue) {
    RunResult r = run("{pass 3}{shot plain}x", {"NOCOPY", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run("{pass 3}{shot off}x", {"NOCOPY", "NONE", "TWILIGHT", "notwilight"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run("{pass 2}ptwilight{Enter}{Enter}{pass 5}{shot on}x", {"NOCOPY", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Planes plain = planes("plain");
    const Planes on = planes("on");
    EXPECT_EQ(planes("off"), plain);
    const int shown = 1;
    // The same map; at latitude 73.6 S the sun of 12 June stays below the
    // horizon but reaches nautical twilight at noon: half of the pixels set
    // about the noon meridian.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(on[static_cast<std::size_t>(k)], plain[static_cast<std::size_t>(k)]);
    // Row 318 (3 mod 4 of the dither matrix's row [3, 11, 1, 9]) has the even
    // columns set; the sun stands at 75 W, column 186.
    EXPECT_EQ(litColumns(plain, shown, 318), 0);
    for (int x = 150; x < 220; ++x) EXPECT_EQ(pixel(on, shown, x, 318) & 8, x % 2 == 0 ? 8 : 0) << x;
}

TEST_F(Cycle, MissingMapAtStartEndsWithInvalidMapNumber) {
    RunResult r = run("x", {"NOCOPY", "MAP7"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "Invalid Map Number\n");
}

TEST_F(Cycle, MissingMapAfterTheDialogueTurnsTheMapOff) {
    RunResult r = run("{pass 2}pMAP7{Enter}{Enter}{pass 4}{shot ocean}x", {"NOCOPY", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Planes ocean = planes("ocean");
    // Every pixel of the map is feature 1 (ocean), lit or not.
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < 350; y += 7)
            for (int x = 0; x < 640; x += 5) ASSERT_EQ(pixel(ocean, page, x, y) & 7, 1) << x << "," << y;
}

TEST_F(Cycle, NoMapFillsTheOcean) {
    RunResult r = run("{pass 3}{shot plain}x", {"NOCOPY", "NONE", "NOMAP"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Planes plain = planes("plain");
    EXPECT_EQ(pixel(plain, 0, 320, 175) & 7, 1);
    EXPECT_EQ(pixel(plain, 1, 0, 0) & 7, 1);
}

TEST_F(Cycle, HelpOnTheCommandLineComesBeforeTheTitleScreen) {
    RunResult r = run("{shot title}x{pass 1}x", {"HELP", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The title screen cleared the help lines: the title comes first.
    const std::string title = readTextFile(dir / "title.txt");
    EXPECT_EQ(title.find(" SOLVARIN program version"), title.find("SOLVARIN program version") - 1);
    EXPECT_EQ(title.find("Press any key to continue") != std::string::npos, true);
    r = run("{shot help}{pass 1}x", {"HELP", "NOCOPY", "NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST_F(Cycle, PreciseSunInTheLegendAndTheShadingModelAsByDefault) {
    RunResult r = run("{pass 3}{shot plain}x", {"NOCOPY"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> plainTrace = trace();
    const Planes plain = planes("plain");
    r = run("{pass 3}{shot model}x", {"NOCOPY", "PRECISE", "model"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(trace(), plainTrace);
    EXPECT_EQ(planes("model"), plain);

    r = run("{pass 3}{shot precise}x", {"NOCOPY", "Precise"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = trace();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(jsonField(lines[0], "legend"),
              "[\"Sun Lat/Long=  23.20N  75.03W   88/06/12 12:00:00 EST\","
              "\" Philadelphia Sun Rise/Set=04:31/19:29   Sun Az/El= 180.08  73.20\"]");
    EXPECT_EQ(jsonField(lines[0], "rise"), "04:31");
    EXPECT_NEAR(std::stod(jsonField(lines[0], "sunLongitude")), -75.0267, 5e-4);
    // Above the legend the same map, with the sunlit area of the other sun.
    const Planes precise = planes("precise");
    const auto aboveLegend = [](const std::vector<std::uint8_t>& plane, int page) {
        const auto first = plane.begin() + page * 32768;
        return std::vector<std::uint8_t>(first, first + 80 * 321);
    };
    for (int page = 0; page < 2; ++page)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(aboveLegend(precise[k], page), aboveLegend(plain[k], page)) << "plane " << k;
    // Page 1 is the one shown, complete.
    EXPECT_NE(aboveLegend(precise[3], 1), aboveLegend(plain[3], 1));
}

TEST_F(Cycle, PreciseAndModelFromTheParameterDialogue) {
    RunResult r = run("{pass 2}pprecise{Enter}{Enter}{pass 4}pMODEL{Enter}{Enter}{pass 6}x", {"NOCOPY"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = trace();
    ASSERT_EQ(lines.size(), 6u);
    const auto latitude = [&](std::size_t i) { return jsonField(lines[i], "sunLatitude").substr(0, 7); };
    for (std::size_t i : {0u, 1u, 4u, 5u}) EXPECT_EQ(latitude(i), "23.1583") << i;
    for (std::size_t i : {2u, 3u}) EXPECT_EQ(latitude(i), "23.1970") << i;
}
