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
    const solar::LegendInputs plain = inputs();
    solar::LegendInputs withStation = plain;
    withStation.station = solar::StationLegend{"Longyearbyen", "JQ78tf", std::nullopt, std::nullopt, false};
    struct Case {
        solar::LegendMode mode;
        const solar::LegendInputs& in;
        std::vector<std::string> texts;
    } cases[] = {
        {solar::LegendMode::full, plain, {solar::fullLegendSunLine(plain), solar::fullLegendObserverLine(plain)}},
        {solar::LegendMode::time, plain, {"88/06/12", "12:00:00", "EST"}},
        {solar::LegendMode::none, plain, {}},
        // With DX its line above the observer's; only FULL shows it.
        {solar::LegendMode::full, withStation,
         {solar::fullLegendSunLine(plain), solar::fullLegendObserverLine(plain),
          " DX Longyearbyen JQ78tf   Sun Rise/Set=--:--/--:-- UT"}},
        {solar::LegendMode::time, withStation, {"88/06/12", "12:00:00", "EST"}},
        {solar::LegendMode::none, withStation, {}},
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
    // The FULL lines centred at the foot of the screen, the observer's above,
    // the station's above that.
    const std::vector<ega::PixelBox> full = map::legendArea(solar::LegendMode::full, withStation);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].top, 335);
    EXPECT_EQ(full[1].top, 321);
    EXPECT_EQ(full[2].top, 307);
    EXPECT_EQ(full[0].left + full[0].right, 639);
}

// The station's line: its times in its own zone, or marked UT; a day
// without a rise or a set shows dashes for it.
TEST(StationLegendLine, Texts) {
    struct Case {
        solar::StationLegend station;
        const char* line;
    } cases[] = {
        {{"Paris", "JN18du", 8 * 60 + 44, 17 * 60 + 10, true}, " DX Paris JN18du   Sun Rise/Set=08:44/17:10"},
        {{"Sydney", "QF56od", 0, 1439, false}, " DX Sydney QF56od   Sun Rise/Set=00:00/23:59 UT"},
        {{"Alert", "FR92", std::nullopt, 720, true}, " DX Alert FR92   Sun Rise/Set=--:--/12:00"},
        {{std::string(80, 'N'), "AA00aa", 0, 0, true}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string line = solar::fullLegendStationLine(c.station);
        if (c.line) EXPECT_EQ(line, c.line);
        else EXPECT_EQ(line.size(), 80u);  // cut to the screen's width
    }
}

}  // namespace
