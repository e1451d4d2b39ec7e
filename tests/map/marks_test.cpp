// City marks and the sun marker, compared in display memory.
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "map/map_fixture.h"
#include "map/marks.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;
using Box = ega::PixelBox;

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
        shadedMapSetUp();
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


// ---------------------------------------------------------------- LABELS

struct Labels : Marks {
    struct City {
        double lat, lon;
        std::string name;
    };
    struct Name {
        std::string name;
        int x, y;       // the city's mark
        Pixels pixels;  // the name's pixels in display memory
    };

    // Marks each city (names only, as CITY without MARK) on a cleared page,
    // one at a time, so that each name's pixels can be told apart in
    // display memory; with places the LABELS placement, without it 1988's.
    static std::vector<Name> drawNames(const std::vector<City>& cities, map::NamePlaces* places) {
        std::vector<Name> names;
        for (const City& c : cities) {
            clearAll();
            if (places)
                map::markCity(false, true, c.lat, c.lon, c.name, *places);
            else
                map::markCity(false, true, c.lat, c.lon, c.name);
            names.push_back({c.name, map::projectLongitude(c.lon), map::projectLatitude(c.lat), drawnPixels()});
        }
        clearAll();
        return names;
    }

    static ega::PixelBox boundsOf(const Pixels& p) {
        ega::PixelBox b{640, 350, -1, -1};
        for (auto [x, y] : p) {
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
        return b;
    }

    // Every name drawn in one piece (no pixel carried to the other edge of
    // the screen: its pixels lie within one row of cells), near its mark,
    // clear of the obstacles, and no two names' extents sharing a pixel.
    static void expectReadable(const std::vector<Name>& names, const std::vector<ega::PixelBox>& obstacles) {
        for (const Name& n : names) {
            ASSERT_FALSE(n.pixels.empty()) << n.name;
            const ega::PixelBox b = boundsOf(n.pixels);
            EXPECT_LT(b.right - b.left, 8 * int(n.name.size())) << n.name << " is wrapped";
            EXPECT_LT(b.bottom - b.top, 8) << n.name << " is wrapped";
            EXPECT_LE(std::abs((b.top + b.bottom) / 2 - n.y), 10) << n.name << " is far from its mark";
            EXPECT_LE(std::min(std::abs(b.left - n.x), std::abs(b.right - n.x)), 8 * int(n.name.size()))
                << n.name << " is far from its mark";
            for (auto [x, y] : n.pixels)
                for (const ega::PixelBox& o : obstacles)
                    EXPECT_FALSE(ega::overlaps(ega::PixelBox{x, y, x, y}, o))
                        << n.name << " covers an obstacle at " << x << ", " << y;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(ega::overlaps(boundsOf(names[i].pixels), boundsOf(names[j].pixels)))
                    << names[i].name << " and " << names[j].name << " overlap";
    }
};

TEST_F(Labels, NamesAtTheEdgesAndInAClusterStayWholeAndApart) {
    // The FULL legend's place and the sun marker at (450, 200), as the
    // display cycle passes them.
    const ega::PixelBox legend{108, 321, 531, 348};
    const ega::PixelBox sun = map::sunMarkerBox(450, 200);
    const std::vector<City> cities = {
        {latOf(200), lonOf(633), "Far East"},           // 176 E, the last column marked
        {latOf(6), lonOf(633), "North East"},            // a corner the margin leaves
        {latOf(300), lonOf(6), "West"},
        {latOf(6), lonOf(320), "Arctic"},               // the poles' margins
        {latOf(343), lonOf(100), "Antarctic"},           // its 1988 place is under the legend
        {latOf(343), lonOf(600), "Bottom Right"},
        {latOf(150), lonOf(300), "Alpha"},              // a cluster of four within 3 pixels
        {latOf(151), lonOf(302), "Bravo"},
        {latOf(149), lonOf(301), "Charlie"},
        {latOf(152), lonOf(303), "Delta"},
        {latOf(200), lonOf(435), "Sunny"},              // right of it lies the sun
        {latOf(80), lonOf(320), "London"},              // a close pair
        {latOf(85), lonOf(324), "Paris"},
    };
    map::NamePlaces places;
    places.obstacles = {legend, sun};
    const std::vector<Name> names = drawNames(cities, &places);
    expectReadable(names, {legend, sun});
    EXPECT_EQ(places.names.size(), cities.size());

    // In 1988's places the same list wraps, overlaps and hides names: the
    // checks above see it.
    const std::vector<Name> old = drawNames(cities, nullptr);
    EXPECT_LT(boundsOf(old[0].pixels).left, 10);  // carried to the left edge
    EXPECT_TRUE(ega::overlaps(boundsOf(old[6].pixels), boundsOf(old[7].pixels)));
    EXPECT_TRUE(ega::overlaps(boundsOf(old[4].pixels), legend));
}

TEST_F(Labels, NamesOnARegionalMapReachingItsRightEdge) {
    useBounds(-5.0, -50.0, 110.0, 180.0);
    const std::vector<City> cities = {
        {-36.85, 174.76, "Auckland"}, {-41.29, 174.78, "Wellington"}, {-18.14, 178.44, "Suva"},
        {-17.75, 177.45, "Nadi"},     {-33.87, 151.21, "Sydney"},     {-43.53, 172.64, "Christchurch"},
        {-45.87, 170.50, "Dunedin"},
    };
    ASSERT_GT(map::projectLongitude(178.44), 620);
    map::NamePlaces places;
    expectReadable(drawNames(cities, &places), {});
}

TEST_F(Labels, ANameTakesTheFirstFreePlaceOnTheScreen) {
    using Box = ega::PixelBox;
    // A four-letter name (32 x 8 cells) for a city at (x, y).
    const auto right = [](int x, int y) { return Box{x + 9, y - 4, x + 40, y + 3}; };
    const auto left = [](int x, int y) { return Box{x - 40, y - 4, x - 9, y + 3}; };
    const auto above = [](int x, int y) { return Box{x - 16, y - 12, x + 15, y - 5}; };
    const auto below = [](int x, int y) { return Box{x - 16, y + 5, x + 15, y + 12}; };
    const auto at = [](int x, int y) { return Box{x, y, x, y}; };
    struct Case {
        const char* what;
        int x, y;
        std::vector<Box> taken;
        Box expected;
    };
    const Case cases[] = {
        {"nothing in the way: right, as in 1988", 200, 100, {}, right(200, 100)},
        {"past the right edge: left", 610, 100, {}, left(610, 100)},
        {"right taken: left", 200, 100, {at(220, 100)}, left(200, 100)},
        {"right and left taken: above", 200, 100, {at(220, 100), at(180, 100)}, above(200, 100)},
        {"right, left and above taken: below", 200, 100, {at(220, 100), at(180, 100), at(200, 90)}, below(200, 100)},
        {"none free: right", 200, 100, {at(220, 100), at(180, 100), at(200, 90), at(200, 110)}, right(200, 100)},
        {"none free near the right edge: left", 610, 100, {at(590, 100), at(610, 90), at(610, 110)}, left(610, 100)},
        {"above runs off the top: below", 200, 8, {at(220, 8), at(180, 8)}, below(200, 8)},
        {"below runs off the bottom: right", 200, 340, {at(220, 340), at(180, 340), at(200, 330)}, right(200, 340)},
        {"above near the left edge moves right", 10, 100, {at(30, 100)}, Box{0, 88, 31, 95}},
        {"below near the right edge moves left", 630, 100, {at(600, 100), at(630, 90)}, Box{608, 105, 639, 112}},
    };
    for (const Case& c : cases) {
        for (bool asName : {false, true}) {
            // What is in the way counts alike as a name drawn or an obstacle.
            map::NamePlaces places;
            (asName ? places.names : places.obstacles) = c.taken;
            const Box b = map::placeName(places, std::int16_t(c.x), std::int16_t(c.y), 4);
            EXPECT_EQ(std::tie(b.left, b.top, b.right, b.bottom),
                      std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
                << c.what;
            ASSERT_FALSE(places.names.empty());
            EXPECT_EQ(places.names.back().left, b.left) << c.what;
        }
    }
}

TEST_F(Labels, ACityLeftOutTakesNoPlaceAndTheNameIsDrawnWhereItWasPlaced) {
    map::NamePlaces places;
    map::markCity(true, true, latOf(3), lonOf(200), "Edge", places);
    EXPECT_TRUE(places.names.empty());
    EXPECT_TRUE(drawnPixels().empty());

    places.obstacles = {Box{220, 100, 220, 100}};
    map::markCity(true, true, latOf(100), lonOf(200), "Oslo", places);
    ASSERT_EQ(places.names.size(), 1u);
    Pixels expected = cross(200, 100);
    const Pixels name = textPixels(200 - 40, 96, "Oslo");
    expected.insert(name.begin(), name.end());
    EXPECT_EQ(drawnPixels(), expected);
}


// The shipped sample list reads well on the world map in both placements:
// no name wrapped, none over another or over the FULL legend.
TEST_F(Labels, TheSampleListsNamesStayApartOnTheWorldMap) {
    std::ifstream in(SOLVARIN_SOURCE_DIR "/data/solvarin.dat");
    ASSERT_TRUE(in) << "data/solvarin.dat";
    std::vector<City> cities;
    std::string line;
    std::getline(in, line);  // the zone
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        City c;
        if (!(fields >> c.lat >> c.lon)) continue;
        fields.get();
        std::getline(fields, c.name);
        cities.push_back(c);
    }
    ASSERT_EQ(cities.size(), 22u);
    EXPECT_EQ(cities[0].name, "New York");
    // The legend's lines for the observer New York reach no further.
    const ega::PixelBox legend{76, 321, 563, 348};
    expectReadable(drawNames(cities, nullptr), {legend});
    map::NamePlaces places;
    places.obstacles = {legend};
    expectReadable(drawNames(cities, &places), {legend});
}

}  // namespace
