// The twilight bands: the overlay plane against a per-pixel computation of
// the sun's altitude and the dither rule, the lit area left as it is, and
// the keyboard poll of the bands' rows.
#include <cmath>
#include <numbers>
#include <string>

#include "map/map_fixture.h"
#include "map/shading.h"

namespace {

constexpr double northernSummer = 23.44, southernSummer = -23.44, equinox = 0.0;
constexpr map::ShadeSide norm = map::ShadeSide::day, rev = map::ShadeSide::night;

struct Twilight : MapTest {
    void SetUp() override {
        MapTest::SetUp();
        ScriptedKeys::set("");
    }

    static inline map::RowSines rowSines;

    static void clearOverlay() { std::fill(ega::frameBuffer()[3].begin(), ega::frameBuffer()[3].end(), 0); }

    // Plane 3 of page 0 after shading a clear page.
    static std::vector<std::uint8_t> shaded(double lat, double lon, map::ShadeSide side, bool twilight,
                                            std::uint8_t* key = nullptr) {
        clearOverlay();
        std::uint8_t k = ' ';
        map::shadeSunlitArea(lat, lon, side, ScriptedKeys::keys(), k, rowSines, twilight);
        if (key) *key = k;
        const auto& plane = ega::frameBuffer()[3];
        return {plane.begin(), plane.begin() + 28000};
    }
};

// The shade each pixel should have, in quarters of its pixels set, from the
// sun's altitude at the centre of the pixel: on the day side 4 where the
// sun is up, 3, 2 and 1 over civil, nautical and astronomical twilight and
// 0 in the night; on the night side the other way round.
struct AltitudeOracle {
    std::vector<int> quarters;  // 640 x 350
    std::vector<bool> onEdge;   // the altitude there is a band limit
    AltitudeOracle(double delta, double lambda, bool nightSide) : quarters(640 * 350), onEdge(640 * 350) {
        const map::MapGeometry& g = map::mapGeometry();
        constexpr double rad = std::numbers::pi / 180.0;
        for (int y = 0; y < 350; ++y) {
            const double phi = (g.topLatitude - y / g.yScale) * rad;
            for (int x = 0; x < 640; ++x) {
                const double lon = (g.leftLongitude + x / g.xScale) * rad;
                const double s = std::sin(phi) * std::sin(delta * rad) +
                                 std::cos(phi) * std::cos(delta * rad) * std::cos(lon - lambda * rad);
                const double h = std::asin(std::clamp(s, -1.0, 1.0)) / rad;
                const int below = h > 0 ? 0 : h > -6 ? 1 : h > -12 ? 2 : h > -18 ? 3 : 4;
                const auto i = static_cast<std::size_t>(y * 640 + x);
                quarters[i] = nightSide ? below : 4 - below;
                for (double limit : {0.0, -6.0, -12.0, -18.0}) onEdge[i] = onEdge[i] || std::fabs(h - limit) < 1e-9;
            }
        }
    }
    int at(int x, int y) const { return quarters[static_cast<std::size_t>(y * 640 + x)]; }
    // Within a pixel of a band edge: a neighbour has another shade.
    bool nearEdge(int x, int y, bool wraps) const {
        if (onEdge[static_cast<std::size_t>(y * 640 + x)]) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx;
                const int ny = y + dy;
                if (wraps) nx = (nx + 640) % 640;
                if (nx < 0 || nx > 639 || ny < 0 || ny > 349) continue;
                if (at(nx, ny) != at(x, y)) return true;
            }
        return false;
    }
};

constexpr int dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

TEST_F(Twilight, EveryPixelAwayFromABandEdgeFollowsTheDitherRule) {
    struct Case {
        double delta, lambda;
    };
    const Case suns[] = {{northernSummer, -75.0}, {northernSummer, 170.0}, {southernSummer, 30.0},
                         {southernSummer, -179.0}, {equinox, 0.0}, {equinox, 100.0}};
    const struct { double top, bottom, left, right; bool wraps; } maps[] = {
        {90, -90, -180, 180, true},  // the world
        {72, 34, -25, 45, false},    // a regional map
    };
    for (const auto& map : maps) {
        useBounds(map.top, map.bottom, map.left, map.right);
        for (const Case& c : suns) {
            for (map::ShadeSide side : {norm, rev}) {
                const bool nightSide = side == rev;
                shaded(c.delta, c.lambda, side, true);
                const AltitudeOracle o(c.delta, c.lambda, nightSide);
                int checked[5] = {};
                for (int y = 0; y < 350; ++y)
                    for (int x = 0; x < 640; ++x) {
                        if (o.nearEdge(x, y, map.wraps)) continue;
                        // On a regional map the lit area lights an edge column
                        // for an arc that lies wholly beyond that edge.
                        if (!map.wraps && (x == 0 || x == 639)) continue;
                        const int q = o.at(x, y);
                        ++checked[q];
                        const bool expected = dither[y % 4][x % 4] < 4 * q;
                        ASSERT_EQ(bit(3, x, y), expected)
                            << "sun " << c.delta << ", " << c.lambda << (nightSide ? " REV" : " NORM") << " map top "
                            << map.top << ": pixel (" << x << ", " << y << ") of shade " << q << "/4";
                    }
                // The world map shows every band wide enough to be checked.
                if (map.wraps) {
                    for (int q = 0; q <= 4; ++q)
                        EXPECT_GT(checked[q], 500) << c.delta << ", " << c.lambda << " shade " << q;
                }
            }
        }
    }
}

TEST_F(Twilight, TheLitAreaIsTheSameWithAndWithoutTheBands) {
    // The day side only adds pixels outside the lit area; the night side only
    // takes pixels away inside it.
    for (double delta : {northernSummer, southernSummer, equinox, 10.0})
        for (double lambda : {-75.0, 179.5}) {
            const auto plainNorm = shaded(delta, lambda, norm, false);
            const auto bandsNorm = shaded(delta, lambda, norm, true);
            const auto plainRev = shaded(delta, lambda, rev, false);
            const auto bandsRev = shaded(delta, lambda, rev, true);
            for (std::size_t i = 0; i < plainNorm.size(); ++i) {
                ASSERT_EQ(bandsNorm[i] & plainNorm[i], plainNorm[i]) << delta << ", " << lambda << " byte " << i;
                ASSERT_EQ(bandsRev[i] & ~plainRev[i], 0) << delta << ", " << lambda << " byte " << i;
            }
            EXPECT_NE(bandsNorm, plainNorm);
            EXPECT_NE(bandsRev, plainRev);
        }
    EXPECT_EQ(ega::drawState().colour, 15);
    EXPECT_EQ(ega::drawState().writeFunction, ega::FN_REPLACE);
}

TEST_F(Twilight, TheBandsRowsPollTheKeyboardToo) {
    // At an equinox every one of the 350 rows goes through the lit area's
    // band and polls once; the bands' rows poll after them.
    const auto full = shaded(equinox, 0.0, norm, true);
    const auto lit = shaded(equinox, 0.0, norm, false);
    std::string keys(350, 'a');

    std::uint8_t key = 0;
    ScriptedKeys::set(keys + "b");
    EXPECT_EQ(shaded(equinox, 0.0, norm, true, &key), full);
    EXPECT_EQ(key, 'b');

    for (const char* stop : {"\x1b", "x", "X"}) {
        ScriptedKeys::set(keys + stop);
        EXPECT_EQ(shaded(equinox, 0.0, norm, true, &key), lit) << stop;
        EXPECT_EQ(key, stop[0]);
        EXPECT_EQ(ega::drawState().colour, 15);
        EXPECT_EQ(ScriptedKeys::polls, 351);
    }
    // Escape in the lit area's rows leaves out the bands as well.
    ScriptedKeys::set(std::string(349, 'a') + "\x1b");
    const auto cut = shaded(equinox, 0.0, norm, true, &key);
    EXPECT_EQ(key, 27);
    for (std::size_t i = 0; i < cut.size(); ++i) ASSERT_EQ(cut[i] & ~lit[i], 0) << "byte " << i;
}

}  // namespace
