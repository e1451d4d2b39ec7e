// The map maker's drawing: TopoJSON decoding, polygon fill across the
// antimeridian and round a pole, lines, grid and the legend's place.
#include "mapmaker/raster.h"
#include "mapmaker/topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace mm = mapmaker;

namespace {

const mm::MapBounds kWorld{90, -90, -180, 180};

mm::Polygon square(double lon0, double lat0, double lon1, double lat1) {
    return {{{{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}, {lon0, lat0}}}};
}

int count(const mm::Raster& img, std::uint8_t v, int x0 = 0, int y0 = 0, int x1 = mm::kWidth, int y1 = mm::kHeight) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.at(x, y) == v;
    return n;
}

}  // namespace

// A small quantized topology: two squares side by side sharing one arc, the
// second using it reversed (~1).
TEST(MapmakerTopology, DecodesDeltaArcsAndReversedReferences) {
    const auto doc = nlohmann::json::parse(R"({
      "type": "Topology",
      "transform": {"scale": [0.5, 0.25], "translate": [-10, 20]},
      "objects": {
        "countries": {"type": "GeometryCollection", "geometries": [
          {"type": "Polygon", "arcs": [[0, 1]]},
          {"type": "MultiPolygon", "arcs": [[[2, -2]]]}
        ]}
      },
      "arcs": [
        [[20, 0], [-20, 0], [0, 40], [20, 0]],
        [[20, 40], [0, -40]],
        [[20, 40], [20, 0], [0, -40], [-20, 0]]
      ]
    })");
    const mm::Topology t = mm::readTopology(doc);
    ASSERT_EQ(t.arcs.size(), 3u);
    // Arc 0 starts at 20*0.5-10 = 0 and moves by deltas.
    EXPECT_DOUBLE_EQ(t.arcs[0][0].lon, 0.0);
    EXPECT_DOUBLE_EQ(t.arcs[0][0].lat, 20.0);
    EXPECT_DOUBLE_EQ(t.arcs[0][2].lon, -10.0);
    EXPECT_DOUBLE_EQ(t.arcs[0][2].lat, 30.0);

    const auto polys = mm::polygonsOf(t, "countries");
    ASSERT_EQ(polys.size(), 2u);
    const mm::Ring& west = polys[0].rings.at(0);
    ASSERT_EQ(west.size(), 5u) << "the joint point is not repeated";
    EXPECT_DOUBLE_EQ(west.front().lon, west.back().lon);
    EXPECT_DOUBLE_EQ(west.front().lat, west.back().lat);
    const mm::Ring& east = polys[1].rings.at(0);
    ASSERT_EQ(east.size(), 5u);
    // Arc 2 ends at (0, 20); ~1 walks arc 1 backwards, up to (0, 30).
    EXPECT_DOUBLE_EQ(east[3].lon, 0.0);
    EXPECT_DOUBLE_EQ(east[3].lat, 20.0);
    EXPECT_DOUBLE_EQ(east[4].lon, 0.0);
    EXPECT_DOUBLE_EQ(east[4].lat, 30.0);

    const auto borders = mm::sharedArcsOf(t, "countries");
    ASSERT_EQ(borders.size(), 1u) << "only the arc used by both countries is a border";
    EXPECT_EQ(borders[0].size(), 2u);
    EXPECT_EQ(mm::arcsOf(t, "countries").size(), 3u);
    EXPECT_THROW(mm::polygonsOf(t, "land"), std::runtime_error);
}

// An island crossing 180 degrees, as the data gives it (points on both sides
// of the antimeridian in one ring), must appear at both edges and nowhere in
// between.
TEST(MapmakerFill, RingAcrossTheAntimeridianAppearsAtBothEdges) {
    const mm::Projection pr(kWorld);
    mm::Raster img;
    mm::fillPolygon(img, pr, square(170, -10, -170, 10), mm::kLand);
    // Rows 156..194 have their centres between 10 S and 10 N.  West of
    // -170 lie the centres of columns 0..17; east of 170 those of 623..639.
    EXPECT_EQ(count(img, mm::kLand, 0, 156, 18, 195), 18 * 39);
    EXPECT_EQ(count(img, mm::kLand, 623, 156, 640, 195), 17 * 39);
    EXPECT_EQ(count(img, mm::kLand), 35 * 39) << "no streak across the map";
}

// A ring going once round the earth (like Antarctica, which stops short of
// the pole in the data) is closed over the pole: everything south of it is
// land, every column alike.
TEST(MapmakerFill, RingRoundThePoleFillsThePolarCap) {
    const mm::Projection pr(kWorld);
    mm::Raster img;
    mm::Polygon cap;
    mm::Ring ring;
    for (int lon = -180; lon <= 180; lon += 20) ring.push_back({static_cast<double>(lon), lon % 40 ? -70.0 : -75.0});
    cap.rings.push_back(ring);
    mm::fillPolygon(img, pr, cap, mm::kLand);
    for (int y = 0; y < mm::kHeight; ++y) {
        const double lat = 90 - y / pr.yScale;
        const int n = count(img, mm::kLand, 0, y, mm::kWidth, y + 1);
        if (lat < -75.5) {
            EXPECT_EQ(n, mm::kWidth) << "row " << y;
        } else if (lat > -69.5) {
            EXPECT_EQ(n, 0) << "row " << y;
        }
    }
    // The same ring drawn east to west (clockwise) fills the same cap.
    std::reverse(cap.rings[0].begin(), cap.rings[0].end());
    mm::Raster img2;
    mm::fillPolygon(img2, pr, cap, mm::kLand);
    EXPECT_EQ(img2.px, img.px);
}

TEST(MapmakerFill, HoleStaysSeaAndPixelCentresDecide) {
    const mm::MapBounds b{35, 0, 0, 64};  // 10 pixels per degree both ways
    const mm::Projection pr(b);
    mm::Polygon p = square(10, 10, 20, 20);
    p.rings.push_back(square(14, 14, 16, 16).rings[0]);
    mm::Raster img;
    mm::fillPolygon(img, pr, p, mm::kLand);
    // Columns 100..199 (centres from 10.0 to 19.9 degrees), rows 150..249,
    // less the 20x20 hole.
    EXPECT_EQ(count(img, mm::kLand), 100 * 100 - 20 * 20);
    EXPECT_EQ(img.at(100, 150), mm::kLand);
    EXPECT_EQ(img.at(99, 150), mm::kOcean);
    EXPECT_EQ(img.at(200, 200), mm::kOcean);
    EXPECT_EQ(img.at(150, 200), mm::kOcean) << "inside the hole";
}

TEST(MapmakerLines, CoastAcrossTheAntimeridianTakesTheShortWay) {
    const mm::Projection pr(kWorld);
    mm::Raster img;
    mm::drawPolyline(img, pr, {{175, 0}, {-175, 0}}, mm::kCoast);
    // About 9 pixels at each edge, none in the middle.
    EXPECT_EQ(count(img, mm::kCoast, 20, 0, 620, mm::kHeight), 0);
    EXPECT_GE(count(img, mm::kCoast, 0, 0, 20, mm::kHeight), 8);
    EXPECT_GE(count(img, mm::kCoast, 620, 0, 640, mm::kHeight), 8);

    // Cuts along 180 degrees and edges along the pole are not coastline.
    mm::Raster cut;
    mm::drawPolyline(cut, pr, {{180, 60}, {180, 70}, {-180, 70}, {-180, 60}}, mm::kCoast);
    mm::drawPolyline(cut, pr, {{-10, -89.999}, {10, -89.999}}, mm::kCoast);
    EXPECT_EQ(count(cut, mm::kCoast), 0);
}

TEST(MapmakerLines, IntegerWalkIsUnbrokenAndEndsOnItsEndPoints) {
    struct Case { int x0, y0, x1, y1; };
    for (const Case c : {Case{0, 0, 10, 3}, Case{5, 9, 5, 0}, Case{-3, 4, 7, -6}, Case{2, 2, 2, 2}}) {
        std::vector<std::pair<int, int>> pts;
        mm::walkLine(c.x0, c.y0, c.x1, c.y1, [&](int x, int y) { pts.emplace_back(x, y); });
        ASSERT_FALSE(pts.empty());
        EXPECT_EQ(pts.front(), std::make_pair(c.x0, c.y0));
        EXPECT_EQ(pts.back(), std::make_pair(c.x1, c.y1));
        EXPECT_EQ(pts.size(), static_cast<std::size_t>(std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) + 1));
        for (std::size_t i = 1; i < pts.size(); ++i) {
            EXPECT_LE(std::abs(pts[i].first - pts[i - 1].first), 1);
            EXPECT_LE(std::abs(pts[i].second - pts[i - 1].second), 1);
        }
    }
    // A segment far off a regional map costs nothing and draws nothing.
    mm::Raster img;
    mm::drawSegment(img, -1e9, -5e8, -2e9, 3e8, [](int, int) { return mm::kCoast; });
    EXPECT_EQ(count(img, mm::kCoast), 0);
}

TEST(MapmakerGrid, LinesFollowTheProjectionAndChangeFeatureOverLand) {
    const mm::Projection pr(kWorld);
    mm::Raster img;
    mm::fillPolygon(img, pr, square(-30, -30, 30, 30), mm::kLand);
    mm::drawGrid(img, pr, 15);
    // The equator is row 175 and the meridian 0 is column 320, as the
    // program projects them; 45 N is row 87.5, which rounds to 88.
    EXPECT_EQ(img.at(100, 175), mm::kOceanGrid);
    EXPECT_EQ(img.at(320, 175), mm::kLandGrid);
    EXPECT_EQ(img.at(320, 150), mm::kLandGrid);
    EXPECT_EQ(img.at(320, 10), mm::kOceanGrid);
    EXPECT_EQ(img.at(10, 88), mm::kOceanGrid);
    EXPECT_EQ(img.at(10, 87), mm::kOcean);
    // No line on the map edges or at the poles: 11 parallels, 23 meridians.
    EXPECT_EQ(mm::gridValues(-90, 90, 15).size(), 11u);
    EXPECT_EQ(mm::gridValues(-180, 180, 15).size(), 23u);
    EXPECT_EQ(mm::gridValues(34, 72, 10), (std::vector<double>{40, 50, 60, 70}));
    EXPECT_EQ(mm::gridValues(-50, -5, 10), (std::vector<double>{-40, -30, -20, -10}));
}

TEST(MapmakerLegend, GoesWhereTheSeaIsWidestOrNowhere) {
    const mm::Projection pr(kWorld);
    mm::Raster img;
    // Land everywhere except a sea in the lower right quarter.
    std::fill(img.px.begin(), img.px.end(), mm::kLand);
    mm::fillPolygon(img, pr, square(20, -20, 170, -80), mm::kOcean);
    mm::drawFrame(img);
    const auto place = mm::placeLegend(img);
    ASSERT_TRUE(place.has_value());
    for (int y = place->y - mm::kMinLegendClearance; y < place->y + mm::kLegendHeight + mm::kMinLegendClearance; ++y)
        for (int x = place->x - mm::kMinLegendClearance; x < place->x + mm::kLegendWidth + mm::kMinLegendClearance; ++x)
            ASSERT_EQ(img.at(x, y), mm::kOcean) << x << "," << y;
    EXPECT_EQ(place->x % 8, 0);
    // The sea has sea-pixel rows 214..330 (centres from 20 S to 80 S): a
    // 42-row box keeps at most 38 pixels from its coast, and does.
    EXPECT_EQ(place->clearance, 38);
    EXPECT_GE(place->x, 360);

    // A sea too small for the box: no place.
    mm::Raster small;
    std::fill(small.px.begin(), small.px.end(), mm::kLand);
    mm::fillPolygon(small, pr, square(0, 0, 30, -20), mm::kOcean);
    EXPECT_FALSE(mm::placeLegend(small).has_value());
}

TEST(MapmakerPalette, DefaultColoursFollowTheSixBitCodes) {
    struct Case { std::uint8_t code; mm::Rgb rgb; };
    for (const Case c : {Case{0x00, {0, 0, 0}}, Case{0x01, {0, 0, 170}}, Case{0x10, {0, 85, 0}},
                         Case{0x39, {85, 85, 255}}, Case{0x3C, {255, 85, 85}}, Case{0x3F, {255, 255, 255}}}) {
        const mm::Rgb got = mm::rgbOf(c.code);
        EXPECT_EQ(got.r, c.rgb.r) << int(c.code);
        EXPECT_EQ(got.g, c.rgb.g) << int(c.code);
        EXPECT_EQ(got.b, c.rgb.b) << int(c.code);
    }
}

TEST(MapmakerPlanes, SplitPixelsIntoBitPlanesMostSignificantBitLeft) {
    mm::Raster img;  // all ocean (1)
    img.at(0, 0) = mm::kFrame;
    img.at(9, 1) = mm::kLand;
    const auto planes = mm::planesOf(img);
    EXPECT_EQ(planes[0][0], 0xFF);
    EXPECT_EQ(planes[1][0], 0x80);
    EXPECT_EQ(planes[2][0], 0x80);
    EXPECT_EQ(planes[0][80 + 1], 0xBF);
    EXPECT_EQ(planes[1][80 + 1], 0x40);
    EXPECT_EQ(planes[3], mm::Plane(mm::kPlaneBytes, 0));
    EXPECT_EQ(mm::indicesOf(planes), img.px);
}
