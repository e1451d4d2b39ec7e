// The moon symbol's phase steps, and how it is drawn on the overlay plane.
#include "map/moonmark.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/map_fixture.h"
#include "map/marks.h"

namespace {

using namespace map;

// A symbol as rows of '#' and '.' (readable in a failure message).
std::vector<std::string> picture(const MoonSymbol& s) {
    std::vector<std::string> rows;
    for (std::uint16_t bits : s) {
        std::string row;
        // Column i of a row is bit moonSymbolWidth - 1 - i, so the highest used bit is the
        // leftmost pixel: in a 15-wide symbol column 0 tests bit 14 and column 14 tests bit 0.
        for (int i = 0; i < moonSymbolWidth; ++i) row += (bits & (1u << (moonSymbolWidth - 1 - i))) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

int litCount(const MoonSymbol& s) {
    int n = 0;
    for (std::uint16_t bits : s) n += __builtin_popcount(bits);
    return n;
}

TEST(MoonSymbol, ThePrincipalPhases) {
    const std::vector<std::string> newMoon = {
        "....#######....",
        "..##.......##..",
        ".#...........#.",
        ".#...........#.",
        "#.............#",
        "#.............#",
        "#.............#",
        ".#...........#.",
        ".#...........#.",
        "..##.......##..",
        "....#######....",
    };
    const std::vector<std::string> firstQuarter = {
        "....#######....",
        "..##....#####..",
        ".#......######.",
        ".#......######.",
        "#.......#######",
        "#.......#######",
        "#.......#######",
        ".#......######.",
        ".#......######.",
        "..##....#####..",
        "....#######....",
    };
    const std::vector<std::string> fullMoon = {
        "....#######....",
        "..###########..",
        ".#############.",
        ".#############.",
        "###############",
        "###############",
        "###############",
        ".#############.",
        ".#############.",
        "..###########..",
        "....#######....",
    };
    const std::vector<std::string> lastQuarter = {
        "....#######....",
        "..#####....##..",
        ".######......#.",
        ".######......#.",
        "#######.......#",
        "#######.......#",
        "#######.......#",
        ".######......#.",
        ".######......#.",
        "..#####....##..",
        "....#######....",
    };
    EXPECT_EQ(picture(moonSymbol(0)), newMoon);
    EXPECT_EQ(picture(moonSymbol(2)), firstQuarter);
    EXPECT_EQ(picture(moonSymbol(4)), fullMoon);
    EXPECT_EQ(picture(moonSymbol(6)), lastQuarter);
    // Steps are taken modulo 8.
    EXPECT_EQ(moonSymbol(8), moonSymbol(0));
    // In C++ -2 % 8 is -2, so a plain remainder would not do for negative steps; -2 has to come
    // out as 6.
    EXPECT_EQ(moonSymbol(-2), moonSymbol(6));
}

TEST(MoonSymbol, EightDistinctStepsWaxingOnTheRightWaningOnTheLeft) {
    const auto mirrored = [](const MoonSymbol& s) {
        MoonSymbol m{};
        for (std::size_t r = 0; r < s.size(); ++r)
            for (int i = 0; i < moonSymbolWidth; ++i)
                if (s[r] & (1u << i)) m[r] = static_cast<std::uint16_t>(m[r] | (1u << (moonSymbolWidth - 1 - i)));
        return m;
    };
    // At a = 0 the mirror check below compares step 8, which wraps to 0, with the mirrored new
    // moon, and at a = 4 the full moon with itself, so both must be symmetrical.
    for (int a = 0; a < moonSymbolSteps; ++a) {
        for (int b = a + 1; b < moonSymbolSteps; ++b) EXPECT_NE(moonSymbol(a), moonSymbol(b)) << a << " " << b;
        // A waning step is the waxing one of the same lit part, mirrored.
        EXPECT_EQ(moonSymbol(moonSymbolSteps - a), mirrored(moonSymbol(a))) << a;
    }
    // The lit part grows from new to full moon.
    for (int s = 1; s <= moonSymbolSteps / 2; ++s) EXPECT_GT(litCount(moonSymbol(s)), litCount(moonSymbol(s - 1))) << s;
    // The crescents' and quarters' lit part beyond the outline lies right
    // of the centre column (east) while waxing, left of it while waning.
    const MoonSymbol outline = moonSymbol(0);
    // Stops at the quarters, steps 2 and 6, since beyond them the lit part may cross the centre,
    // as at full moon, where both halves are filled.
    for (int s = 1; s <= moonSymbolSteps / 4; ++s)
        for (std::size_t r = 0; r < outline.size(); ++r) {
            // 0x7F00 covers bits 14 to 8, the columns left of the centre, and 0x007F bits 6 to 0,
            // those right of it. Bit 7, the centre column, is in neither mask and so is not tested
            // here.
            EXPECT_EQ(moonSymbol(s)[r] & ~outline[r] & 0x7F00, 0) << s << " " << r;
            EXPECT_EQ(moonSymbol(moonSymbolSteps - s)[r] & ~outline[r] & 0x007F, 0) << s << " " << r;
        }
}

struct MoonMarker : MapTest {
    void SetUp() override {
        MapTest::SetUp();
        shadedMapSetUp();
        ega::drawState().colour = 3;
    }
    // Tells whether plane 3 of page 0 changed at one pixel since the copy was taken. The leftmost
    // pixel of a byte is bit 7, so px = 300 (300 % 8 = 4) reads bit 3. Both coordinates must be on
    // the screen, as nothing here checks them.
    static bool flipped(const ega::FrameBuffer& before, int px, int py) {
        const std::size_t o = byteOffset(px, py, 0);
        return ((ega::frameBuffer()[3][o] ^ before[3][o]) >> (7 - px % 8)) & 1;
    }
};

TEST_F(MoonMarker, InvertsTheOverlayAtTheSymbolsPixelsOnce) {
    const int x = 300, y = 250;
    for (int step = 0; step < moonSymbolSteps; ++step) {
        const ega::FrameBuffer before = ega::frameBuffer();
        drawMoonMarker(x, y, step);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[std::size_t(p)], before[std::size_t(p)]);
        const MoonSymbol s = moonSymbol(step);
        for (int py = y - 8; py <= y + 8; ++py)
            for (int px = x - 10; px <= x + 10; ++px) {
                // The symbol is centred on (x, y): its top left pixel is at x - 7, y - 5, which
                // gives r = 0 and i = 0.
                const int r = py - y + 5, i = px - x + 7;
                const bool inSymbol = r >= 0 && r < moonSymbolHeight && i >= 0 && i < moonSymbolWidth &&
                                      (s[std::size_t(r)] & (1u << (moonSymbolWidth - 1 - i)));
                EXPECT_EQ(flipped(before, px, py), inSymbol) << step << ": " << px - x << ", " << py - y;
            }
        EXPECT_EQ(ega::drawState().writeFunction, ega::FN_XOR);
        EXPECT_EQ(ega::drawState().backgroundColour, 255);
        EXPECT_EQ(ega::drawState().colour, 15);
        // Drawn again in the same place it is gone.
        drawMoonMarker(x, y, step);
        EXPECT_EQ(ega::frameBuffer(), before) << step;
    }
}

TEST_F(MoonMarker, NearAnEdgeOnlyTheOnScreenPartIsDrawn) {
    // Full moon is used as its widest rows reach both ends of the box: at x = -7 only its last
    // column falls on column 0, and at x = 646 only its first on 639, yet something must still be
    // drawn.
    for (auto [x, y] : {std::pair{0, 0}, {3, 175}, {639, 349}, {320, 347}, {636, 2}, {-7, 100}, {646, 100}}) {
        const ega::FrameBuffer before = ega::frameBuffer();
        drawMoonMarker(std::int16_t(x), std::int16_t(y), 4);
        EXPECT_NE(ega::frameBuffer()[3], before[3]) << x << ", " << y;
        for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[std::size_t(p)], before[std::size_t(p)]);
        // Page 1 untouched; every changed pixel within the symbol's box, so
        // nothing wraps to the other edge or the next row.
        EXPECT_TRUE(std::equal(before[3].begin() + 28000, before[3].end(), ega::frameBuffer()[3].begin() + 28000));
        for (int py = 0; py < 350; ++py)
            for (int px = 0; px < 640; ++px)
                if (flipped(before, px, py)) {
                    ASSERT_LE(std::abs(px - x), 7) << x << ", " << y;
                    ASSERT_LE(std::abs(py - y), 5) << x << ", " << y;
                }
        drawMoonMarker(std::int16_t(x), std::int16_t(y), 4);
        EXPECT_EQ(ega::frameBuffer(), before);
    }
    // Wholly off the screen: nothing.
    const ega::FrameBuffer before = ega::frameBuffer();
    // At x = -8 the rightmost symbol column is -1, and at y = 356 the top row is 351, below the
    // last screen row, 349.
    drawMoonMarker(-8, 100, 4);
    drawMoonMarker(320, 356, 4);
    EXPECT_EQ(ega::frameBuffer(), before);
}

// The moon's mark by its place: on a regional map it is drawn at the
// projected place while the map shows that place, and not at all beyond
// the map's edges, where the sun marker of the same place stands clamped
// to the edge (the 1988 rule).
TEST_F(MoonMarker, MarkedOnlyWhereTheMapShowsThePlace) {
    useBounds(75.0, 10.0, -170.0, -50.0);  // North America
    const ega::FrameBuffer before = ega::frameBuffer();
    markMoon(11.25, -149.9, 2);
    const ega::FrameBuffer marked = ega::frameBuffer();
    ega::frameBuffer() = before;
    drawMoonMarker(projectLongitude(-149.9), projectLatitude(11.25), 2);
    EXPECT_NE(marked, before);
    EXPECT_EQ(marked, ega::frameBuffer());

    const struct {
        double latitude, longitude;
    } beyond[] = {{13.26, 92.19}, {-24.6, 45.0}, {9.9, -100.0}, {75.1, -100.0}, {40.0, -171.0}, {40.0, -49.0}};
    for (const auto& b : beyond) {
        ega::frameBuffer() = before;
        markMoon(b.latitude, b.longitude, 4);
        EXPECT_EQ(ega::frameBuffer(), before) << b.latitude << ", " << b.longitude;
        drawSunMarker(projectLongitude(b.longitude), projectLatitude(b.latitude));
        EXPECT_NE(ega::frameBuffer(), before) << b.latitude << ", " << b.longitude;
    }
    // On the world map everywhere, its far edges too.
    useBounds(90.0, -90.0, -180.0, 180.0);
    for (const double longitude : {-180.0, 179.9, 180.0}) {
        ega::frameBuffer() = before;
        markMoon(-28.5, longitude, 4);
        EXPECT_NE(ega::frameBuffer(), before) << longitude;
    }
}

TEST_F(MoonMarker, DrawsOnTheDrawingPage) {
    ega::displayControl(ega::DC_GRAPHICS | ega::DC_DRAW_PAGE_1);
    const ega::FrameBuffer before = ega::frameBuffer();
    drawMoonMarker(100, 100, 4);
    // 350 rows of 80 bytes make 28000, the displayed part of page 0, which must stay as it was;
    // page 1 starts at byte 32768 of the plane.
    EXPECT_TRUE(std::equal(before[3].begin(), before[3].begin() + 28000, ega::frameBuffer()[3].begin()));
    // An XOR must change the centre pixel whatever it held before, so the test compares with the
    // old bit instead of expecting a set one.
    EXPECT_TRUE(bit(3, 100, 100, 1) != ((before[3][32768 + byteOffset(100, 100, 0)] >> (7 - 100 % 8)) & 1));
}

}  // namespace
