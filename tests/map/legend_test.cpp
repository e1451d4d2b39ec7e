// The legend on the page: its lines where the texts say, and the area the
// names keep clear of holding every pixel it draws.
#include <string>
#include <vector>

#include "map/legend.h"
#include "map/map_fixture.h"

namespace {

using Legend = MapTest;

solar::LegendInputs inputs() {
    solar::LegendInputs in;
    in.sun = {-23.44, -179.99};
    in.riseSet.riseMinute = 5 * 60 + 31;
    in.riseSet.setMinute = 20 * 60 + 30;
    in.azimuthElevation = {359.99, -89.99};
    in.legendTimeText = "88/06/12 12:00:00 EST";
    in.observerName = "Philadelphia";
    in.legendX = 24;
    in.legendY = 300;
    return in;
}

bool inside(const std::vector<ega::PixelBox>& boxes, int x, int y) {
    for (const ega::PixelBox& b : boxes)
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
    return false;
}

TEST_F(Legend, EveryModeDrawsItsTextsWithinItsArea) {
    const solar::LegendInputs in = inputs();
    struct Case {
        solar::LegendMode mode;
        std::vector<std::string> texts;
    } cases[] = {
        {solar::LegendMode::full, {solar::fullLegendSunLine(in), solar::fullLegendObserverLine(in)}},
        {solar::LegendMode::time, {"88/06/12", "12:00:00", "EST"}},
        {solar::LegendMode::none, {}},
    };
    for (const Case& c : cases) {
        resetDriver();
        ega::displayControl(ega::DC_GRAPHICS);
        ega::fillPage(0, 5, 15);
        const ega::FrameBuffer before = ega::frameBuffer();
        ega::drawState().colour = 15;
        std::vector<map::PlacedText> placed;
        EXPECT_EQ(map::drawLegend(c.mode, in, &placed), c.texts);
        const std::vector<ega::PixelBox> area = map::legendArea(c.mode, in);
        ASSERT_EQ(placed.size(), c.texts.size());
        ASSERT_EQ(area.size(), c.texts.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].text, c.texts[i]);
            EXPECT_EQ(placed[i].x, area[i].left) << i;
            EXPECT_EQ(placed[i].y, area[i].top) << i;
        }
        int changed = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                if (pixelIndex(ega::frameBuffer(), x, y) == pixelIndex(before, x, y)) continue;
                ++changed;
                ASSERT_TRUE(inside(area, x, y)) << x << ", " << y;
            }
        EXPECT_EQ(changed > 0, !c.texts.empty());
        EXPECT_EQ(ega::adapterRegisters().writeMode, 0);
    }
    // The FULL lines centred at the foot of the screen, the observer's above.
    const std::vector<ega::PixelBox> full = map::legendArea(solar::LegendMode::full, in);
    EXPECT_EQ(full[0].top, 335);
    EXPECT_EQ(full[1].top, 321);
    EXPECT_EQ(full[0].left + full[0].right, 639);
}

}  // namespace
