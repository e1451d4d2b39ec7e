// City marks and the sun marker, compared in display memory.
#include <cmath>
#include <set>

#include "map/map_fixture.h"
#include "map/marks.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

struct Marks : MapTest {
    void SetUp() override {
        MapTest::SetUp();
        cityDrawingSetUp();
    }
    // What the display cycle sets before it marks the cities.
    static void cityDrawingSetUp() {
        ega::drawState().colour = 15;
        ega::drawState().planeMask = 15;
        ega::drawState().writeFunction = ega::FN_REPLACE;
        ega::drawState().fontSlot = 2;
    }
    static void clearAll() {
        for (auto& p : ega::frameBuffer()) std::fill(p.begin(), p.end(), 0);
    }
    // Pixels of page 0 that are not colour 0.
    static Pixels drawnPixels() {
        Pixels s;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(x, y)) s.insert({x, y});
        return s;
    }
    // The longitude and latitude of a column and row of the world map.
    static double lonOf(int x) { return -180.0 + x * 360.0 / 640.0; }
    static double latOf(int y) { return 90.0 - y * 180.0 / 350.0; }
    static Pixels cross(int x, int y) {
        Pixels s;
        for (int i = -5; i <= 5; ++i) s.insert({x + i, y});
        for (int i = -3; i <= 3; ++i) s.insert({x, y + i});
        return s;
    }
    static Pixels textPixels(int x, int y, std::string_view name) {
        const ega::FrameBuffer saved = ega::frameBuffer();
        clearAll();
        ega::drawState().backgroundColour = 255;
        ega::drawText(std::int16_t(x), std::int16_t(y), name);
        Pixels s = drawnPixels();
        ega::frameBuffer() = saved;
        return s;
    }
};

TEST_F(Marks, CitiesWithinSixPixelsOfAnEdgeAreNotDrawn) {
    const struct { int x, y; bool drawn; } cases[] = {
        {5, 100, false}, {6, 100, true},  {633, 100, true}, {634, 100, false},
        {320, 5, false}, {320, 6, true},  {320, 343, true}, {320, 344, false},
        {6, 6, true},    {633, 343, true}, {0, 0, false},   {639, 349, false},
    };
    for (const auto& c : cases) {
        clearAll();
        ASSERT_EQ(map::projectLongitude(lonOf(c.x)), c.x);
        ASSERT_EQ(map::projectLatitude(latOf(c.y)), c.y);
        map::markCity(true, false, latOf(c.y), lonOf(c.x), "X");
        EXPECT_EQ(drawnPixels(), c.drawn ? cross(c.x, c.y) : Pixels{}) << c.x << ", " << c.y;
        EXPECT_EQ(ega::drawState().backgroundColour, 255);
    }
}

TEST_F(Marks, MarkAndNameAreDrawnIndependently) {
    const int x = 200, y = 100;
    map::markCity(true, false, latOf(y), lonOf(x), "Oslo");
    EXPECT_EQ(drawnPixels(), cross(x, y));
    // Every cross pixel is colour 15: all four planes.
    EXPECT_EQ(pixel(x, y), 15);

    clearAll();
    const Pixels name = textPixels(x + 9, y - 4, "Oslo");
    ASSERT_FALSE(name.empty());
    map::markCity(false, true, latOf(y), lonOf(x), "Oslo");
    EXPECT_EQ(drawnPixels(), name);
    // The 8-line font puts the name on rows y - 4 to y + 3, right of the cross.
    for (auto [px, py] : name) {
        EXPECT_GE(py, y - 4);
        EXPECT_LE(py, y + 3);
        EXPECT_GE(px, x + 9);
    }

    clearAll();
    map::markCity(true, true, latOf(y), lonOf(x), "Oslo");
    Pixels both = cross(x, y);
    both.insert(name.begin(), name.end());
    EXPECT_EQ(drawnPixels(), both);

    clearAll();
    map::markCity(false, false, latOf(y), lonOf(x), "Oslo");
    EXPECT_TRUE(drawnPixels().empty());
}

TEST_F(Marks, ACityOutsideARegionalMapIsNotDrawn) {
    useBounds(72.0, 34.0, -25.0, 45.0);
    const struct { double lat, lon; } outside[] = {
        {40.7, -74.0}, {35.7, 139.7}, {-33.9, 18.4}, {78.0, 15.0}, {50.0, 1e10}, {1e10, 10.0}, {50.0, std::nan("")},
    };
    for (const auto& c : outside) {
        map::markCity(true, true, c.lat, c.lon, "Far");
        EXPECT_TRUE(drawnPixels().empty()) << c.lat << ", " << c.lon;
    }
    map::markCity(true, true, 59.9, 10.75, "Oslo");  // inside
    EXPECT_FALSE(drawnPixels().empty());
}

TEST_F(Marks, ANameNearTheRightEdgeContinuesAtTheLeftOneLineLower) {
    const int x = 633, y = 200;
    map::markCity(false, true, latOf(y), lonOf(x), "Lima");
    const Pixels name = drawnPixels();
    EXPECT_EQ(name, textPixels(642, y - 4, "Lima"));
    ASSERT_FALSE(name.empty());
    for (auto [px, py] : name) {
        EXPECT_GE(px, 2);
        EXPECT_LT(px, 2 + 4 * 8);
        EXPECT_GE(py, y - 3);
        EXPECT_LE(py, y + 4);
    }
}

struct SunMarker : Marks {
    void SetUp() override {
        Marks::SetUp();
        // A map in planes 0-2 and a half-lit overlay, as after the shading.
        for (int p = 0; p < 3; ++p)
            for (std::size_t i = 0; i < 65536; ++i) ega::frameBuffer()[std::size_t(p)][i] = std::uint8_t(i * (p + 7));
        std::fill(ega::frameBuffer()[3].begin(), ega::frameBuffer()[3].begin() + 14000, 0xFF);
        ega::drawState().planeMask = 8;  // as displayControl leaves it
        ega::drawState().writeFunction = ega::FN_REPLACE;
        ega::drawState().backgroundColour = 0;
    }
};

TEST_F(SunMarker, InvertsTheOverlayOnlyAndPixelsOnTwoFiguresKeepTheirState) {
    const ega::FrameBuffer before = ega::frameBuffer();
    const int x = 300, y = 250;
    map::drawSunMarker(x, y);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[std::size_t(p)], before[std::size_t(p)]);
    const auto flipped = [&](int px, int py) {
        const std::size_t o = byteOffset(px, py, 0);
        return ((ega::frameBuffer()[3][o] ^ before[3][o]) >> (7 - px % 8)) & 1;
    };
    // On two figures: inverted twice.
    for (auto [px, py] : {std::pair{x, y}, {x, y - 6}, {x, y + 6}, {x - 9, y}, {x + 9, y}, {x, y - 4}, {x, y + 4},
                          {x - 6, y}, {x + 6, y}})
        EXPECT_FALSE(flipped(px, py)) << px - x << ", " << py - y;
    // On one figure: inverted.
    for (auto [px, py] : {std::pair{x, y - 1}, {x, y + 5}, {x - 1, y}, {x + 8, y}, {x, y - 5}})
        EXPECT_TRUE(flipped(px, py)) << px - x << ", " << py - y;
    // Outside every figure: as before.
    for (auto [px, py] : {std::pair{x + 2, y + 2}, {x - 2, y - 1}, {x + 8, y + 4}, {x + 10, y}, {x, y + 7}})
        EXPECT_FALSE(flipped(px, py)) << px - x << ", " << py - y;
    EXPECT_EQ(ega::drawState().writeFunction, ega::FN_XOR);
    EXPECT_EQ(ega::drawState().backgroundColour, 255);
    EXPECT_EQ(ega::drawState().colour, 15);

    // Drawn again in the same place it is gone.
    map::drawSunMarker(x, y);
    EXPECT_EQ(ega::frameBuffer(), before);
}

TEST_F(SunMarker, NearAnEdgeOnlyTheOnScreenPartIsDrawn) {
    for (auto [x, y] : {std::pair{0, 0}, {3, 175}, {639, 349}, {320, 347}, {636, 2}}) {
        const ega::FrameBuffer before = ega::frameBuffer();
        map::drawSunMarker(std::int16_t(x), std::int16_t(y));
        // Something changed near the point, nothing in page 1 or planes 0-2.
        EXPECT_NE(ega::frameBuffer()[3], before[3]) << x << ", " << y;
        for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[std::size_t(p)], before[std::size_t(p)]);
        EXPECT_TRUE(std::equal(before[3].begin() + 28000, before[3].end(), ega::frameBuffer()[3].begin() + 28000));
        // The changed pixels all lie within the marker's box.
        for (int py = 0; py < 350; ++py)
            for (int px = 0; px < 640; ++px) {
                const std::size_t o = byteOffset(px, py, 0);
                if (((ega::frameBuffer()[3][o] ^ before[3][o]) >> (7 - px % 8)) & 1) {
                    ASSERT_LE(std::abs(px - x), 9) << x << ", " << y;
                    ASSERT_LE(std::abs(py - y), 6) << x << ", " << y;
                }
            }
        map::drawSunMarker(std::int16_t(x), std::int16_t(y));
        EXPECT_EQ(ega::frameBuffer(), before);
    }
}

}  // namespace
