// A city's time on its cell, as written straight into the planes: the same
// letters as the adapter's own text drawing, on a cell one pixel wider on
// the left, wherever the text starts in its byte, nothing else changed.
#include <gtest/gtest.h>

#include "map/citytime.h"
#include "map_fixture.h"

namespace {

struct CityTimes : MapTest {};

// The letters of a text as drawText lights them on an empty page 0 (plane
// 0 alone), per pixel.
std::vector<bool> lettersOf(std::int16_t x, std::int16_t y, std::string_view text) {
    const ega::FrameBuffer before = ega::frameBuffer();
    for (auto& plane : ega::frameBuffer()) std::fill(plane.begin(), plane.end(), 0);
    ega::DrawState& d = ega::drawState();
    d.colour = 1;
    d.planeMask = 1;
    d.backgroundColour = 255;
    d.fontSlot = 2;
    d.drawPage = 0;
    ega::setWriteMode(0);
    ega::drawText(x, y, text);
    std::vector<bool> lit(640 * 350);
    for (int py = 0; py < 350; ++py)
        for (int px = 0; px < 640; ++px) lit[static_cast<std::size_t>(py * 640 + px)] = pixelBit(ega::frameBuffer(), 0, px, py);
    ega::frameBuffer() = before;
    return lit;
}

TEST_F(CityTimes, LettersOnTheirCellWhereverTheyStart) {
    useBounds(90, -90, -180, 180);
    ASSERT_TRUE(ega::loadFontSlot(2).ok);
    // At the left edge (no pixel left of it for the cell), on a byte's
    // first pixel (the cell begins in the byte before), within a byte, and
    // ending on the screen's last column.
    for (const int x : {0, 8, 13, 7, 600}) {
        for (const int page : {0, 1}) {
            SCOPED_TRACE("x " + std::to_string(x) + " page " + std::to_string(page));
            const int y = 100;
            const std::vector<bool> lit = lettersOf(static_cast<std::int16_t>(x), y, "12:34");
            shadedMapSetUp();
            ega::drawState().drawPage = page;
            const ega::FrameBuffer before = ega::frameBuffer();
            const map::CityTimeText time{.text = "12:34", .placed = true, .x = static_cast<std::int16_t>(x), .y = y};
            std::vector<map::DrawnCityTime> drawn;
            map::drawCityTimes(std::span(&time, 1), true, &drawn);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].x, x);
            EXPECT_EQ(drawn[0].length, 5u);
            int wrong = 0, letters = 0;
            for (int p = 0; p < 2; ++p)
                for (int py = 0; py < 350; ++py)
                    for (int px = 0; px < 640; ++px) {
                        const int now = pixelIndex(ega::frameBuffer(), px, py, p);
                        const int was = pixelIndex(before, px, py, p);
                        const bool inCell = p == page && py >= y && py < y + 8 && px >= x - 1 && px < x + 40;
                        const bool letter = inCell && lit[static_cast<std::size_t>(py * 640 + px)];
                        letters += letter;
                        // The overlay bit as it was; planes 0-2 the letter's
                        // white or the cell's black, elsewhere untouched.
                        if ((now & 8) != (was & 8) || (now & 7) != (inCell ? (letter ? 7 : 0) : (was & 7))) ++wrong;
                    }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(letters, 40);
        }
    }
}

TEST_F(CityTimes, PlacesOffTheScreenAndEmptyTextsDrawNothing) {
    useBounds(90, -90, -180, 180);
    shadedMapSetUp();
    const ega::FrameBuffer before = ega::frameBuffer();
    const map::CityTimeText times[] = {
        {.text = "12:34", .placed = true, .x = 601, .y = 10},   // one past the right edge
        {.text = "12:34", .placed = true, .x = -1, .y = 10},
        {.text = "12:34", .placed = true, .x = 100, .y = 343},  // below the last line
        {.text = "", .placed = true, .x = 100, .y = 10},
        {.latitude = 0, .longitude = 179.9, .nameLength = 4, .text = "12:34"},  // no name at the edge, no time
    };
    std::vector<map::DrawnCityTime> drawn;
    map::drawCityTimes(times, true, &drawn);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(ega::frameBuffer() == before);
}

}  // namespace
