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
    in.riseSet.riseText = "05:31 ";
    in.riseSet.setText = "20:30 ";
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

// With EVENTS: an ordinary day, and the widest line there is (the area
// is as wide as that one, for every day).
solar::LegendInputs withEvents(double change) {
    solar::LegendInputs in = inputs();
    in.dayEvents = solar::LegendDayEvents{0.5, 0.2, 0.9, 60610.0, change, solar::PolarDay::none};
    return in;
}

TEST_F(Legend, EveryModeDrawsItsTextsWithinItsArea) {
    const solar::LegendInputs plain = inputs();
    const solar::LegendInputs events = withEvents(2.4), widest = withEvents(-99999.0);
    struct Case {
        solar::LegendMode mode;
        const solar::LegendInputs& in;
        std::vector<std::string> texts;
    } cases[] = {
        {solar::LegendMode::full, plain, {solar::fullLegendSunLine(plain), solar::fullLegendObserverLine(plain)}},
        {solar::LegendMode::time, plain, {"88/06/12", "12:00:00", "EST"}},
        {solar::LegendMode::none, plain, {}},
        {solar::LegendMode::full,
         events,
         {solar::fullLegendSunLine(plain), solar::fullLegendObserverLine(plain),
          "Noon 12:00  Day 16:50 (+0:02)  Dawn 04:48  Dusk 21:36"}},
        {solar::LegendMode::full,
         widest,
         {solar::fullLegendSunLine(plain), solar::fullLegendObserverLine(plain),
          "Noon 12:00  Day 16:50 (-1666:39)  Dawn 04:48  Dusk 21:36"}},
        // The line is the FULL legend's only.
        {solar::LegendMode::time, events, {"88/06/12", "12:00:00", "EST"}},
        {solar::LegendMode::none, events, {}},
    };
    for (const Case& c : cases) {
        const solar::LegendInputs& in = c.in;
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
            EXPECT_EQ(placed[i].y, area[i].top) << i;
            if (i < 2 || &in == &widest) {
                EXPECT_EQ(placed[i].x, area[i].left) << i;
            } else {
                // A line narrower than the widest, centred inside its box.
                EXPECT_EQ(2 * placed[i].x + 8 * static_cast<int>(placed[i].text.size()) - 1,
                          area[i].left + area[i].right)
                    << i;
            }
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
    // The FULL lines centred at the foot of the screen, the observer's
    // above, the events line above that.
    const std::vector<ega::PixelBox> full = map::legendArea(solar::LegendMode::full, events);
    EXPECT_EQ(full[0].top, 335);
    EXPECT_EQ(full[1].top, 321);
    EXPECT_EQ(full[2].top, 307);
    EXPECT_EQ(full[2].bottom, 320);
    EXPECT_EQ(full[0].left + full[0].right, 639);
    EXPECT_EQ(full[2].left + full[2].right, 639);
}

}  // namespace
