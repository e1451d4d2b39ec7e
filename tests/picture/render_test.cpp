// The screen as pixels: graphics pages decoded through the palette (every
// decoding path alike), and the text screen through the palette registers
// with blink and cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "pixel.h"
#include "platform/platform.h"
#include "picture/render.h"

namespace {

using picture::RenderPhase;
using Rgb = std::array<std::uint8_t, 3>;

constexpr int W = picture::screenPixelsWide;
constexpr int H = picture::screenPixelsHigh;

Rgb pixelAt(const std::vector<std::uint8_t>& rgb, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Rgb pixelAt(const std::vector<std::uint32_t>& pixels, int x, int y) {
    const std::uint32_t v = pixels[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)];
    EXPECT_EQ(v >> 24, 0u) << "the spare byte of (" << x << ", " << y << ")";
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

TEST(ColourCode, ChannelsAreThirdsOfFullScale) {
    struct Case { std::uint8_t code; Rgb rgb; };
    const Case cases[] = {
        {0x00, {0, 0, 0}},       {0x01, {0, 0, 170}},    {0x02, {0, 170, 0}},   {0x04, {170, 0, 0}},
        {0x08, {0, 0, 85}},      {0x10, {0, 85, 0}},     {0x20, {85, 0, 0}},    {0x09, {0, 0, 255}},
        {0x14, {170, 85, 0}},    {0x38, {85, 85, 85}},   {0x3C, {255, 85, 85}}, {0x39, {85, 85, 255}},
        {0x3F, {255, 255, 255}}, {0x07, {170, 170, 170}},
        {0xC0, {0, 0, 0}},  // bits above the six are not colour
    };
    for (const Case& c : cases) EXPECT_EQ(picture::colourCodeRgb(c.code), c.rgb) << "code " << int(c.code);
}

TEST(ColourCode, PixelHoldsTheSameChannels) {
    for (unsigned code = 0; code < 256; ++code) {
        const Rgb c = picture::colourCodeRgb(static_cast<std::uint8_t>(code));
        EXPECT_EQ(picture::colourCodePixel(static_cast<std::uint8_t>(code)),
                  std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2])
            << "code " << code;
    }
}

struct GraphicsFixture : ::testing::Test {
    platform::VideoHardware hw;
    std::vector<std::uint32_t> rgb = std::vector<std::uint32_t>(picture::screenPixelCount, 0xEEEEEEEE);

    void SetUp() override {
        hw.mode = 16;
        // Sixteen distinct colours, none equal to its own index's default.
        const std::uint8_t colours[16] = {0x3F, 0x01, 0x10, 0x09, 0x04, 0x3C, 0x02, 0x3A,
                                          0x00, 0x39, 0x12, 0x24, 0x2D, 0x1B, 0x36, 0x08};
        for (std::size_t k = 0; k < 16; ++k) hw.palette[k] = colours[k];
    }
    Rgb paletteRgb(unsigned index) const { return picture::colourCodeRgb(hw.palette[index]); }

    // Colour index of pixel (x, y) of a page, straight from the plane bits.
    unsigned indexAt(int page, int x, int y) const { return static_cast<unsigned>(pixelIndex(hw.planes, x, y, page)); }
};

TEST_F(GraphicsFixture, PlaneBitsAddUpToThePaletteIndex) {
    // Byte 0: pixel 0 gets plane 0 (1), pixel 1 plane 1 (2), pixel 2 planes
    // 0 and 2 (5), pixel 7 all planes (15); the others stay 0.
    hw.planes[0][0] = 0x80 | 0x20 | 0x01;
    hw.planes[1][0] = 0x40 | 0x01;
    hw.planes[2][0] = 0x20 | 0x01;
    hw.planes[3][0] = 0x01;
    // Last byte of the page: the bottom-right pixel in plane 3 alone (8).
    hw.planes[3][27999] = 0x01;
    picture::renderGraphicsPixels(hw, rgb.data());
    EXPECT_EQ(pixelAt(rgb, 0, 0), paletteRgb(1));
    EXPECT_EQ(pixelAt(rgb, 1, 0), paletteRgb(2));
    EXPECT_EQ(pixelAt(rgb, 2, 0), paletteRgb(5));
    EXPECT_EQ(pixelAt(rgb, 3, 0), paletteRgb(0));
    EXPECT_EQ(pixelAt(rgb, 7, 0), paletteRgb(15));
    EXPECT_EQ(pixelAt(rgb, 8, 0), paletteRgb(0));
    EXPECT_EQ(pixelAt(rgb, 639, 349), paletteRgb(8));
    EXPECT_EQ(pixelAt(rgb, 638, 349), paletteRgb(0));
}

TEST_F(GraphicsFixture, RandomPagesMatchThePerPixelRule) {
    std::mt19937 rng(1988);
    for (auto& plane : hw.planes)
        for (auto& b : plane) b = static_cast<std::uint8_t>(rng());
    for (int page : {0, 1}) {
        hw.shownPage = page;
        picture::renderGraphicsPixels(hw, rgb.data());
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pixelAt(rgb, x, y) != paletteRgb(indexAt(page, x, y))) ++wrong;
        EXPECT_EQ(wrong, 0) << "page " << page;
    }
}

TEST_F(GraphicsFixture, ShowsOnlyTheShownPage) {
    // Page 1 set to colour 3 everywhere; page 0 and the bytes between the
    // pages (28000-32767) left at 0 or filled with junk that must not show.
    for (std::size_t i = 0; i < 28000; ++i) hw.planes[0][32768 + i] = hw.planes[1][32768 + i] = 0xFF;
    for (std::size_t i = 28000; i < 32768; ++i) hw.planes[3][i] = 0xFF;
    hw.shownPage = 1;
    picture::renderGraphicsPixels(hw, rgb.data());
    EXPECT_EQ(pixelAt(rgb, 0, 0), paletteRgb(3));
    EXPECT_EQ(pixelAt(rgb, 639, 349), paletteRgb(3));
    hw.shownPage = 0;
    picture::renderGraphicsPixels(hw, rgb.data());
    EXPECT_EQ(pixelAt(rgb, 320, 175), paletteRgb(0));
    EXPECT_EQ(pixelAt(rgb, 639, 349), paletteRgb(0));
}

TEST_F(GraphicsFixture, FeatureColoursByDayAndNight) {
    // An ocean pixel (feature 1) shows palette entry 1 where the overlay
    // plane is clear and entry 9 where it is set.
    hw.palette[1] = 0x01;
    hw.palette[9] = 0x39;
    hw.planes[0][0] = 0xFF;
    hw.planes[3][0] = 0x0F;
    picture::renderGraphicsPixels(hw, rgb.data());
    EXPECT_EQ(pixelAt(rgb, 0, 0), (Rgb{0, 0, 170}));
    EXPECT_EQ(pixelAt(rgb, 7, 0), (Rgb{85, 85, 255}));
}

// Every decoding path the processor has gives the portable one's pixels,
// on random planes of both pages and random palettes (bits above the six
// included), and writes nothing past the last pixel.
TEST_F(GraphicsFixture, EveryPathGivesThePortablePixels) {
    using picture::PixelPath;
    std::mt19937 rng(640);
    for (auto& plane : hw.planes)
        for (auto& b : plane) b = static_cast<std::uint8_t>(rng());
    constexpr std::size_t guard = 64;
    constexpr std::uint32_t guardValue = 0xDEADBEEF;
    std::vector<std::uint32_t> expect(picture::screenPixelCount);
    int compared = 0;
    for (int round = 0; round < 6; ++round) {
        for (auto& entry : hw.palette) entry = static_cast<std::uint8_t>(rng());
        hw.shownPage = round % 2;
        ASSERT_TRUE(picture::renderGraphicsPixelsVia(PixelPath::portable, hw, expect.data()));
        for (PixelPath path : {PixelPath::ssse3, PixelPath::avx2}) {
            std::vector<std::uint32_t> got(picture::screenPixelCount + guard, guardValue);
            if (!picture::renderGraphicsPixelsVia(path, hw, got.data())) continue;
            ++compared;
            EXPECT_TRUE(std::equal(expect.begin(), expect.end(), got.begin()))
                << "path " << int(path) << ", round " << round;
            EXPECT_TRUE(std::all_of(got.end() - guard, got.end(), [](std::uint32_t v) { return v == guardValue; }))
                << "path " << int(path) << " wrote past the page";
        }
        // The portable path itself against the per-pixel rule, spot checks.
        for (int y : {0, 1, 174, 349})
            for (int x : {0, 1, 7, 8, 15, 16, 31, 32, 333, 639})
                ASSERT_EQ(pixelAt(expect, x, y), paletteRgb(indexAt(hw.shownPage, x, y))) << x << "," << y;
    }
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3")) {
        EXPECT_GT(compared, 0);
    }
#endif
    // The default choice is one of them.
    picture::renderGraphicsPixels(hw, rgb.data());
    ASSERT_TRUE(picture::renderGraphicsPixelsVia(PixelPath::portable, hw, expect.data()));
    EXPECT_TRUE(rgb == expect);
    // A run of lines goes to its place, and nothing else is written.
    for (const auto& [first, end] : {std::pair{0, 1}, {17, 40}, {349, 350}, {0, 350}, {200, 200}}) {
        std::vector<std::uint32_t> lines(picture::screenPixelCount, guardValue);
        picture::renderGraphicsLines(hw, first, end, lines.data());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto y = static_cast<int>(i / picture::screenPixelsWide);
            ASSERT_EQ(lines[i], y >= first && y < end ? expect[i] : guardValue) << "lines " << first << "-" << end << ", pixel " << i;
        }
    }
}

// ------------------------------------------------------------ text screen

struct TextFixture : ::testing::Test {
    platform::TextScreen screen;
    std::array<std::uint8_t, 17> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0};
    std::vector<std::uint32_t> rgb = std::vector<std::uint32_t>(picture::screenPixelCount, 0xEEEEEEEE);
    // A font where every glyph is its left half: pixels 0-3 foreground,
    // 4-7 background, on every glyph row.
    std::vector<std::uint8_t> halfFont = std::vector<std::uint8_t>(256 * 14, 0xF0);

    void put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
        screen.cells[static_cast<std::size_t>(row * 80 + column)] = platform::TextCell{ch, attr};
    }
    void render(RenderPhase phase, const std::uint8_t* font) {
        picture::renderTextPixels(screen, palette, font, phase, rgb.data());
    }
    Rgb entry(unsigned k) const { return picture::colourCodeRgb(palette[k]); }
};

TEST_F(TextFixture, CellsUseThePaletteRegistersForBothColours) {
    put(0, 0, 'A', 0x1E);    // yellow on blue
    put(79, 24, 'B', 0x4F);  // white on red, bottom-right cell
    render({}, halfFont.data());
    EXPECT_EQ(pixelAt(rgb, 0, 0), entry(14));
    EXPECT_EQ(pixelAt(rgb, 3, 13), entry(14));
    EXPECT_EQ(pixelAt(rgb, 4, 0), entry(1));
    EXPECT_EQ(pixelAt(rgb, 7, 13), entry(1));
    EXPECT_EQ(pixelAt(rgb, 8, 0), entry(7));  // the next cell, a blank in grey on black
    EXPECT_EQ(pixelAt(rgb, 12, 0), entry(0));
    EXPECT_EQ(pixelAt(rgb, 632, 336), entry(15));
    EXPECT_EQ(pixelAt(rgb, 639, 349), entry(4));
    EXPECT_EQ(entry(6), (Rgb{170, 85, 0}));  // the default palette's brown
}

TEST_F(TextFixture, SwatchesShowTheLoadedColours) {
    // The colour editor loads its palette and draws swatches of full
    // blocks in text colour e: a changed entry changes the swatch.
    put(10, 3, 219, 12);
    palette[12] = 0x3C;
    ASSERT_NE(platform::builtinFont8x14(), nullptr);
    render({}, platform::builtinFont8x14());
    for (int y = 3 * 14; y < 4 * 14; ++y)
        for (int x = 80; x < 88; ++x) ASSERT_EQ(pixelAt(rgb, x, y), (Rgb{255, 85, 85})) << x << "," << y;
    // Entry 0 is the background of every black cell, also the editor's own.
    palette[0] = 0x01;
    render({}, platform::builtinFont8x14());
    EXPECT_EQ(pixelAt(rgb, 0, 0), (Rgb{0, 0, 170}));
}

TEST_F(TextFixture, BackgroundTakesThreeBitsAndBit7Blinks) {
    put(0, 0, 'X', 0xF9);  // blinking light blue on grey (background 7, not 15)
    render(RenderPhase{true, false}, halfFont.data());
    EXPECT_EQ(pixelAt(rgb, 0, 0), entry(9));
    EXPECT_EQ(pixelAt(rgb, 4, 0), entry(7));
    render(RenderPhase{false, false}, halfFont.data());
    EXPECT_EQ(pixelAt(rgb, 0, 0), entry(7));  // off phase: only the background
    EXPECT_EQ(pixelAt(rgb, 4, 0), entry(7));
}

TEST_F(TextFixture, CursorUnderlinesTheCellWhileALineIsRead) {
    screen.cursorColumn = 5;
    screen.cursorRow = 2;
    put(5, 2, ' ', 0x0E);
    const int x = 5 * 8, top = 2 * 14;
    const std::vector<std::uint8_t> blank(256 * 14, 0);

    render(RenderPhase{true, true}, blank.data());  // not reading: no cursor
    for (int line = 0; line < 14; ++line) EXPECT_EQ(pixelAt(rgb, x, top + line), entry(0)) << line;

    screen.readingLine = true;
    render(RenderPhase{true, true}, blank.data());
    for (int line = 0; line < 14; ++line) {
        const bool underline = line == 11 || line == 12;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(pixelAt(rgb, x + k, top + line), underline ? entry(14) : entry(0)) << line;
    }
    EXPECT_EQ(pixelAt(rgb, x + 8, top + 11), entry(0));  // only that cell

    render(RenderPhase{true, false}, blank.data());  // the cursor's off phase
    EXPECT_EQ(pixelAt(rgb, x, top + 11), entry(0));
}

TEST_F(TextFixture, WithoutAFontNonBlankCharactersAreBlocks) {
    put(0, 0, 'A', 0x0F);
    put(1, 0, ' ', 0x0F);
    render({}, nullptr);
    EXPECT_EQ(pixelAt(rgb, 3, 7), entry(15));
    EXPECT_EQ(pixelAt(rgb, 8 + 3, 7), entry(0));
}

TEST(RenderScreen, FollowsTheVideoMode) {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    platform::setVideoMode(3);
    platform::setTextAttribute(0x0F);
    platform::clearScreen();
    platform::writeText(std::string(1, static_cast<char>(219)));
    picture::renderScreenPixels(pixels, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350);
    ASSERT_EQ(pixels.size(), 640u * 350u);
    EXPECT_EQ(pixelAt(pixels, 0, 0), (Rgb{255, 255, 255}));  // the full block, white
    EXPECT_EQ(pixelAt(pixels, 8, 0), (Rgb{0, 0, 0}));

    platform::setVideoMode(16);
    platform::video().planes[2][0] = 0x80;  // index 4: default palette entry 4, red
    picture::renderScreenPixels(pixels, w, h);
    EXPECT_EQ(pixelAt(pixels, 0, 0), (Rgb{170, 0, 0}));
    EXPECT_EQ(pixelAt(pixels, 1, 0), (Rgb{0, 0, 0}));
    platform::setVideoMode(3);
}

// The picture for PNG files is the window's picture byte for byte, in
// both modes: random display memory and palette, and a text screen with
// every attribute.
TEST(RenderScreen, RgbBytesAreTheWindowPixels) {
    std::mt19937 rng(24);
    auto same = [](const char* what) {
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0, w3 = 0, h3 = 0;
        picture::renderScreenPixels(pixels, w, h, RenderPhase{true, false});
        picture::renderScreen(rgb, w3, h3, RenderPhase{true, false});
        EXPECT_EQ(w3, w);
        EXPECT_EQ(h3, h);
        ASSERT_EQ(rgb.size(), pixels.size() * 3) << what;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixelAt(rgb, x, y) != pixelAt(pixels, x, y)) ++wrong;
        EXPECT_EQ(wrong, 0) << what;
    };
    platform::setVideoMode(16);
    for (auto& plane : platform::video().planes)
        for (auto& b : plane) b = static_cast<std::uint8_t>(rng());
    std::uint8_t table[17];
    for (auto& t : table) t = static_cast<std::uint8_t>(rng() & 63u);
    platform::setPaletteRegisters(table);
    same("graphics");
    platform::setVideoMode(3);
    platform::setPaletteRegisters(table);
    for (int a = 0; a < 256; ++a) {
        platform::setTextAttribute(static_cast<std::uint8_t>(a));
        platform::writeText(std::string(1, static_cast<char>(a)));
    }
    same("text");
    platform::setVideoMode(3);
}

}  // namespace
