// The projection: exact columns and rows, halves to even, clamping at the
// screen edges for any input, and the row-to-latitude inverse.
#include <algorithm>
#include <cmath>
#include <limits>

#include "map/map_fixture.h"

namespace {

// Lets geometryFromRecord derive the scales from the four edges. A refused record fails the test
// but g is still returned: ASSERT_EQ, which leaves the function without a value, cannot be used in
// one that returns something.
map::MapGeometry regional(double top, double bottom, double left, double right) {
    map::GeometryRecord rec;
    rec.topLatitude = top;
    rec.bottomLatitude = bottom;
    rec.leftLongitude = left;
    rec.rightLongitude = right;
    map::MapGeometry g;
    EXPECT_EQ(map::geometryFromRecord(rec, g), map::MapFault::none);
    return g;
}

using Projection = MapTest;

TEST_F(Projection, BeforeAnyImageTheGeometryIsTheWholeWorld) {
    const map::MapGeometry& g = map::mapGeometry();
    EXPECT_EQ(g.topLatitude, 90.0);
    EXPECT_EQ(g.bottomLatitude, -90.0);
    EXPECT_EQ(g.leftLongitude, -180.0);
    EXPECT_EQ(g.rightLongitude, 180.0);
    EXPECT_EQ(g.xScale, 640.0 / 360.0);
    EXPECT_EQ(g.yScale, 350.0 / 180.0);
    EXPECT_EQ(g.xOrigin, 0);
    EXPECT_EQ(g.yOrigin, 0);
}

TEST_F(Projection, WorldMapColumnsAndRowsIncludingTheClampedFarEdges) {
    // On the world map (0 + 180) * 640 / 360 = 320 columns and (90 - 0) * 350 / 180 = 175 rows;
    // rows count down from the north.
    EXPECT_EQ(map::projectLongitude(0.0), 320);
    EXPECT_EQ(map::projectLatitude(0.0), 175);
    EXPECT_EQ(map::projectLongitude(-180.0), 0);
    EXPECT_EQ(map::projectLatitude(90.0), 0);
    EXPECT_EQ(map::projectLongitude(180.0), 639);  // 640 before clamping
    EXPECT_EQ(map::projectLatitude(-90.0), 349);   // 350 before clamping
    // Beyond the edges: clamped, never wrapped to the other side.
    EXPECT_EQ(map::projectLongitude(-181.0), 0);
    EXPECT_EQ(map::projectLongitude(190.0), 639);
    EXPECT_EQ(map::projectLatitude(91.0), 0);
    EXPECT_EQ(map::projectLatitude(-100.0), 349);
}

TEST_F(Projection, HalvesGoToTheEvenNeighbour) {
    // A scale of 2 puts quarter degrees on exact halves: 0.25 gives 0.5 and goes to 0, 0.75 gives
    // 1.5 and goes to 2, 1.25 gives 2.5 and goes to 2 as well. These values are exact in binary,
    // so the ties are real ones.
    map::MapGeometry& g = map::mapGeometry();
    g.leftLongitude = 0.0;
    g.xScale = 2.0;
    g.topLatitude = 0.0;
    g.yScale = 2.0;
    const struct { double degrees; int expected; } cases[] = {
        {0.25, 0}, {0.75, 2}, {1.25, 2}, {1.75, 4}, {2.25, 4}, {1.2499, 2}, {1.2501, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map::projectLongitude(c.degrees), c.expected) << c.degrees;
        // Rows grow southward, so a negative latitude gives the same positive product as the
        // longitude.
        EXPECT_EQ(map::projectLatitude(-c.degrees), c.expected) << c.degrees;
    }
}

TEST_F(Projection, HugeInfiniteAndNaNInputsSaturateToTheScreen) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converting a double that does not fit the integer type is undefined in C++, so the limits
    // must be applied before such a conversion. The last two values sit at and just beyond the
    // 32-bit range, and NaN, which fails every ordered comparison, has to end at 0.
    const struct { double v; int column; int row; } cases[] = {
        {1e10, 639, 0},     {-1e10, 0, 349},   {1e300, 639, 0}, {-1e300, 0, 349},
        {std::numeric_limits<double>::max(), 639, 0},
        {inf, 639, 0},      {-inf, 0, 349},    {nan, 0, 0},
        {2147483647.0, 639, 0}, {-2147483649.0, 0, 349},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map::projectLongitude(c.v), c.column) << c.v;
        EXPECT_EQ(map::projectLatitude(c.v), c.row) << c.v;
    }
    // A huge scale as well as a huge angle.
    map::mapGeometry().xScale = 1e300;
    // The product overflows to infinity here, although both factors are finite.
    EXPECT_EQ(map::projectLongitude(1e300), 639);
    EXPECT_EQ(map::projectLongitude(-1e300), 0);
}

TEST_F(Projection, ManyLongitudesAtOnceProjectAsEachAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> longitudes = {0.25,   0.75,  1.25,  1.75,   -180.0, 180.0, -179.7, 179.9, 12.3456,
                                            1e300,  -1e300, nan,  -25.0,  45.0,   1.2499, 1.2501, 2147483647.0};
    const map::MapGeometry halves = [] {
        map::MapGeometry g;
        g.leftLongitude = 0.0;
        g.xScale = 2.0;
        return g;
    }();
    for (const map::MapGeometry& g : {map::MapGeometry{}, halves, regional(72.0, 34.0, -25.0, 45.0)}) {
        map::mapGeometry() = g;
        // Filled with -1, which is no column on the screen, so an entry left unwritten shows up.
        std::vector<std::int16_t> columns(longitudes.size(), -1);
        map::projectLongitudes(longitudes, columns);
        const map::LongitudeProjection projection = map::longitudeProjection();
        for (std::size_t i = 0; i < longitudes.size(); ++i) {
            EXPECT_EQ(columns[i], map::projectLongitude(longitudes[i])) << longitudes[i] << " left " << g.leftLongitude;
            EXPECT_EQ(projection.column(longitudes[i]), columns[i]) << longitudes[i] << " left " << g.leftLongitude;
        }
    }
}

TEST_F(Projection, RegionalMapEdgesProjectToTheScreenEdges) {
    map::mapGeometry() = regional(72.0, 34.0, -25.0, 45.0);
    EXPECT_EQ(map::projectLongitude(-25.0), 0);
    EXPECT_EQ(map::projectLatitude(72.0), 0);
    EXPECT_EQ(map::projectLongitude(45.0), 639);
    EXPECT_EQ(map::projectLatitude(34.0), 349);
    EXPECT_EQ(map::projectLongitude(-100.0), 0);  // west of the map
    EXPECT_EQ(map::projectLongitude(100.0), 639);
    EXPECT_EQ(map::projectLatitude(80.0), 0);     // north of the map
    EXPECT_EQ(map::projectLatitude(0.0), 349);
}

// On the map: within its edges, the edges included, wherever the
// projection would put the place; everywhere on the world map (the far
// edges too, whose column and row are clamped onto the screen).
TEST_F(Projection, OnTheMapWithinItsEdgesOnly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        map::MapGeometry geometry;
        double latitude, longitude;
        bool on;
    } cases[] = {
        {map::MapGeometry{}, 0.0, 0.0, true},
        {map::MapGeometry{}, 90.0, -180.0, true},
        {map::MapGeometry{}, -90.0, 180.0, true},
        {map::MapGeometry{}, -28.5, 179.9, true},
        {map::MapGeometry{}, nan, 0.0, false},
        {map::MapGeometry{}, 0.0, nan, false},
        // North America: 75 to 10 N, 170 to 50 W.
        {regional(75.0, 10.0, -170.0, -50.0), 40.0, -100.0, true},
        {regional(75.0, 10.0, -170.0, -50.0), 75.0, -170.0, true},
        {regional(75.0, 10.0, -170.0, -50.0), 10.0, -50.0, true},
        {regional(75.0, 10.0, -170.0, -50.0), 9.99, -100.0, false},   // south of it
        {regional(75.0, 10.0, -170.0, -50.0), 75.01, -100.0, false},  // north
        {regional(75.0, 10.0, -170.0, -50.0), 40.0, -170.01, false},  // west
        {regional(75.0, 10.0, -170.0, -50.0), 40.0, -49.99, false},   // east
        {regional(75.0, 10.0, -170.0, -50.0), 13.3, 92.2, false},     // over Asia
        // Edges named the other way round.
        {regional(10.0, 75.0, -50.0, -170.0), 40.0, -100.0, true},
        {regional(10.0, 75.0, -50.0, -170.0), 40.0, -40.0, false},
    };
    for (const auto& c : cases) {
        map::mapGeometry() = c.geometry;
        EXPECT_EQ(map::onMap(c.latitude, c.longitude), c.on)
            << c.latitude << ", " << c.longitude << " on " << c.geometry.topLatitude << " " << c.geometry.bottomLatitude
            << " " << c.geometry.leftLongitude << " " << c.geometry.rightLongitude;
    }
}

TEST_F(Projection, LatitudeOfRowIsTheInverseWithinHalfARow) {
    const map::MapGeometry geometries[] = {
        map::MapGeometry{},
        regional(72.0, 34.0, -25.0, 45.0),
        regional(60.5, 10.25, 70.0, 150.0),
        regional(-10.0, -50.0, 110.0, 180.0),
    };
    for (const map::MapGeometry& g : geometries) {
        map::mapGeometry() = g;
        // Rounding to the nearest row can be off by half a row at most: 0.5 / 1.944, or about
        // 0.257 degrees, on the world map.
        const double halfRow = 0.5 / g.yScale;
        for (int i = 0; i <= 1000; ++i) {
            const double phi = g.bottomLatitude + (g.topLatitude - g.bottomLatitude) * i / 1000.0;
            const std::int16_t row = map::projectLatitude(phi);
            // Latitudes south of row 349 may round to 350 and be clamped back, so they can miss by
            // a whole row: on the world map -90 comes back as about -89.486, an error of 0.514
            // degrees.
            if (row == 349 && phi < map::latitudeOfRow(349)) continue;  // the clamped bottom edge
            EXPECT_LE(std::fabs(map::latitudeOfRow(row) - phi), halfRow + 1e-12) << phi;
        }
        // The centre line of every row projects back onto that row.
        for (std::int16_t y = 0; y < 350; ++y) EXPECT_EQ(map::projectLatitude(map::latitudeOfRow(y)), y);
        EXPECT_EQ(map::latitudeOfRow(0), g.topLatitude);
    }
    // Not clamped: rows off the screen give latitudes off the map.
    map::mapGeometry() = map::MapGeometry{};
    EXPECT_DOUBLE_EQ(map::latitudeOfRow(350), -90.0);
    EXPECT_DOUBLE_EQ(map::latitudeOfRow(-175), 180.0);
}

}  // namespace

namespace {

// The column and row as the extended-precision product rounds them.
std::int16_t extendedColumn(double lon) {
    const map::MapGeometry& g = map::mapGeometry();
    // The cast comes first so that both the subtraction and the product are done in long double,
    // with no rounding to double before lrint sees the value. lrint sends halves to even in the
    // default rounding mode, and the clamp comes before the narrowing to 16 bits.
    const long double v = (static_cast<long double>(lon) - g.leftLongitude) * g.xScale;
    return static_cast<std::int16_t>(std::clamp<long>(std::lrint(v), 0, 639));
}
std::int16_t extendedRow(double lat) {
    const map::MapGeometry& g = map::mapGeometry();
    const long double v = (static_cast<long double>(g.topLatitude) - lat) * g.yScale;
    return static_cast<std::int16_t>(std::clamp<long>(std::lrint(v), 0, 349));
}

// The quick product agrees with the extended one everywhere, above all
// within a few units in the last place of the halves between columns.
TEST_F(Projection, PlainAndExtendedProductsRoundAlike) {
    for (const map::MapGeometry g : {map::MapGeometry{}, regional(72.0, 34.0, -25.0, 45.0), regional(-10.0, -48.0, 112.0, 179.9)}) {
        map::mapGeometry() = g;
        for (int column = 0; column < 640; ++column) {
            // Starts at the half between this column and the next, where the smallest rounding
            // error can change the result.
            double lon = g.leftLongitude + (column + 0.5) / g.xScale;
            // The column runs to 639 but there are only 350 rows, so the remainder keeps the
            // latitude on the map; rows 0 to 289 are met twice.
            double lat = g.topLatitude - (column % 350 + 0.5) / g.yScale;
            // Six steps down and then twelve checks going up cover the starting value itself, six
            // neighbours below it and five above.
            for (int step = 0; step < 6; ++step) {
                lon = std::nextafter(lon, -1e9);
                lat = std::nextafter(lat, -1e9);
            }
            for (int step = 0; step < 12; ++step) {
                ASSERT_EQ(map::projectLongitude(lon), extendedColumn(lon)) << std::hexfloat << lon;
                ASSERT_EQ(map::projectLatitude(lat), extendedRow(lat)) << std::hexfloat << lat;
                lon = std::nextafter(lon, 1e9);
                lat = std::nextafter(lat, 1e9);
            }
        }
    }
}

}  // namespace

namespace {

// The straight-line projection lands on projectLongitude's column wherever
// the product is not within a hair of a half, and clamps like it.
TEST_F(Projection, LongitudeLineMatchesTheExactColumnAwayFromHalves) {
    for (const map::MapGeometry& g : {map::MapGeometry{}, regional(72.0, 34.0, -25.0, 45.0), regional(-10.0, -48.0, 112.0, 179.9)}) {
        map::mapGeometry() = g;
        const map::LongitudeLine line = map::longitudeLine();
        int compared = 0;
        for (int i = -4000; i <= 4000; ++i) {
            const double lon = i * 0.0573;  // -229 to 229 degrees, off both edges
            const double product = (lon - g.leftLongitude) * g.xScale;
            // Close to a half the two may round to different sides, so such longitudes are left
            // out; floor keeps the fraction right for negative products, west of the map, too.
            if (std::fabs(product - std::floor(product) - 0.5) < 1e-9) continue;
            ASSERT_EQ(line.column(lon), map::projectLongitude(lon)) << lon << " left " << g.leftLongitude;
            ++compared;
        }
        // 8001 longitudes are tried, so at most 100 may be skipped; this keeps the exception above
        // from emptying the comparison.
        EXPECT_GT(compared, 7900);
        EXPECT_EQ(line.column(std::numeric_limits<double>::quiet_NaN()), 0);
        EXPECT_EQ(line.column(1e300), 639);
        EXPECT_EQ(line.column(-std::numeric_limits<double>::infinity()), 0);
    }
}

// The caller's table of row sines follows the geometry, as the single
// look-up does.
TEST_F(Projection, RowSinesTableFollowsTheGeometry) {
    map::RowSines kept;
    for (const map::MapGeometry& g : {map::MapGeometry{}, regional(72.0, 34.0, -25.0, 45.0), map::MapGeometry{}}) {
        map::mapGeometry() = g;
        const auto& sines = map::rowSinesOf(kept);
        for (std::int16_t y = 0; y < 350; ++y) {
            ASSERT_DOUBLE_EQ(sines[static_cast<std::size_t>(y)], std::sin(map::latitudeOfRow(y) * std::numbers::pi / 180.0))
                << y;
            ASSERT_EQ(map::sineOfRowLatitude(y), sines[static_cast<std::size_t>(y)]) << y;
        }
        // Kept as it stands while the geometry stays.
        kept.sine[7] = 2.0;
        EXPECT_EQ(map::rowSinesOf(kept)[7], 2.0);
    }
}

}  // namespace
