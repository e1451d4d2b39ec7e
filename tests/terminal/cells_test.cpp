// The terminal's cells kept up to date by what changed: after any run of
// changes they are the cells a fresh start makes of the same page.

#include <gtest/gtest.h>

#include <random>

#include "picture/render.h"
#include "terminal/cells.h"

namespace {

using platform::TextOverlay;

// A city's time: white letters on a black cell of its own, 8 lines high.
TextOverlay boxed(std::string s, int x, int y) {
    TextOverlay o;
    o.text = std::move(s);
    o.x = x;
    o.y = y;
    o.colour = 15;
    o.background = 0;
    o.label = true;
    o.boxed = true;
    return o;
}

// Writes all four planes, so whatever colour was there before is gone: bit p of the colour sets or
// clears the pixel in plane p. Colour 4 sets plane 2 and clears 0, 1 and 3.
void setPixel(platform::VideoHardware& hw, int page, int x, int y, int colour) {
    const std::size_t at = (page == 1 ? platform::pageStride : 0) + static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x / 8);
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
    for (std::size_t p = 0; p < 4; ++p) {
        std::uint8_t& b = hw.planes[p][at];
        b = static_cast<std::uint8_t>(((colour >> p) & 1) ? (b | bit) : (b & ~bit));
    }
}

// A background of 255 leaves the map showing behind the letters; any other value used here is the
// colour that fills the whole cell once the letters are taken out.
TextOverlay text(std::string s, int x, int y, std::uint8_t colour, std::uint8_t background, bool label = false) {
    TextOverlay o;
    o.text = std::move(s);
    o.x = x;
    o.y = y;
    o.cellHeight = 14;
    o.colour = colour;
    o.background = background;
    o.label = label;
    return o;
}

// The page as a fresh start takes it.
terminal::CellPicture fresh(const terminal::CellPicture& like, const platform::VideoHardware& hw,
                            const std::vector<TextOverlay>& texts) {
    terminal::CellPicture p;
    terminal::resetCells(p, like.columns, like.rows, like.takeTextOut);
    // The first update after a reset must report a change. It is an EXPECT because gtest's ASSERT
    // macros return without a value, which a function returning a picture cannot do.
    EXPECT_TRUE(terminal::updateCells(p, hw, texts));
    return p;
}

struct Grid {
    int columns, rows;
    bool takeTextOut;
};

// Each Grid runs the same sequence of changes, so the incremental update is checked with cells of
// different sizes and with letters both taken out and left in.
class CellsAfterChanges : public testing::TestWithParam<Grid> {};

TEST_P(CellsAfterChanges, AreTheCellsOfAFreshStart) {
    const Grid g = GetParam();
    std::mt19937 random(7);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    platform::VideoHardware hw;
    hw.mode = 16;
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) setPixel(hw, page, x, y, (x / 40 + y / 25) % 3 == 0 ? 2 : 1);
    // A legend line on its own background, names over the map: one past
    // the right edge (its cells go on at the left one line lower), one
    // before the left edge, two overlapping, and a time on its own cell
    // after a name, overlapping the other.
    std::vector<TextOverlay> texts = {text("Sun Lat/Long=  23.42S 120.81W", 96, 322, 15, 4),
                                      text("Port Vila", 600, 100, 14, 255, true), text("Lima", -12, 200, 14, 255, true),
                                      text("London", 300, 60, 15, 255, true), boxed("12:34", 356, 62),
                                      text("Lagos", 320, 66, 15, 255, true)};
    auto drawLetters = [&](int page) {
        for (const TextOverlay& o : texts) {
            if (o.boxed)
                for (int y = o.y; y < o.y + o.cellHeight; ++y)
                    for (int x = o.x - 1; x < o.x + 8 * static_cast<int>(o.text.size()); ++x) setPixel(hw, page, x, y, 0);
            for (std::size_t i = 0; i < o.text.size(); ++i)
                for (int dy = 2; dy < std::min(12, o.cellHeight); dy += 3) {
                    const int p = o.x + 8 * static_cast<int>(i) + 1 + static_cast<int>(o.text[i]) % 6;
                    const int shift = p >= 0 ? p / 640 : -1;
                    const int y = o.y + dy + shift;
                    if (y < 0 || y >= 350) continue;
                    setPixel(hw, page, p - 640 * shift, y, o.colour);
                }
        }
    };
    drawLetters(0);

    terminal::CellPicture cells;
    terminal::resetCells(cells, g.columns, g.rows, g.takeTextOut);
    ASSERT_TRUE(terminal::updateCells(cells, hw, texts));
    EXPECT_FALSE(terminal::updateCells(cells, hw, texts)) << "nothing changed";

    for (int step = 0; step < 60; ++step) {
        const std::vector<std::vector<std::uint8_t>> before = cells.bands;
        switch (step % 6) {
            case 0: {  // a few pixels (a terminator moving)
                const int x = below(640), y = below(350);
                for (int k = 0; k < 5; ++k) setPixel(hw, hw.shownPage, std::min(x + k, 639), y, below(16));
                break;
            }
            case 1:  // the legend's figures change
                texts[0].text[static_cast<std::size_t>(14 + below(10))] = static_cast<char>('0' + below(10));
                drawLetters(hw.shownPage);
                break;
            case 2:  // a name moves
                texts[3].x = below(700) - 30;
                texts[3].y = below(340);
                drawLetters(hw.shownPage);
                break;
            case 3:  // the other page, drawn the same or not
                hw.planes[0][(hw.shownPage == 1 ? 0 : platform::pageStride) + static_cast<std::size_t>(below(28000))] ^= 0x10;
                hw.shownPage ^= 1;
                break;
            case 4:  // a name goes, or comes back
                if (texts.size() == 6) texts.pop_back();
                else texts.push_back(text("Lagos", 320, 66, 15, 255, true));
                break;
            case 5:  // the palette
                if (step % 12 == 5) hw.palette[static_cast<std::size_t>(below(16))] = static_cast<std::uint8_t>(below(64));
                break;
        }
        terminal::updateCells(cells, hw, texts);
        const terminal::CellPicture expected = fresh(cells, hw, texts);
        ASSERT_EQ(cells.pixels, expected.pixels) << "step " << step;
        ASSERT_EQ(cells.bands, expected.bands) << "step " << step;
        // Exactly the cells that differ are the changed ones.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                const std::size_t at = static_cast<std::size_t>(c) * terminal::cellPixels * 3;
                bool differs = false;
                for (int y = 0; y < terminal::cellPixels; ++y)
                    for (int k = 0; k < terminal::cellPixels * 3; ++k) {
                        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(g.columns) * terminal::cellPixels * 3 + at + static_cast<std::size_t>(k);
                        differs = differs || before[static_cast<std::size_t>(r)][i] != cells.bands[static_cast<std::size_t>(r)][i];
                    }
                ASSERT_EQ(cells.changed[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], differs)
                    << "step " << step << " row " << r << " cell " << c;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, CellsAfterChanges,
                         testing::Values(Grid{133, 50, true}, Grid{41, 15, false}, Grid{200, 90, true}),
                         [](const testing::TestParamInfo<Grid>& i) {
                             // Gives names such as 133x50Text; gtest accepts only letters, digits
                             // and underscores in them.
                             return std::to_string(i.param.columns) + "x" + std::to_string(i.param.rows) +
                                    (i.param.takeTextOut ? "Text" : "Picture");
                         });

TEST(CellsText, LettersAreTakenOutOfThePicture) {
    platform::VideoHardware hw;
    hw.mode = 16;
    // A blue map (1) with white letters (15): on the legend's red cells
    // (4) and over the map.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) setPixel(hw, 0, x, y, 1);
    // A time on a black cell (0) of its own, a pixel wider on the left than
    // its letters: the cell goes with the letters, given the map's colour.
    const std::vector<TextOverlay> texts = {text("AB", 100, 300, 15, 4), text("CD", 200, 100, 15, 255, true),
                                            boxed("12", 400, 100)};
    for (int y = 100; y < 108; ++y)
        for (int x = 399; x < 416; ++x) setPixel(hw, 0, x, y, 0);
    for (const TextOverlay& o : texts)
        for (int x = o.x; x < o.x + 16; ++x) setPixel(hw, 0, x, o.y + 5, 15);
    const std::uint32_t map = picture::colourCodePixel(hw.palette[1]), red = picture::colourCodePixel(hw.palette[4]);
    for (const bool takeOut : {true, false}) {
        terminal::CellPicture cells;
        terminal::resetCells(cells, 133, 50, takeOut);
        terminal::updateCells(cells, hw, texts);
        auto at = [&](int x, int y) { return cells.pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]; };
        const std::uint32_t white = picture::colourCodePixel(hw.palette[15]);
        EXPECT_EQ(at(105, 305), takeOut ? red : white);
        EXPECT_EQ(at(100, 300), takeOut ? red : map) << "the legend's whole cell is its background";
        EXPECT_EQ(at(205, 105), takeOut ? map : white);
        EXPECT_EQ(at(405, 105), takeOut ? map : white);
        const std::uint32_t black = picture::colourCodePixel(hw.palette[0]);
        for (const auto& [x, y] : {std::pair{399, 100}, std::pair{415, 107}, std::pair{407, 103}})
            EXPECT_EQ(at(x, y), takeOut ? map : black) << x << "," << y;
        EXPECT_EQ(at(416, 104), map);
        EXPECT_EQ(at(50, 50), map);
    }
}

}  // namespace
