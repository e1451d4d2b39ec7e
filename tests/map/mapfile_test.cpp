// Map image files: the token rules on a hand-made file, the block and
// record layout, the geometry fields, malformed files refused with the
// right fault, and loadMap putting the image on both pages.
#include <filesystem>
#include <fstream>
#include <random>

#include "map/map_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A whole file: the four blocks and a geometry record.
Bytes mapFile(const std::array<Bytes, 4>& blocks, const Bytes& geometry = worldGeometryRecord()) {
    Bytes f;
    for (const Bytes& b : blocks) append(f, b);
    append(f, geometry);
    return f;
}

Bytes emptyBlock() { return planeBlock(0, {}); }

map::MapParseResult unpackOne(const Bytes& block, Bytes& plane, std::size_t& offset) {
    offset = 0;
    return map::unpackPlaneBlock(block, offset, plane);
}

// ---------------------------------------------------------------- tokens

TEST(MapTokens, EachTokenRuleOnAHandMadeBlock) {
    // 7Eh: itself; 00h 00h: nothing; FFh 05h: five FFh; FFh 00h: nothing;
    // 00h 03h: three 00h; 41h: itself.  U = 10 stops after the 41h, so the
    // 99h after it is never decoded.
    const Bytes block = planeBlock(10, {0x7E, 0x00, 0x00, 0xFF, 0x05, 0xFF, 0x00, 0x00, 0x03, 0x41, 0x99});
    Bytes plane;
    std::size_t offset = 0;
    ASSERT_TRUE(unpackOne(block, plane, offset).ok());
    EXPECT_EQ(plane, (Bytes{0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x41}));
    EXPECT_EQ(offset, 128u);
}

TEST(MapTokens, ARunPastUIsWrittenWholeAndDecodingStops) {
    const Bytes block = planeBlock(3, {0x12, 0xFF, 0x05, 0x7E});
    Bytes plane;
    std::size_t offset = 0;
    ASSERT_TRUE(unpackOne(block, plane, offset).ok());
    EXPECT_EQ(plane, (Bytes{0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(MapTokens, TheFirstTokenIsDecodedEvenWhenUIsZero) {
    Bytes plane;
    std::size_t offset = 0;
    ASSERT_TRUE(unpackOne(planeBlock(0, {0x7E, 0x7F}), plane, offset).ok());
    EXPECT_EQ(plane, Bytes{0x7E});
    // A block with no tokens at all unpacks to nothing.
    ASSERT_TRUE(unpackOne(planeBlock(0, {}), plane, offset).ok());
    EXPECT_TRUE(plane.empty());
}

TEST(MapTokens, AFullPlaneOfRunsEndsExactlyAtThePlaneEnd) {
    Bytes tokens = runTokens(0xFF, 28000);
    const Bytes block = planeBlock(28000, tokens);
    Bytes plane;
    std::size_t offset = 0;
    ASSERT_TRUE(unpackOne(block, plane, offset).ok());
    EXPECT_EQ(plane, Bytes(28000, 0xFF));
}

TEST(MapBlocks, BlockLengthSetsTheRecordsItFills) {
    const struct { std::size_t tokenBytes; std::size_t records; } cases[] = {
        {124, 1},  // P = 128
        {125, 2},  // P = 129
        {252, 2},  // P = 256
        {253, 3},  // P = 257
    };
    for (const auto& c : cases) {
        const Bytes tokens(c.tokenBytes, 0x11);
        Bytes file = planeBlock(std::uint16_t(c.tokenBytes), tokens);
        ASSERT_EQ(file.size(), c.records * 128);
        // The next block starts right after: a marker plane 1 of 0x22.
        append(file, planeBlock(1, {0x22}));
        append(file, planeBlock(1, {0x33}));
        append(file, planeBlock(1, {0x44}));
        append(file, worldGeometryRecord());
        map::MapImage image;
        ASSERT_TRUE(map::parseMapImage(file, image).ok()) << c.tokenBytes;
        EXPECT_EQ(image.planes[0], tokens);
        EXPECT_EQ(image.planes[1], Bytes{0x22});
        EXPECT_EQ(image.planes[2], Bytes{0x33});
        EXPECT_EQ(image.planes[3], Bytes{0x44});
        EXPECT_EQ(image.geometry.topLatitude, 90.0);
    }
}

// ---------------------------------------------------------------- geometry

TEST(MapGeometryFields, NumbersAreReadWholeOrAsZero) {
    const struct { const char* text; double value; } reals[] = {
        {"-180.0", -180.0}, {" -180.0", -180.0}, {"90", 90.0},   {"90 ", 0.0},   {"", 0.0},
        {"+45.5", 45.5},    {"1.5e1", 15.0},     {"2E-1", 0.2},  {"abc", 0.0},   {"1.", 0.0},
        {"-", 0.0},         {"1e", 0.0},         {"12,5", 0.0},  {"   ", 0.0},    {"0.125", 0.125},
    };
    for (const auto& c : reals) EXPECT_EQ(map::geometryReal(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(map::geometryReal("1e999")));

    const struct { const char* text; int value; } integers[] = {
        {"24", 24},   {"  300", 300}, {"-8", -8},        {"+7", 7},  {"", 0},       {"12 ", 0},
        {"1.5", 0},   {"x", 0},       {"70000", 4464},   {"65535", -1}, {"-32768", -32768},
        {"9999999", -27009},           {"-", 0},
    };
    for (const auto& c : integers) EXPECT_EQ(map::geometryInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(MapGeometryFields, TheRecordFillsTheGeometry) {
    Bytes rec = geometryRecord({"junk", "72", "34.5", " -25", "45", "100", "-5", "7", "8", "x", "y"});
    rec[8 * 9] = 200;  // fields 9-15 are not read: a wild length there is no fault
    map::GeometryRecord g;
    ASSERT_TRUE(map::readGeometryRecord(rec, 0, g).ok());
    EXPECT_EQ(g.topLatitude, 72.0);
    EXPECT_EQ(g.bottomLatitude, 34.5);
    EXPECT_EQ(g.leftLongitude, -25.0);
    EXPECT_EQ(g.rightLongitude, 45.0);
    EXPECT_EQ(g.legendX, 100);
    EXPECT_EQ(g.legendY, -5);
    EXPECT_EQ(g.spareValue1, 7);
    EXPECT_EQ(g.spareValue2, 8);

    map::MapGeometry m;
    ASSERT_EQ(map::geometryFromRecord(g, m), map::MapFault::none);
    EXPECT_EQ(m.xScale, 640.0 / 70.0);
    EXPECT_EQ(m.yScale, 350.0 / 37.5);
    EXPECT_EQ(m.legendX, 100);
    EXPECT_EQ(m.xOrigin, 0);
}

TEST(MapGeometryFields, BoundsThatGiveNoScaleAreFaults) {
    const struct { double top, bottom, left, right; map::MapFault fault; } cases[] = {
        {90, -90, 10, 10, map::MapFault::equalLongitudes},
        {0, 0, 0, 0, map::MapFault::equalLongitudes},  // two empty fields both read as 0
        {45, 45, -180, 180, map::MapFault::equalLatitudes},
        {HUGE_VAL, -90, -180, 180, map::MapFault::geometryNotFinite},
        {90, -90, std::nan(""), 180, map::MapFault::geometryNotFinite},
        {90, -90, -1.7e308, 1.7e308, map::MapFault::geometryNotFinite},  // the width overflows
        {90, -90, 0, 1e-310, map::MapFault::geometryNotFinite},          // the scale overflows
        {90, -90, 180, -180, map::MapFault::none},                       // mirrored, but a scale
    };
    for (const auto& c : cases) {
        map::GeometryRecord g;
        g.topLatitude = c.top;
        g.bottomLatitude = c.bottom;
        g.leftLongitude = c.left;
        g.rightLongitude = c.right;
        map::MapGeometry m;
        m.legendX = 77;
        EXPECT_EQ(map::geometryFromRecord(g, m), c.fault) << c.top << ' ' << c.left;
        if (c.fault != map::MapFault::none) {
            EXPECT_EQ(m.legendX, 77);  // left as it was
        }
    }
}

// ---------------------------------------------------------------- malformed files

struct Malformed {
    const char* what;
    Bytes file;
    map::MapFault fault;
    int plane;
};

Bytes withBlock0(const Bytes& block0) { return mapFile({block0, emptyBlock(), emptyBlock(), emptyBlock()}); }

std::vector<Malformed> malformedFiles() {
    std::vector<Malformed> m;
    // P over 27,904, with every byte it names present in the file.
    m.push_back({"P = 27905", withBlock0(planeBlock(10, Bytes(27901, 0x11), 0x05)), map::MapFault::blockTooLong, 0});
    m.push_back({"P = 65535", withBlock0(planeBlock(10, {0x11}, 0x05, 65535)), map::MapFault::blockTooLong, 0});
    m.push_back({"P = 3", withBlock0(planeBlock(0, {}, 0x05, 3)), map::MapFault::blockTooShort, 0});
    m.push_back({"P = 0", withBlock0(planeBlock(0, {}, 0x05, 0)), map::MapFault::blockTooShort, 0});
    m.push_back({"U = 28001", withBlock0(planeBlock(28001, runTokens(0, 28001))), map::MapFault::planeTooLarge, 0});
    m.push_back({"U = 65535", withBlock0(planeBlock(65535, {0x11})), map::MapFault::planeTooLarge, 0});
    // Tokens that run out: the padding after the block (05h) must not be
    // taken as data.
    m.push_back({"tokens end before U", withBlock0(planeBlock(10, {0x7E, 0x7E})), map::MapFault::tokensRunOut, 0});
    m.push_back({"no tokens, U = 1", withBlock0(planeBlock(1, {})), map::MapFault::tokensRunOut, 0});
    m.push_back({"run byte without its count", withBlock0(planeBlock(10, {0x7E, 0xFF})), map::MapFault::tokensRunOut, 0});
    m.push_back({"in plane 3", mapFile({emptyBlock(), emptyBlock(), emptyBlock(), planeBlock(5, {0x00})}),
                 map::MapFault::tokensRunOut, 3});
    {
        Bytes t = runTokens(0xFF, 27795);  // 109 runs of 255
        t.push_back(0xFF);
        t.push_back(0xFF);                 // to 28,050
        m.push_back({"run past the plane end", withBlock0(planeBlock(28000, t)), map::MapFault::runPastPlane, 0});
        Bytes single = runTokens(0x00, 28000);
        single.push_back(0x42);
        m.push_back({"U = 28000 met exactly, no byte after", withBlock0(planeBlock(28000, single)), map::MapFault::none, -1});
    }
    {
        Bytes t = runTokens(0x00, 27999);
        t.push_back(0x00);
        t.push_back(0x02);  // 27,999 + 2
        m.push_back({"last run one byte past", withBlock0(planeBlock(28000, t)), map::MapFault::runPastPlane, 0});
    }
    {
        Bytes rec = worldGeometryRecord();
        rec[8 * 3] = 8;
        m.push_back({"field 3 length 8", mapFile({emptyBlock(), emptyBlock(), emptyBlock(), emptyBlock()}, rec),
                     map::MapFault::fieldTooLong, -1});
        rec = worldGeometryRecord();
        rec[8 * 8] = 255;
        m.push_back({"field 8 length 255", mapFile({emptyBlock(), emptyBlock(), emptyBlock(), emptyBlock()}, rec),
                     map::MapFault::fieldTooLong, -1});
    }
    // Files that end early.
    const Bytes good = mapFile({emptyBlock(), emptyBlock(), emptyBlock(), emptyBlock()});
    m.push_back({"empty file", {}, map::MapFault::fileEndsEarly, 0});
    m.push_back({"first record cut", Bytes(good.begin(), good.begin() + 100), map::MapFault::fileEndsEarly, 0});
    m.push_back({"three blocks only", Bytes(good.begin(), good.begin() + 3 * 128), map::MapFault::fileEndsEarly, 3});
    m.push_back({"no geometry record", Bytes(good.begin(), good.begin() + 4 * 128), map::MapFault::fileEndsEarly, -1});
    m.push_back({"geometry record cut", Bytes(good.begin(), good.end() - 1), map::MapFault::fileEndsEarly, -1});
    {
        Bytes block = planeBlock(300, Bytes(296, 0x11));  // P = 300: three records
        block.resize(2 * 128);
        m.push_back({"block's last record missing", block, map::MapFault::fileEndsEarly, 0});
    }
    return m;
}

TEST(MalformedMapFiles, EachIsRefusedWithItsFault) {
    for (const Malformed& c : malformedFiles()) {
        map::MapImage image;
        const map::MapParseResult r = map::parseMapImage(c.file, image);
        EXPECT_EQ(r.fault, c.fault) << c.what << ": " << map::describeMapFault(r);
        if (c.fault == map::MapFault::none) continue;
        EXPECT_EQ(r.plane, c.plane) << c.what;
        EXPECT_EQ(image.planesUnpacked, c.plane < 0 ? 4 : c.plane) << c.what;
        for (const Bytes& p : image.planes) EXPECT_LE(p.size(), map::mapPlaneBytes) << c.what;
        EXPECT_FALSE(map::describeMapFault(r).empty());
    }
}

TEST(MalformedMapFiles, ReportsNameThePlaneAndTheFault) {
    map::MapParseResult r{map::MapFault::planeTooLarge, 2, 384, 30000};
    EXPECT_EQ(map::describeMapFault(r), "plane 2 block at byte 384: unpacked length over 28,000 bytes (30000)");
    r = {map::MapFault::fieldTooLong, -1, 512, 3};
    EXPECT_EQ(map::describeMapFault(r), "geometry record at byte 512: a field length over 7 (field 3)");
}

// Random damage to a real file: whatever the bytes, parsing ends with a
// result, planes never exceed 28,000 bytes and nothing outside the file is
// read (AddressSanitizer watches the exactly sized buffer).
TEST(MalformedMapFiles, RandomDamageNeverEscapesTheBuffers) {
    Bytes base;
    {
        Bytes t0 = runTokens(0x00, 14000);
        for (int i = 0; i < 200; ++i) t0.push_back(std::uint8_t(0x10 + i % 200));
        append(t0, runTokens(0xFF, 13800));
        append(base, planeBlock(28000, t0));
        append(base, planeBlock(28000, runTokens(0xFF, 28000)));
        append(base, planeBlock(28000, runTokens(0x00, 28000)));
        append(base, planeBlock(5, {1, 2, 3, 4, 5}));
        append(base, worldGeometryRecord());
    }
    map::MapImage image;
    ASSERT_TRUE(map::parseMapImage(base, image).ok());
    std::mt19937 rng(12345);
    int faults = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        Bytes f = base;
        const int edits = 1 + int(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % f.size();
            switch (rng() % 4) {
                case 0: f[at] = std::uint8_t(rng()); break;
                case 1: f[at & ~std::size_t(127)] = std::uint8_t(rng()); break;        // U low byte
                case 2: f[(at & ~std::size_t(127)) + 3] = std::uint8_t(rng()); break;  // P high byte
                case 3: f.resize(at); break;
            }
            if (f.empty()) break;
        }
        const Bytes exact(f.begin(), f.end());  // exactly sized heap block
        const map::MapParseResult r = map::parseMapImage(exact, image);
        if (!r.ok()) ++faults;
        for (const Bytes& p : image.planes) ASSERT_LE(p.size(), map::mapPlaneBytes);
    }
    EXPECT_GT(faults, 100);
}

// ---------------------------------------------------------------- loadMap

struct LoadMap : MapTest {
    fs::path dir;
    fs::path oldDir;
    void SetUp() override {
        MapTest::SetUp();
        oldDir = fs::current_path();
        dir = freshDirectory("map");
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
    }
};

// A picture with a different pattern in each plane.
std::array<Bytes, 4> patternPlanes() {
    std::array<Bytes, 4> planes;
    for (int p = 0; p < 4; ++p) {
        planes[std::size_t(p)].resize(28000);
        for (std::size_t i = 0; i < 28000; ++i)
            planes[std::size_t(p)][i] = std::uint8_t((i * (2 * p + 3) + std::size_t(p)) % 253 + 1);
        // Some runs too.
        std::fill_n(planes[std::size_t(p)].begin() + 1000 * (p + 1), 700, std::uint8_t(0xFF));
        std::fill_n(planes[std::size_t(p)].begin() + 9000 + 500 * p, 900, std::uint8_t(0x00));
    }
    return planes;
}

// Packs a plane the simple way: runs for 00h and FFh, other bytes singly.
Bytes pack(const Bytes& plane) {
    Bytes t;
    for (std::size_t i = 0; i < plane.size();) {
        const std::uint8_t b = plane[i];
        if (b != 0 && b != 0xFF) {
            t.push_back(b);
            ++i;
            continue;
        }
        std::size_t n = 1;
        while (i + n < plane.size() && plane[i + n] == b && n < 255) ++n;
        t.push_back(b);
        t.push_back(std::uint8_t(n));
        i += n;
    }
    return planeBlock(std::uint16_t(plane.size()), t);
}

Bytes patternFile(const Bytes& geometry) {
    const auto planes = patternPlanes();
    Bytes f;
    for (const Bytes& p : planes) append(f, pack(p));
    append(f, geometry);
    return f;
}

TEST_F(LoadMap, TheImageLandsOnBothPagesWithItsGeometry) {
    write("Map3.ega", patternFile(geometryRecord({"", "72", "34", "-25", "45", "100", "20", "1", "2"})));
    std::int16_t number = 3;
    ASSERT_EQ(map::loadMap(number).result, map::MapLoadResult::imageLoaded);
    EXPECT_EQ(number, 3);
    const auto planes = patternPlanes();
    const ega::FrameBuffer& fb = ega::frameBuffer();
    for (int p = 0; p < 4; ++p) {
        for (std::size_t page : {0u, 32768u}) {
            ASSERT_TRUE(std::equal(planes[std::size_t(p)].begin(), planes[std::size_t(p)].end(),
                                   fb[std::size_t(p)].begin() + long(page)))
                << "plane " << p << " at " << page;
        }
    }
    const map::MapGeometry& g = map::mapGeometry();
    EXPECT_EQ(g.topLatitude, 72.0);
    EXPECT_EQ(g.bottomLatitude, 34.0);
    EXPECT_EQ(g.leftLongitude, -25.0);
    EXPECT_EQ(g.rightLongitude, 45.0);
    EXPECT_EQ(g.xScale, 640.0 / 70.0);
    EXPECT_EQ(g.yScale, 350.0 / 38.0);
    EXPECT_EQ(g.legendX, 100);
    EXPECT_EQ(g.legendY, 20);
    EXPECT_EQ(g.spareValue1, 1);
    EXPECT_EQ(g.spareValue2, 2);
    // As displayControl(1) leaves it.
    EXPECT_EQ(ega::drawState().drawPage, 0);
    EXPECT_EQ(platform::video().shownPage, 0);
    EXPECT_EQ(ega::drawState().planeMask, 8);
    EXPECT_EQ(ega::adapterRegisters().writeMode, 0);
    EXPECT_EQ(ega::adapterRegisters().mapMask, 8);
    EXPECT_EQ(platform::video().palette, ega::featurePalette());
}

TEST_F(LoadMap, MapZeroFillsBothPagesWithOceanAndKeepsTheGeometry) {
    map::mapGeometry().topLatitude = 55.0;
    std::fill(ega::frameBuffer()[2].begin(), ega::frameBuffer()[2].end(), 0xA5);
    std::int16_t number = 0;
    ASSERT_EQ(map::loadMap(number).result, map::MapLoadResult::noMap);
    for (int p = 0; p < 4; ++p) {
        for (std::size_t page : {0u, 32768u}) {
            const auto first = ega::frameBuffer()[std::size_t(p)].begin() + long(page);
            EXPECT_TRUE(std::all_of(first, first + 28000, [p](std::uint8_t b) { return b == (p == 0 ? 0xFF : 0); }))
                << "plane " << p << " at " << page;
        }
    }
    EXPECT_EQ(map::mapGeometry().topLatitude, 55.0);
}

TEST_F(LoadMap, AMissingFileIsFatalOnlyAtTheFirstLoad) {
    std::int16_t number = 4;
    EXPECT_EQ(map::loadMap(number).result, map::MapLoadResult::missingAtFirstLoad);
    EXPECT_EQ(number, 4);
    // Still the first load: the caller ends the program, nothing was drawn.
    EXPECT_EQ(map::loadMap(number).result, map::MapLoadResult::missingAtFirstLoad);

    std::int16_t none = 0;
    ASSERT_EQ(map::loadMap(none).result, map::MapLoadResult::noMap);
    // Later: quietly no map.
    map::mapGeometry().leftLongitude = -33.0;
    EXPECT_EQ(map::loadMap(number).result, map::MapLoadResult::noMap);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(map::mapGeometry().leftLongitude, -33.0);
    EXPECT_EQ(ega::frameBuffer()[0][32768 + 27999], 0xFF);
}

TEST_F(LoadMap, TheNameIsMatchedWithoutRegardToCase) {
    EXPECT_EQ(map::mapFileName(12), "Map12.ega");
    write("MAP12.EGA", patternFile(worldGeometryRecord()));
    std::int16_t number = 12;
    EXPECT_EQ(map::loadMap(number).result, map::MapLoadResult::imageLoaded);
    EXPECT_EQ(map::mapGeometry().legendX, 24);
}

TEST_F(LoadMap, TheShippedWorldMapLoads) {
    const fs::path shipped = SOLVARIN_SOURCE_DIR "/data/Map1.ega";
    if (!fs::exists(shipped)) GTEST_SKIP() << "no data/Map1.ega";
    fs::copy_file(shipped, dir / "Map1.ega");
    std::int16_t number = 1;
    ASSERT_EQ(map::loadMap(number).result, map::MapLoadResult::imageLoaded);
    EXPECT_EQ(map::mapGeometry().leftLongitude, -180.0);
    EXPECT_EQ(map::mapGeometry().rightLongitude, 180.0);
    EXPECT_EQ(map::mapGeometry().topLatitude, 90.0);
    EXPECT_EQ(map::mapGeometry().bottomLatitude, -90.0);
    // Pixel values 0-7 only in planes 0-2: the image leaves plane 3 to the shading.
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(std::equal(ega::frameBuffer()[std::size_t(p)].begin(), ega::frameBuffer()[std::size_t(p)].begin() + 28000,
                               ega::frameBuffer()[std::size_t(p)].begin() + 32768));
}

// A file that opens but is malformed is a failure the caller ends the
// program with, its report naming the file and the fault; the geometry
// stays as it was.
TEST_F(LoadMap, AMalformedFileFailsNamingFileAndFault) {
    struct Case {
        const char* name;
        Bytes file;
        const char* report;
    };
    Bytes cut = emptyBlock();
    cut.resize(200, 0);
    const Case cases[] = {
        {"Map7.ega", withBlock0(planeBlock(28001, {0x11})), "Map7.ega: plane 0 block at byte 0: unpacked length over 28,000 bytes"},
        {"Map8.ega", mapFile({emptyBlock(), emptyBlock(), emptyBlock(), emptyBlock()}, geometryRecord({"", "90", "-90", "", ""})),
         "Map8.ega: geometry record: the left and right longitudes are equal"},
        {"Map9.ega", cut, "Map9.ega: plane 1 block at byte 128: the file ends early"},
    };
    for (const Case& c : cases) {
        write(c.name, c.file);
        map::mapGeometry().leftLongitude = -33.0;
        std::int16_t number = static_cast<std::int16_t>(c.name[3] - '0');
        const map::MapLoad load = map::loadMap(number);
        EXPECT_EQ(load.result, map::MapLoadResult::failed) << c.name;
        EXPECT_EQ(load.failure.rfind(c.report, 0), 0u) << load.failure;
        EXPECT_EQ(number, c.name[3] - '0');
        EXPECT_EQ(map::mapGeometry().leftLongitude, -33.0) << c.name;
    }
}

// A file that opens but cannot be read (one too large) fails the same way,
// before anything is drawn.
TEST_F(LoadMap, AFileTooLargeToReadFails) {
    write("Map6.ega", {});
    fs::resize_file(dir / "Map6.ega", (std::uintmax_t{16} << 20) + 1);
    const ega::FrameBuffer before = ega::frameBuffer();
    std::int16_t number = 6;
    const map::MapLoad load = map::loadMap(number);
    EXPECT_EQ(load.result, map::MapLoadResult::failed);
    EXPECT_NE(load.failure.find("Map6.ega: "), std::string::npos) << load.failure;
    EXPECT_EQ(ega::frameBuffer(), before);
}

}  // namespace
