// The sunlit area: spans of known rows, the polar caps, the wrap at 180
// degrees, REV, the keyboard poll, and a comparison with an independent
// per-pixel test of the sun's height for many sun positions.
#include <cmath>
#include <numbers>
#include <random>

#include "map/map_fixture.h"
#include "map/shading.h"

namespace {

// Plane 3 of both pages cleared, as the flip before a pass leaves it.
void clearOverlay() { std::fill(ega::frameBuffer()[3].begin(), ega::frameBuffer()[3].end(), 0); }

struct Shading : MapTest {
    void SetUp() override {
        MapTest::SetUp();
        ScriptedKeys::set("");
        platform::setKeyScriptForTest("");
    }
    void TearDown() override { platform::setKeyScriptForTest(""); }

    static inline map::RowSines rowSines;
    static std::uint8_t shade(double lat, double lon, map::ShadeSide side = map::ShadeSide::day) {
        std::uint8_t key = ' ';
        map::shadeSunlitArea(lat, lon, side, ScriptedKeys::keys(), key, rowSines);
        return key;
    }
    static bool overlayClear(int page = 0) {
        const auto first = ega::frameBuffer()[3].begin() + page * 32768;
        return std::all_of(first, first + 28000, [](std::uint8_t b) { return b == 0; });
    }
    static std::string fullRow() { return std::string(640, '#'); }
    static std::string emptyRow() { return std::string(640, '.'); }
};

TEST_F(Shading, EquinoxAtNoonOnTheMeridianLightsColumns160To480) {
    ega::FrameBuffer before = ega::frameBuffer();
    shade(0.0, 0.0);
    // Row 0 lies at latitude 90 exactly, where D = 0: only the sun's column.
    EXPECT_EQ(overlayRow(0), spanRow({{320, 320}}));
    for (int y = 1; y < 350; ++y) ASSERT_EQ(overlayRow(y), spanRow({{160, 480}})) << "row " << y;
    // Planes 0-2 and page 1 are untouched; colour and function as documented.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[std::size_t(p)], before[std::size_t(p)]);
    EXPECT_TRUE(overlayClear(1));
    EXPECT_EQ(ega::drawState().colour, 15);
    EXPECT_EQ(ega::drawState().writeFunction, ega::FN_REPLACE);
}

TEST_F(Shading, NorthernSummerLightsTheArcticAndLeavesTheAntarcticDark) {
    shade(20.0, 0.0);
    const int row70 = map::projectLatitude(70.0);
    const int rowMinus70 = map::projectLatitude(-70.0);
    for (int y = 0; y < row70; ++y) ASSERT_EQ(overlayRow(y), fullRow()) << "row " << y;
    for (int y = rowMinus70 + 1; y < 350; ++y) ASSERT_EQ(overlayRow(y), emptyRow()) << "row " << y;
    // Between them the lit arc is wider in the north than in the south.
    const auto width = [](const std::string& r) { return std::count(r.begin(), r.end(), '#'); };
    EXPECT_GT(width(overlayRow(100)), width(overlayRow(175)));
    EXPECT_GT(width(overlayRow(175)), width(overlayRow(250)));
}

TEST_F(Shading, SouthernSummerLightsTheAntarcticAndLeavesTheArcticDark) {
    shade(-20.0, 0.0);
    const int row70 = map::projectLatitude(70.0);
    const int rowMinus70 = map::projectLatitude(-70.0);
    for (int y = rowMinus70 + 1; y < 350; ++y) ASSERT_EQ(overlayRow(y), fullRow()) << "row " << y;
    for (int y = 0; y < row70; ++y) ASSERT_EQ(overlayRow(y), emptyRow()) << "row " << y;
}

TEST_F(Shading, TheLitArcWrapsAroundTheDateLine) {
    // delta = 0: H = 90 on every row but the top one.
    shade(0.0, 170.0);  // 80 to 180 and -180 to -100
    EXPECT_EQ(overlayRow(100), spanRow({{0, map::projectLongitude(-100.0)}, {map::projectLongitude(80.0), 639}}));
    clearOverlay();
    shade(0.0, -170.0);  // W = -260: -180 to -80 and 100 to 180
    EXPECT_EQ(overlayRow(100), spanRow({{0, map::projectLongitude(-80.0)}, {map::projectLongitude(100.0), 639}}));
    // Longitudes beyond +-180 are brought back first.
    ega::FrameBuffer wrapped = ega::frameBuffer();
    clearOverlay();
    shade(0.0, -170.0 + 720.0);
    EXPECT_EQ(ega::frameBuffer()[3], wrapped[3]);
}

TEST_F(Shading, RevShadesTheAntipode) {
    shade(10.0, 30.0, map::ShadeSide::night);
    const ega::FrameBuffer rev = ega::frameBuffer();
    clearOverlay();
    shade(-10.0, -150.0);
    EXPECT_EQ(ega::frameBuffer()[3], rev[3]);
}

TEST_F(Shading, RowsBeyondThePolarLimitByRoundingAreFullOrASingleColumn) {
    // delta = 10: the band's top row 19 lies at 80.23 N, north of 80, so
    // D < 0 with phi and delta of one sign: lit across.  Its bottom row 331
    // lies at 80.23 S: D < 0, signs opposite: only the sun's column.
    ASSERT_EQ(map::projectLatitude(80.0), 19);
    ASSERT_GT(map::latitudeOfRow(19), 80.0);
    ASSERT_EQ(map::projectLatitude(-80.0), 331);
    shade(10.0, 0.0);
    EXPECT_EQ(overlayRow(19), fullRow());
    EXPECT_EQ(overlayRow(331), spanRow({{320, 320}}));
    EXPECT_EQ(overlayRow(332), emptyRow());
}

TEST_F(Shading, ARegionalMapSouthOfTheCapStartsTheBandAtRowZero) {
    useBounds(60.0, 30.0, -10.0, 40.0);
    // The sun at 23 N, far to the west: the arc ends inside the map.
    shade(23.0, -100.0);
    const std::string top = overlayRow(0);
    EXPECT_EQ(top.front(), '#');
    EXPECT_NE(top, fullRow());  // the cap would have lit row 0 across
    // The arc is wider in the north of the map.
    const std::string bottom = overlayRow(349);
    EXPECT_GT(std::count(top.begin(), top.end(), '#'), std::count(bottom.begin(), bottom.end(), '#'));
}

TEST_F(Shading, AKeyIsStoredAndShadingGoesOnAndALaterKeyReplacesIt) {
    ega::FrameBuffer expected;
    shade(-20.0, 45.0);
    expected = ega::frameBuffer();
    // The keyboard handed in is polled once before each band row.
    EXPECT_EQ(ScriptedKeys::polls, map::projectLatitude(-70.0) - map::projectLatitude(70.0) + 1);
    clearOverlay();

    ScriptedKeys::set("a");
    EXPECT_EQ(shade(-20.0, 45.0), 'a');
    EXPECT_EQ(ega::frameBuffer()[3], expected[3]);

    clearOverlay();
    ScriptedKeys::set("ab");
    EXPECT_EQ(shade(-20.0, 45.0), 'b');
    EXPECT_EQ(ega::frameBuffer()[3], expected[3]);

    // Only that keyboard: a key waiting at the platform's stays there.
    clearOverlay();
    ScriptedKeys::set("");
    platform::setKeyScriptForTest("x");
    EXPECT_EQ(shade(-20.0, 45.0), ' ');
    EXPECT_EQ(ega::frameBuffer()[3], expected[3]);
    EXPECT_TRUE(platform::keyPressed());
}

TEST_F(Shading, EscapeOrXStopsTheShadingBeforeTheSouthernCap) {
    for (const char* key : {"\x1b", "x", "X"}) {
        clearOverlay();
        ScriptedKeys::set(key);
        const std::uint8_t got = shade(-20.0, 0.0);
        EXPECT_EQ(got, key[0]);
        // The first band row polls first: nothing at all was drawn, not
        // even the southern cap.
        EXPECT_TRUE(overlayClear()) << key;
        EXPECT_EQ(ScriptedKeys::polls, 1);
    }
    // With the sun north, the cap comes before the band and stays.
    clearOverlay();
    ScriptedKeys::set("\x1b");
    shade(20.0, 0.0);
    EXPECT_EQ(overlayRow(0), fullRow());
    EXPECT_EQ(overlayRow(map::projectLatitude(70.0)), emptyRow());
}

TEST_F(Shading, NonFiniteSunPositionsDrawWithoutFaulting) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [lat, lon] : {std::pair{nan, 0.0}, {0.0, nan}, {inf, 0.0}, {0.0, inf}, {-inf, -inf}, {1e300, 1e300}}) {
        clearOverlay();
        shade(lat, lon);
        shade(lat, lon, map::ShadeSide::night);
    }
    EXPECT_TRUE(overlayClear(1));
}

// ---------------------------------------------------------------- against a per-pixel oracle

// Is the sun's centre above the horizon at the centre longitude of column x
// and the latitude of row y?
struct Oracle {
    std::vector<std::uint8_t> lit;  // 640 x 350
    std::vector<double> height;     // sine of the sun's height
    Oracle(double delta, double lambda) : lit(640 * 350), height(640 * 350) {
        const map::MapGeometry& g = map::mapGeometry();
        constexpr double rad = std::numbers::pi / 180.0;
        const double sd = std::sin(delta * rad), cd = std::cos(delta * rad);
        std::vector<double> cosHour(640);
        for (int x = 0; x < 640; ++x) {
            const double lon = g.leftLongitude + x / g.xScale;
            cosHour[std::size_t(x)] = std::cos((lon - lambda) * rad);
        }
        for (int y = 0; y < 350; ++y) {
            const double phi = g.topLatitude - y / g.yScale;
            const double a = std::sin(phi * rad) * sd, b = std::cos(phi * rad) * cd;
            for (int x = 0; x < 640; ++x) {
                const double h = a + b * cosHour[std::size_t(x)];
                height[std::size_t(y * 640 + x)] = h;
                lit[std::size_t(y * 640 + x)] = h > 0.0;
            }
        }
    }
    bool at(int x, int y) const { return lit[std::size_t(y * 640 + x)]; }
    // The sun stands on the horizon there (a pole row at an equinox).
    bool onHorizon(int x, int y) const { return std::fabs(height[std::size_t(y * 640 + x)]) < 1e-12; }
};

void compareWithOracle(double delta, double lambda, bool wrapsInLongitude, int& differing) {
    clearOverlay();
    std::uint8_t key = ' ';
    map::shadeSunlitArea(delta, lambda, map::ShadeSide::day, ScriptedKeys::keys(), key, Shading::rowSines);
    const Oracle o(delta, lambda);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool drawn = MapTest::bit(3, x, y);
            if (drawn == o.at(x, y)) continue;
            // On a map narrower than the world, a lit span that lies beyond
            // an edge projects onto that edge's column (see the test below).
            if (!wrapsInLongitude && drawn && (x == 0 || x == 639)) continue;
            ++differing;
            bool nearTerminator = o.onHorizon(x, y);
            for (int dy = -1; dy <= 1 && !nearTerminator; ++dy) {
                for (int dx = -1; dx <= 1 && !nearTerminator; ++dx) {
                    int nx = x + dx;
                    const int ny = y + dy;
                    if (ny < 0 || ny > 349) continue;
                    if (wrapsInLongitude) nx = (nx + 640) % 640;
                    if (nx < 0 || nx > 639) continue;
                    nearTerminator = o.at(nx, ny) != o.at(x, y);
                }
            }
            ASSERT_TRUE(nearTerminator) << "sun " << delta << ", " << lambda << ": pixel (" << x << ", " << y
                                        << ") drawn " << drawn << " but the sun is "
                                        << (o.at(x, y) ? "up" : "down") << " far from the terminator";
        }
    }
}

TEST_F(Shading, AgreesWithThePerPixelSunHeightExceptNextToTheTerminator) {
    std::mt19937 rng(1988);
    std::uniform_real_distribution<double> lat(-30.0, 30.0), lon(-180.0, 180.0);
    std::vector<std::pair<double, double>> suns = {
        {0.0, 0.0}, {23.44, 0.0}, {-23.44, 0.0}, {23.44, 180.0}, {-23.44, -180.0}, {0.001, 90.0},
        {-0.001, -90.0}, {10.0, 179.9}, {-10.0, -179.9}, {60.0, 12.0}, {-75.0, -33.0},
    };
    for (int i = 0; i < 150; ++i) suns.push_back({lat(rng), lon(rng)});

    const struct { double top, bottom, left, right; bool wraps; } maps[] = {
        {90, -90, -180, 180, true},  // the world
        {72, 34, -25, 45, false},    // a regional map
        {80, 0, 100, 180, false},    // one that ends at the date line
    };
    int differing = 0;
    for (const auto& m : maps) {
        useBounds(m.top, m.bottom, m.left, m.right);
        for (auto [d, l] : suns) {
            compareWithOracle(d, l, m.wraps, differing);
            if (HasFatalFailure()) return;
        }
    }
    // Rounding at the span ends does make some pixels differ; a test that
    // saw none would compare nothing.
    EXPECT_GT(differing, 0);
}

// The projection clamps a longitude beyond the map to its edge column, so on
// a regional map a lit span lying wholly west (or east) of the map still
// lights the edge column of the rows it covers.
TEST_F(Shading, ASpanBeyondARegionalMapLightsItsEdgeColumn) {
    useBounds(72.0, 34.0, -25.0, 45.0);
    // delta = 0, lambda = -140: lit from 130 east across the date line to
    // -50 on every row, all of it outside the map on both sides.
    shade(0.0, -140.0);
    for (int y = 0; y < 350; ++y) ASSERT_EQ(overlayRow(y), spanRow({{0, 0}, {639, 639}})) << "row " << y;
}

}  // namespace
