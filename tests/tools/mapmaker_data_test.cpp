// The data files we ship in data/: every map image parses under the
// reader's rules and fits its limits, its legend box lies in open sea, and
// the sample city list has the layout the program reads.
#include "mapmaker/mapfile.h"
#include "mapmaker/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace mm = mapmaker;

namespace {

// The path starts at the source tree given by the build, so the result doesn't depend on the
// directory the test is run from.
const std::string kData = std::string(SOLVARIN_SOURCE_DIR) + "/data/";

// A file that can't be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once; callers have to check for that. Binary mode keeps carriage
// returns and 1Ah bytes as they are, which the city list test relies on.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Shipped {
    const char* file;
    mm::MapBounds bounds;
};

// The maps the data guide (docs/guide/data.md) describes; Map1 must be the whole world.
const Shipped kShipped[] = {
    {"Map1.ega", {90, -90, -180, 180}},
    {"Map2.ega", {72, 34, -30, 50}},
    {"Map3.ega", {75, 10, -170, -50}},
    {"Map4.ega", {55, 5, 90, 165}},
    {"Map5.ega", {-5, -50, 110, 180}},
};

// Plane p supplies bit p of the feature, and the leftmost pixel of a byte is its top bit. Pixel
// (10, 1) is bit 5 of byte 80 + 1 = 81 in each plane. Nothing is range-checked: x and y must lie
// on the map and the planes must be full size.
std::uint8_t featureAt(const std::array<mm::Plane, mm::kPlanes>& planes, int x, int y) {
    const std::size_t byte = static_cast<std::size_t>(y) * mm::kBytesPerLine + static_cast<std::size_t>(x / 8);
    std::uint8_t v = 0;
    for (int p = 0; p < mm::kPlanes; ++p)
        if ((planes[static_cast<std::size_t>(p)][byte] >> (7 - x % 8)) & 1u) v = static_cast<std::uint8_t>(v | (1u << p));
    return v;
}

}  // namespace

// An ASSERT leaves the whole test, so the first map that fails one keeps the later maps from being
// looked at; EXPECT failures let the loop go on.
TEST(ShippedMaps, EachParsesWithinTheLimitsAndKeepsItsLegendAtSea) {
    for (const auto& s : kShipped) {
        SCOPED_TRACE(s.file);
        const auto bytes = readAll(kData + s.file);
        ASSERT_FALSE(bytes.empty()) << "missing";
        std::string why;
        const auto m = mm::parseMapFile(bytes, &why);
        ASSERT_TRUE(m.has_value()) << why;
        // Starts at 1 for the geometry record, which belongs to no plane's block.
        std::size_t records = 1;
        std::array<mm::Plane, mm::kPlanes> planes;
        for (std::size_t p = 0; p < mm::kPlanes; ++p) {
            const auto& b = m->blocks[p];
            EXPECT_EQ(b.u, 28000) << "plane " << p;
            // 27904 is 218 records of 128 bytes, and P counts the block's four header bytes as
            // well as its tokens.
            EXPECT_LE(b.p, 27904) << "plane " << p;
            EXPECT_EQ(b.bytes.size(), 28000u) << "plane " << p << " unpacks to exactly U bytes";
            planes[p] = b.bytes;
            // The size check above doesn't stop the test, so a short plane is filled with zeros
            // here to keep featureAt from reading past its end.
            planes[p].resize(mm::kPlaneBytes);
            records += b.records;
        }
        // Equality, not a lower limit, so stray bytes after the last record fail too.
        EXPECT_EQ(bytes.size(), records * mm::kRecord);
        EXPECT_EQ(m->geometry.bounds.top, s.bounds.top);
        EXPECT_EQ(m->geometry.bounds.bottom, s.bounds.bottom);
        EXPECT_EQ(m->geometry.bounds.left, s.bounds.left);
        EXPECT_EQ(m->geometry.bounds.right, s.bounds.right);

        // The overlay plane is clear; pixels are features 1-7 only, the
        // frame all round.
        EXPECT_EQ(planes[3], mm::Plane(mm::kPlaneBytes, 0));
        int land = 0, sea = 0;
        for (int y = 0; y < mm::kHeight; ++y) {
            for (int x = 0; x < mm::kWidth; ++x) {
                const std::uint8_t f = featureAt(planes, x, y);
                const bool edge = x == 0 || y == 0 || x == mm::kWidth - 1 || y == mm::kHeight - 1;
                if (edge) {
                    ASSERT_EQ(f, mm::kFrame) << x << "," << y;
                } else {
                    ASSERT_GE(f, 1) << x << "," << y;
                    ASSERT_LE(f, 6) << x << "," << y;
                }
                // Pixels under grid lines have features of their own and count as neither plain
                // land nor plain ocean.
                land += f == mm::kLand;
                sea += f == mm::kOcean;
            }
        }
        EXPECT_GT(land, 5000);
        EXPECT_GT(sea, 5000);

        // The TIME legend's 64x42 box is all sea and clear of the edges.
        const int lx = m->geometry.legendX, ly = m->geometry.legendY;
        EXPECT_GE(lx, mm::kMinLegendClearance);
        EXPECT_GE(ly, mm::kMinLegendClearance);
        // The box covers columns lx to lx + width - 1, so this leaves at least the minimum
        // clearance to its right, matching the check on the left.
        EXPECT_LE(lx + mm::kLegendWidth, mm::kWidth - mm::kMinLegendClearance);
        EXPECT_LE(ly + mm::kLegendHeight, mm::kHeight - mm::kMinLegendClearance);
        for (int y = ly; y < ly + mm::kLegendHeight; ++y)
            for (int x = lx; x < lx + mm::kLegendWidth; ++x)
                ASSERT_TRUE(mm::isSea(featureAt(planes, x, y))) << "legend box over land at " << x << "," << y;
    }
}

// Spot checks of the world map's geography at known places, so a map that
// is mirrored, shifted or lost a continent is caught.
TEST(ShippedMaps, WorldMapHasLandAndSeaWhereTheyBelong) {
    const auto m = mm::parseMapFile(readAll(kData + "Map1.ega"));
    ASSERT_TRUE(m.has_value());
    std::array<mm::Plane, mm::kPlanes> planes;
    for (std::size_t p = 0; p < mm::kPlanes; ++p) planes[p] = m->blocks[p].bytes;
    // Built from the bounds stored in the file, so picture and geometry record are tested
    // together.
    const mm::Projection pr(m->geometry.bounds);
    struct Place { const char* name; double lat, lon; bool land; };
    const Place places[] = {
        {"Sahara", 26.0, 5.0, true},          {"Brazil", -8.0, -52.0, true},
        {"Siberia", 62.0, 100.0, true},        {"Australia", -25.0, 134.0, true},
        {"Antarctica near the pole", -89.0, 50.0, true},
        {"Antarctica at the left edge", -88.0, -178.0, true},
        {"Chukotka east of 180", 66.0, -174.0, true},
        {"Chukotka west of 180", 67.5, 175.0, true},
        {"North Pacific", 30.0, -150.0, false}, {"South Atlantic", -30.0, -15.0, false},
        {"Indian Ocean", -20.0, 80.0, false},   {"Arctic Ocean", 87.0, 0.0, false},
    };
    for (const auto& p : places) {
        // Step off the grid lines by looking at the 3x3 block around the spot.
        const int cx = base::roundEven<int>(pr.x(p.lon));
        // Rows grow southwards from the top bound. The Sahara at 26 N, 5 E falls on row 64 * 350 /
        // 180 = 124.4, so 124, and column 185 * 640 / 360 = 328.9, so 329.
        const int cy = base::roundEven<int>(pr.y(p.lat));
        int landish = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Clamping keeps the block off the frame, which is neither land nor sea. A pixel
                // may then count twice: 89 S is row 348, and the row below it is clamped back to
                // 348.
                const int x = std::clamp(cx + dx, 1, mm::kWidth - 2), y = std::clamp(cy + dy, 1, mm::kHeight - 2);
                const std::uint8_t f = featureAt(planes, x, y);
                landish += (f == mm::kLand || f == mm::kLandGrid);
            }
        // A majority of the nine samples decides, so a sea place still passes with up to four land
        // pixels.
        EXPECT_EQ(landish >= 5, p.land) << p.name;
    }
}

TEST(ShippedCityList, HasTheZoneLineAndCrLfCityLines) {
    const auto bytes = readAll(kData + "solvarin.dat");
    // Also stops here for a missing file, before the index size - 2 could wrap round.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], '\r');
    EXPECT_EQ(bytes.back(), '\n');
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // The carriage return was stored with the line's text; it is required here and then
            // dropped. A line with nothing else passes as empty and is refused later, when its
            // numbers are read.
            ASSERT_TRUE(!cur.empty() && cur.back() == '\r') << "bare line feed after line " << lines.size() + 1;
            cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            ASSERT_TRUE(bytes[i] != '\r' || (i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                << "carriage return inside line " << lines.size() + 1;
            ASSERT_NE(bytes[i], 0x1A) << "Ctrl-Z would end the file early";
            cur.push_back(static_cast<char>(bytes[i]));
        }
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "5 EST");
    EXPECT_EQ(lines[1], "40.71 -74.01 New York") << "the observer comes first";
    // All lines but the zone line, so the observer counts as a city.
    const std::size_t cities = lines.size() - 1;
    EXPECT_GE(cities, 15u);
    EXPECT_LE(cities, 25u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::istringstream in(lines[i]);
        double lat = 1000, lon = 1000;
        in >> lat >> lon;
        ASSERT_FALSE(in.fail());
        EXPECT_GE(lat, -90); EXPECT_LE(lat, 90);
        EXPECT_GE(lon, -180); EXPECT_LE(lon, 180);
        std::string rest;
        // Extraction stops right after the longitude and getline skips no blanks, so rest keeps
        // the separator: " New York" has 9 characters, 8 of them the name.
        std::getline(in, rest);
        // Needed before rest[0] and rest[1] are read; it also refuses a line without a name.
        ASSERT_GE(rest.size(), 2u);
        EXPECT_EQ(rest[0], ' ') << "exactly one blank before the name";
        EXPECT_NE(rest[1], ' ') << "exactly one blank before the name";
        EXPECT_LE(rest.size() - 1, 20u) << "name longer than 20 characters";
    }
}
