// Pixels, lines, ellipses and spans, checked on display memory.

#include "ega_fixture.h"

#include <vector>

namespace {

using Draw = EgaTest;
using Points = std::set<std::pair<int, int>>;

// Tries positions just past each edge and one at the lowest 16-bit value, then the last pixel of
// the screen, to show that the limits are not too tight either.
TEST_F(Draw, PlotPixelSkipsEverythingOffTheScreen) {
    ega::setColourAndFunction(-1, -1);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {640, 0}, {0, 350}, {0, -1}, {-32768, 5}}) {
        ega::plotPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
    EXPECT_TRUE(litPixels().empty());
    ega::plotPixel(639, 349);
    EXPECT_EQ(litPixels(), (Points{{639, 349}}));
    EXPECT_EQ(pixel(639, 349), 15);
}

TEST_F(Draw, LinesFollowTheIntegerWalkWhateverTheEndOrder) {
    struct Case { int x1, y1, x2, y2; Points want; };
    // Halfway points go to the lower coordinate: from (0,0) to (2,1) the middle column lies at 0.5
    // and is wanted in row 0, also when drawn from the other end. The last line loses its
    // off-screen pixels without moving the rest.
    const Case cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {0, 0, 3, 8, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {3, 7}, {3, 8}}},
        {7, 7, 7, 7, {{7, 7}}},
        {-5, 10, 5, 10, {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}}},
    };
    for (const Case& c : cases) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            // Starts again from a fresh driver, because litPixels collects everything on the page
            // and would include the previous line.
            SetUp();
            if (reversed) ega::drawLine(c.x2, c.y2, c.x1, c.y1);
            else ega::drawLine(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(litPixels(), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " rev " << reversed;
        }
    }
}

TEST_F(Draw, EllipseQuadrantsAndDegenerateRadii) {
    // Keeps the points right of and above the centre, both axes included, as offsets with y
    // counted upwards.
    auto quadrant = [](int cx, int cy) {
        Points q;
        for (auto [x, y] : litPixels()) {
            if (x >= cx && y <= cy) q.insert({x - cx, cy - y});
        }
        return q;
    };
    ega::drawEllipse(100, 100, 9, 6);
    EXPECT_EQ(quadrant(100, 100), (Points{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {6, 4},
                                         {7, 4}, {7, 3}, {8, 3}, {8, 2}, {9, 2}, {9, 1}, {9, 0}}));
    // The quadrant has 16 points. Four copies make 64, but the four axis ends are each counted
    // twice, leaving 60.
    EXPECT_EQ(litPixels().size(), 4u * 16 - 4);  // mirrored, axis points once
    SetUp();
    ega::drawEllipse(50, 50, 6, 4);
    EXPECT_EQ(quadrant(50, 50), (Points{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {3, 3}, {4, 3}, {5, 3}, {5, 2}, {5, 1},
                                       {6, 1}, {6, 0}}));
    struct Case { int rx, ry; Points want; };
    // A zero radius gives a straight line through the centre, and two zeros a single point. For
    // 1x1 the walk yields three pixels in a column, with none to the left or right.
    const Case cases[] = {
        {0, 0, {{20, 20}}},
        {0, 2, {{20, 18}, {20, 19}, {20, 20}, {20, 21}, {20, 22}}},
        {2, 0, {{18, 20}, {19, 20}, {20, 20}, {21, 20}, {22, 20}}},
        {1, 1, {{20, 19}, {20, 20}, {20, 21}}},
    };
    for (const Case& c : cases) {
        SetUp();
        ega::drawEllipse(20, 20, c.rx, c.ry);
        EXPECT_EQ(litPixels(), c.want) << c.rx << "x" << c.ry;
    }
}

TEST_F(Draw, XorTwiceRestoresThePicture) {
    for (int p = 0; p < 4; ++p) {
        // The pattern varies by offset and plane, so the restored picture cannot be mistaken for a
        // blank one.
        for (int o = 0; o < 65536; ++o) ega::frameBuffer()[p][o] = static_cast<std::uint8_t>(o * 31 + p);
    }
    const ega::FrameBuffer before = snapshot();
    ega::setWriteMode(2);
    ega::drawState().colour = 13;
    // The shapes may overlap: a pixel inverted n times in the first round is inverted n times
    // again in the second, and an even number of inversions cancels.
    for (int k = 0; k < 2; ++k) {
        ega::drawLine(-30, 5, 700, 340);
        ega::drawEllipse(320, 175, 200, 90);
        ega::drawSpan(-4, 100, 900);
        ega::drawSpan(3, 101, 21);
        ega::drawText(600, 340, "Xor");
    }
    EXPECT_EQ(ega::frameBuffer(), before);
}

// The ends are put in order and clamped to 0 to 639, so a span wholly beside the screen still
// lights the edge pixel: -20 to -5 becomes 0 to 0.
TEST_F(Draw, SpansClampSwapAndSplitIntoBytes) {
    struct Case { int x1, y, x2; int from, to; };
    const Case cases[] = {
        {5, 7, 2, 2, 5},
        {-20, 7, -5, 0, 0},
        {700, 7, 800, 639, 639},
        {0, 7, 15, 0, 15},     // pixel by pixel
        {0, 7, 16, 0, 16},     // byte by byte
        {3, 7, 21, 3, 21},
        {-100, 7, 1000, 0, 639},
    };
    for (const Case& c : cases) {
        SetUp();
        ega::drawSpan(c.x1, c.y, c.x2);
        Points want;
        for (int x = c.from; x <= c.to; ++x) want.insert({x, c.y});
        EXPECT_EQ(litPixels(), want) << c.x1 << ".." << c.x2;
    }
    SetUp();
    ega::drawSpan(3, 9, 21);
    // The leftmost pixel is the top bit. Pixels 3 to 7 give 0x1F, 8 to 15 a full byte, and 16 to
    // 21 the upper six bits, 0xFC.
    EXPECT_EQ(ega::frameBuffer()[0][9 * 80 + 0], 0x1F);
    EXPECT_EQ(ega::frameBuffer()[0][9 * 80 + 1], 0xFF);
    EXPECT_EQ(ega::frameBuffer()[0][9 * 80 + 2], 0xFC);
    // The partial bytes at the ends must not leave their mask behind for later writes.
    EXPECT_EQ(ega::adapterRegisters().bitMask, 255);
    // Unlike x, a row off the screen is not clamped; nothing is drawn.
    for (int y : {-1, 350}) {
        SetUp();
        ega::drawSpan(0, static_cast<std::int16_t>(y), 639);
        EXPECT_TRUE(litPixels().empty());
    }
}

TEST_F(Draw, DrawingHonoursPlaneMaskFunctionAndDrawPage) {
    ega::fillPage(0, 5, 15);
    ega::fillPage(1, 5, 15);
    // The mask admits planes 2 and 3, and colour 0x0A has bits 1 and 3, so only plane 3 receives a
    // one: 5 becomes 13.
    ega::drawState().planeMask = 0x0C;
    ega::drawState().colour = 0x0A;
    ega::setColourAndFunction(16, -1);  // OR
    ega::selectPages(0, 1);
    ega::drawSpan(0, 3, 639);
    EXPECT_EQ(pixel(10, 3, 1), 5 | 8);  // plane 2 kept (OR 0), plane 3 set, planes 0-1 untouched
    // Page 0 and the next row of page 1 must keep their fill, showing that the span stayed in its
    // page and row.
    EXPECT_EQ(pixel(10, 3, 0), 5);
    EXPECT_EQ(pixel(10, 4, 1), 5);
}

}  // namespace
