// The map maker's plane packer and geometry record, checked by unpacking
// them again under the reader's rules.
#include "mapmaker/mapfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace mm = mapmaker;

namespace {

mm::Plane filledPlane(std::uint8_t v) { return mm::Plane(mm::kPlaneBytes, v); }

std::vector<std::uint8_t> asFile(const std::vector<std::uint8_t>& block) {
    return block;
}

std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

TEST(MapmakerPack, RoundTripsPlanesOfEveryKind) {
    std::mt19937 rng(12345);
    std::vector<std::pair<const char*, mm::Plane>> cases;
    cases.emplace_back("all clear", filledPlane(0x00));
    cases.emplace_back("all set", filledPlane(0xFF));
    {
        // Mostly bytes that cannot be run-coded, as in a dense picture.
        mm::Plane p(mm::kPlaneBytes, 0x5A);
        for (std::size_t i = 0; i < p.size(); i += 80) std::fill_n(p.begin() + static_cast<long>(i), 4, 0x00);
        cases.emplace_back("few runs", p);
    }
    {
        // Isolated 00h and FFh between other bytes (each costs a count
        // byte, paid for by the long run of the second half), and one at
        // each end.
        mm::Plane p(mm::kPlaneBytes, 0x00);
        std::fill_n(p.begin(), mm::kPlaneBytes / 2, 0x81);
        for (std::size_t i = 0; i < p.size() / 2; i += 7) p[i] = (i / 7) % 2 ? 0x00 : 0xFF;
        p.back() = 0x00;
        cases.emplace_back("isolated run bytes", p);
    }
    {
        // Runs of 254, 255, 256 and 511 bytes, so counts split at 255.
        mm::Plane p(mm::kPlaneBytes, 0x00);
        std::size_t at = 10;
        for (std::size_t len : {254u, 255u, 256u, 511u, 1u, 510u}) {
            for (std::size_t k = 0; k < len; ++k) p[at + k] = 0xFF;
            p[at + len] = 0x42;
            at += len + 300;
        }
        cases.emplace_back("runs around the count limit", p);
    }
    {
        // Random stretches of 00h, FFh and other bytes, 1 to 300 long.
        mm::Plane p;
        std::uniform_int_distribution<int> kind(0, 2), len(1, 300);
        while (p.size() < mm::kPlaneBytes) {
            const int k = kind(rng);
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len(rng)), mm::kPlaneBytes - p.size());
            for (std::size_t i = 0; i < n; ++i) {
                p.push_back(k == 0 ? 0x00 : k == 1 ? 0xFF : static_cast<std::uint8_t>(1 + rng() % 254));
            }
        }
        cases.emplace_back("random stretches", p);
    }
    for (const auto& [name, plane] : cases) {
        SCOPED_TRACE(name);
        const auto block = mm::packPlane(plane);
        ASSERT_EQ(block.size() % mm::kRecord, 0u);
        const std::uint16_t p = le16(block, 2);
        EXPECT_EQ(le16(block, 0), 28000);
        EXPECT_LE(p, mm::kMaxBlock);
        EXPECT_EQ(block.size(), (1 + (p - 1u) / 128u) * 128u) << "padded to whole records, no more";
        for (std::size_t i = p; i < block.size(); ++i) EXPECT_EQ(block[i], 0) << "padding at " << i;
        const auto un = mm::unpackBlock(asFile(block), 0);
        ASSERT_TRUE(un.has_value());
        EXPECT_EQ(un->bytes, plane);
    }
}

TEST(MapmakerPack, CodesRunsWithTheShortestTokens) {
    mm::Plane plane(mm::kPlaneBytes, 0x00);
    plane[0] = 0x7E;
    for (std::size_t i = 1; i <= 5; ++i) plane[i] = 0xFF;
    const auto block = mm::packPlane(plane);
    // 7E, FF 05, then 27,994 zero bytes as 109 runs of 255 and one of 199.
    const std::vector<std::uint8_t> head{0x7E, 0xFF, 0x05, 0x00, 0xFF};
    ASSERT_GE(block.size(), 9u);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 4, block.begin() + 9), head);
    EXPECT_EQ(le16(block, 2), 4 + 3 + 110 * 2);
    EXPECT_EQ(block[le16(block, 2) - 1], 27994 - 109 * 255);
}

TEST(MapmakerPack, RefusesAPlaneThatDoesNotFitTheReadersBuffer) {
    // Not a single run-coded byte: 28,004 bytes, 100 over the limit.
    EXPECT_THROW((void)mm::packPlane(filledPlane(0x5A)), std::runtime_error);
    // Alternating 00h and 5Ah: each 00h costs two bytes, 42,000 in all.
    mm::Plane plane(mm::kPlaneBytes);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = i % 2 ? 0x5A : 0x00;
    try {
        (void)mm::packPlane(plane, 2);
        FAIL() << "no error for an oversized block";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("plane 2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("27904"), std::string::npos) << e.what();
    }
}

// The decoder used to check files follows the reader's token rules; this
// hand-made block shows each rule on its own.
TEST(MapmakerPack, UnpacksHandMadeTokens) {
    std::vector<std::uint8_t> file(256, 0);
    const std::vector<std::uint8_t> tokens{0x00, 0x00, 0xFF, 0x05, 0x7E, 0x00, 0x03, 0x01};
    const std::uint16_t u = 9, p = static_cast<std::uint16_t>(4 + tokens.size());
    file[0] = u & 0xFF; file[1] = u >> 8; file[2] = p & 0xFF; file[3] = p >> 8;
    std::copy(tokens.begin(), tokens.end(), file.begin() + 4);
    const auto b = mm::unpackBlock(file, 0);
    ASSERT_TRUE(b.has_value());
    // 00 00 writes nothing; FF 05 five FFh; 7E one; 00 03 three zeros reach
    // U = 9 and decoding stops before the final 01.
    const std::vector<std::uint8_t> want{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x00, 0x00, 0x00};
    EXPECT_EQ(b->bytes, want);
    EXPECT_EQ(b->records, 1u);

    // Tokens that run out before U bytes are produced: refused.
    file[0] = 20;
    EXPECT_FALSE(mm::unpackBlock(file, 0).has_value());
    // P over the limit: refused.
    file[0] = 9; file[2] = 0x01; file[3] = 0x6D;  // 27905
    EXPECT_FALSE(mm::unpackBlock(file, 0).has_value());
}

TEST(MapmakerGeometry, WritesShortNumberTextsThatReadBack) {
    mm::GeometryFields g{{90, -90, -180, 180}, 56, 215};
    const auto rec = mm::geometryRecord(g);
    auto text = [&rec](std::size_t f) {
        return std::string(reinterpret_cast<const char*>(&rec[f * 8 + 1]), rec[f * 8]);
    };
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "90");
    EXPECT_EQ(text(2), "-90");
    EXPECT_EQ(text(3), "-180");
    EXPECT_EQ(text(4), "180");
    EXPECT_EQ(text(5), "56");
    EXPECT_EQ(text(6), "215");
    EXPECT_EQ(text(7), "0");
    EXPECT_EQ(text(8), "0");
    for (std::size_t f = 9; f < 16; ++f) EXPECT_EQ(rec[f * 8], 0) << "field " << f;

    struct Case { double v; const char* text; };
    for (const Case c : {Case{72.5, "72.5"}, Case{-0.0, "0"}, Case{-33.125, "-33.125"}, Case{1e-3, "0.001"}}) {
        EXPECT_EQ(mm::numberText(c.v), c.text);
    }
    EXPECT_THROW(mm::numberText(-12.34567), std::runtime_error);  // 9 characters
    EXPECT_THROW(mm::numberText(std::nan("")), std::runtime_error);
}

TEST(MapmakerGeometry, FieldReaderMatchesTheProgramsRules) {
    auto field = [](const std::string& s) {
        std::array<std::uint8_t, 8> f{};
        f[0] = static_cast<std::uint8_t>(s.size());
        std::copy(s.begin(), s.end(), f.begin() + 1);
        return f;
    };
    const struct {
        const char* text;
        double value;
    } reals[] = {
        {" -180.0", -180.0}, {"90 ", 0.0}, {"", 0.0},     {"1.5e1", 15.0}, {"1.", 0.0},
        {".5", 0.0},         {"inf", 0.0}, {"nan", 0.0}, {"0x10", 0.0},  {"+72.5", 72.5},
    };
    for (const auto& c : reals) EXPECT_EQ(mm::fieldReal(field(c.text).data()), c.value) << c.text;
    // Out of range: infinite, as the program reads it, so the map is refused
    // by the same scale check.
    EXPECT_TRUE(std::isinf(mm::fieldReal(field("1e999").data())));
    EXPECT_EQ(mm::fieldInteger(field("+42").data()), 42);
    EXPECT_EQ(mm::fieldInteger(field("4.2").data()), 0);
    EXPECT_EQ(mm::fieldInteger(field("65537").data()), 1);  // low 16 bits
}

TEST(MapmakerFile, WholeFileParsesBack) {
    std::array<mm::Plane, mm::kPlanes> planes;
    for (std::size_t p = 0; p < planes.size(); ++p) {
        planes[p] = mm::Plane(mm::kPlaneBytes, 0);
        for (std::size_t i = p; i < mm::kPlaneBytes; i += 97 + p) planes[p][i] = static_cast<std::uint8_t>(0x10 + p);
    }
    const mm::GeometryFields g{{72, 34, -30, 50}, 48, 125};
    const auto file = mm::mapFile(planes, g);
    std::string why;
    const auto m = mm::parseMapFile(file, &why);
    ASSERT_TRUE(m.has_value()) << why;
    for (std::size_t p = 0; p < planes.size(); ++p) EXPECT_EQ(m->blocks[p].bytes, planes[p]) << "plane " << p;
    EXPECT_EQ(m->geometry.bounds.top, 72);
    EXPECT_EQ(m->geometry.bounds.bottom, 34);
    EXPECT_EQ(m->geometry.bounds.left, -30);
    EXPECT_EQ(m->geometry.bounds.right, 50);
    EXPECT_EQ(m->geometry.legendX, 48);
    EXPECT_EQ(m->geometry.legendY, 125);
    std::size_t records = 1;
    for (const auto& b : m->blocks) records += b.records;
    EXPECT_EQ(file.size(), records * mm::kRecord) << "nothing after the geometry record";
}
