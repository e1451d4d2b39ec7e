// The window's scaling: whole-number nearest-neighbour enlargement, then a
// linear step to the final size, so that an output pixel is one source
// pixel or, on an edge, a blend of two neighbours.
#include <gtest/gtest.h>

#include <set>

#include "picture/scale.h"

namespace {

using picture::AxisScale;
using picture::makeAxisScale;

TEST(AxisScale, EveryOutputShowsItsSourcePixelOrAnEdgeBetweenNeighbours) {
    struct Case {
        int source, output;
        int maxBlendsPerEdge;  // outputs in a row that blend the same two pixels
    };
    for (const Case c : {Case{640, 640, 0}, Case{640, 1280, 0}, Case{350, 700, 0}, Case{350, 1050, 0},
                         Case{640, 960, 1}, Case{350, 720, 1}, Case{350, 1000, 1}, Case{640, 1917, 1},
                         Case{640, 320, 1}, Case{3, 7, 1}}) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.output);
        const AxisScale a = makeAxisScale(c.source, c.output);
        ASSERT_EQ(a.first.size(), static_cast<std::size_t>(c.output));
        int blendRun = 0, pure = 0;
        for (std::size_t o = 0; o < a.first.size(); ++o) {
            ASSERT_LT(a.first[o] + (a.weight[o] ? 1 : 0), c.source);
            ASSERT_LT(a.weight[o], 256);
            if (o > 0) {
                ASSERT_GE(a.first[o], a.first[o - 1]);  // left to right
            }
            const bool samePair = o > 0 && a.weight[o - 1] && a.first[o - 1] == a.first[o];
            blendRun = a.weight[o] ? (samePair ? blendRun + 1 : 1) : 0;
            ASSERT_LE(blendRun, c.maxBlendsPerEdge);
            if (!a.weight[o]) ++pure;
        }
        EXPECT_EQ(a.first.front(), 0);
        EXPECT_EQ(a.first.back() + (a.weight.back() ? 1 : 0), c.source - 1);
        if (c.output >= c.source) {
            // Enlarging: every source pixel is shown pure somewhere, and
            // most outputs are pure.
            std::set<int> shown;
            for (std::size_t o = 0; o < a.first.size(); ++o)
                if (!a.weight[o]) shown.insert(a.first[o]);
            EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.source));
            EXPECT_GE(pure * 3, c.output * 2);
        }
    }
}

TEST(AxisScale, WholeMultiplesRepeatEachPixel) {
    const AxisScale a = makeAxisScale(350, 1050);
    for (std::size_t o = 0; o < a.first.size(); ++o) {
        EXPECT_EQ(a.first[o], o / 3);
        EXPECT_EQ(a.weight[o], 0);
    }
}

TEST(PictureScale, RowsBlendOnlyNeighbouringColoursAtTheirEdges) {
    // A 4x2 picture of columns red, green, blue, white over black, shown
    // at 6x5: pure colours, and 50/50 mixes of neighbours at the edges.
    const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    const std::uint32_t source[8] = {red, green, blue, white, 0, 0, 0, 0};
    picture::PictureScale s;
    picture::setPictureScale(s, 4, 2, 6, 5);
    picture::scaleSourceRows(s, source, 0, 2);
    std::uint32_t row[6];
    picture::scaleOutputRow(s, 0, row);
    EXPECT_EQ(row[0], red);
    EXPECT_EQ(row[1], 0x808000u);  // red and green, half and half
    EXPECT_EQ(row[2], green);
    EXPECT_EQ(row[3], blue);
    EXPECT_EQ(row[4], 0x8080FFu);  // blue and white
    EXPECT_EQ(row[5], white);
    picture::scaleOutputRow(s, 4, row);
    for (std::uint32_t p : row) EXPECT_EQ(p, 0u);
    EXPECT_TRUE(picture::outputRowShows(s, 0, 0));
    EXPECT_FALSE(picture::outputRowShows(s, 0, 1));
    EXPECT_TRUE(picture::outputRowShows(s, 4, 1));
}

}  // namespace
