// Text cells and whole-page moves, checked on display memory.

#include "ega_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "temp_dir.h"

namespace {

using Text = EgaTest;
using Pages = EgaTest;
using Points = std::set<std::pair<int, int>>;

// A glyph of slot 0 that sets its first and last pixel columns somewhere.
constexpr std::uint8_t fullBlock = 219;

TEST_F(Text, CellBytesFollowTheStartingPixel) {
    ega::drawText(16, 0, "\xDB");
    for (int j = 0; j < 14; ++j) {
        EXPECT_EQ(ega::frameBuffer()[0][j * 80 + 2], 0xFF);
        EXPECT_EQ(ega::frameBuffer()[0][j * 80 + 3], 0x00);
    }
    SetUp();
    ega::drawText(19, 0, "\xDB");
    for (int j = 0; j < 14; ++j) {
        EXPECT_EQ(ega::frameBuffer()[0][j * 80 + 2], 0x1F);
        EXPECT_EQ(ega::frameBuffer()[0][j * 80 + 3], 0xE0);
    }
}

TEST_F(Text, OpaqueCellCoversTheWholeCellTransparentOnlyTheGlyph) {
    ega::fillPage(0, 3, 15);
    ega::drawState().backgroundColour = 0;
    ega::drawText(40, 20, "A");
    int lit = 0, background = 0;
    for (int y = 20; y < 34; ++y) {
        for (int x = 40; x < 48; ++x) {
            const int c = pixel(x, y);
            EXPECT_TRUE(c == 15 || c == 0);
            (c == 15 ? lit : background)++;
        }
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(pixel(39, 20), 3);
    EXPECT_EQ(pixel(48, 33), 3);
    SetUp();
    ega::fillPage(0, 3, 15);
    ega::drawState().backgroundColour = 255;
    ega::drawText(40, 20, "A");
    for (int y = 20; y < 34; ++y) {
        for (int x = 40; x < 48; ++x) EXPECT_TRUE(pixel(x, y) == 15 || pixel(x, y) == 3);
    }
}

TEST_F(Text, CharactersAdvanceEightPixelsInEveryFont) {
    for (std::uint8_t slot : {0, 1, 2, 3}) {
        SetUp();
        ega::drawState().fontSlot = slot;
        std::string text(5, static_cast<char>(fullBlock));
        ega::drawText(101, 50, text);
        const int height = ega::fontHeights[slot];
        Points want;
        for (int y = 50; y < 50 + height; ++y) {
            for (int x = 101; x < 101 + 40; ++x) want.insert({x, y});
        }
        EXPECT_EQ(litPixels(), want) << "slot " << int(slot);
    }
}

TEST_F(Text, ThreeCharactersNearTheBottomCoverTheirCells) {
    ega::drawState().backgroundColour = 1;
    ega::drawText(100, 335, "abc");
    Points want;
    for (int y = 335; y <= 348; ++y) {
        for (int x = 100; x <= 123; ++x) want.insert({x, y});
    }
    EXPECT_EQ(litPixels(), want);
}

TEST_F(Text, CellsRunOnIntoTheNextScanLineAndStopAtThePageEdges) {
    ega::drawText(636, 0, "\xDB");
    EXPECT_EQ(pixel(639, 0), 15);
    EXPECT_EQ(pixel(0, 1), 15);
    EXPECT_EQ(pixel(3, 1), 15);
    EXPECT_EQ(pixel(4, 1), 0);
    // Last scan lines and beyond: nothing outside page 0 is written.
    SetUp();
    const ega::FrameBuffer before = snapshot();
    ega::drawText(636, 340, "\xDB\xDB");
    ega::drawText(-3, -10, "\xDB");
    ega::drawText(0, 349, "\xDB");
    ega::drawText(-32768, 20000, "\xDB\xDB");
    ega::drawText(32760, -32768, "\xDB\xDB");
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(std::memcmp(&ega::frameBuffer()[p][28000], &before[p][28000], 65536 - 28000), 0);
    }
    EXPECT_EQ(pixel(0, 349), 15);
    EXPECT_EQ(pixel(12, 349), 0);  // the second cell at 644, 340 ran on into 4-11 of each next line
    EXPECT_EQ(pixel(639, 349), 15);  // the cell at 636, 349 has no next scan line
    // Negative x reaches back to the end of the scan line above.
    EXPECT_EQ(pixel(637, 2), 15);
    EXPECT_EQ(pixel(4, 3), 15);
    EXPECT_EQ(pixel(5, 3), 0);
}

TEST_F(Text, BuiltInSetsFillSlotsZeroAndTwo) {
    ega::drawText(0, 0, "x");
    EXPECT_EQ(ega::fontSlots()[0].glyphTable, platform::builtinFont8x14());
    EXPECT_EQ(ega::fontSlots()[2].glyphTable, platform::builtinFont8x8());
    EXPECT_EQ(ega::fontSlots()[1].glyphTable, nullptr);
    EXPECT_EQ(ega::fontSlots()[0].path, ega::fontDirectory() + "/14x9.fon");
    // The built-in 8x8 set carries glyphs for codes 128-255 as well.
    const std::uint8_t* upper = platform::builtinFont8x8() + 130 * 8;
    EXPECT_NE(std::count(upper, upper + 8, 0), 8);
}

TEST_F(Text, InstalledFontPathsFitFortyCharacters) {
    for (const char* name : ega::fontFileNames) {
        EXPECT_LE(ega::installedFontDirectory().size() + 1 + std::strlen(name), 40u) << name;
    }
}

TEST_F(Text, FontFilesHoldTheirGlyphs) {
    for (int slot = 0; slot < 4; ++slot) {
        const std::string path = ega::fontDirectory() + "/" + ega::fontFileNames[slot];
        EXPECT_EQ(std::filesystem::file_size(path), 256u * ega::fontHeights[slot]) << path;
    }
    // Slot 0's file and the built-in set are the same glyphs.
    std::ifstream f(ega::fontDirectory() + "/14x9.fon", std::ios::binary);
    std::vector<char> bytes(3584);
    f.read(bytes.data(), 3584);
    EXPECT_EQ(std::memcmp(bytes.data(), platform::builtinFont8x14(), 3584), 0);
}

TEST_F(Text, XorTextTwiceRestores) {
    ega::fillPage(0, 6, 15);
    const ega::FrameBuffer before = snapshot();
    ega::setWriteMode(2);
    ega::drawState().backgroundColour = 2;
    ega::drawText(13, 100, "Solvarin 12:00");
    EXPECT_NE(ega::frameBuffer(), before);
    ega::drawText(13, 100, "Solvarin 12:00");
    EXPECT_EQ(ega::frameBuffer(), before);
}

TEST_F(Text, AMissingOrShortFontFileIsReportedAndDrawsNothing) {
    const std::filesystem::path dir = freshDirectory("font");
    std::ofstream(dir / "8x9.fon", std::ios::binary) << std::string(2303, '\x55');
    setenv("SOLVARIN_FONT_DIR", dir.c_str(), 1);
    ega::resetFontSlots();
    const ega::FontLoad shortFile = ega::loadFontSlot(1);
    EXPECT_FALSE(shortFile.ok);
    EXPECT_EQ(shortFile.failure, (dir / "8x9.fon").string() + ": 2303 bytes, a font needs 2304");
    const ega::FontLoad missing = ega::loadFontSlot(3);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.failure.rfind((dir / "4x6.fon").string() + ": ", 0), 0u) << missing.failure;
    // Text in those slots draws nothing, and the x of a character moves on.
    for (std::uint8_t slot : {1, 3}) {
        ega::drawState().fontSlot = slot;
        ega::drawText(0, 0, "ab");
        std::int16_t x = 16;
        ega::drawChar(x, 20, 'a');
        EXPECT_EQ(x, 24);
        EXPECT_TRUE(litPixels().empty()) << int{slot};
    }
    // A longer file is fine: the bytes after the glyphs are ignored.
    std::ofstream(dir / "4x6.fon", std::ios::binary) << std::string(1600, '\x00');
    EXPECT_TRUE(ega::loadFontSlot(3).ok);
    ega::drawText(0, 0, "a");
    EXPECT_TRUE(litPixels().empty());
    // The built-in sets are always there.
    EXPECT_TRUE(ega::loadFontSlot(0).ok);
    EXPECT_TRUE(ega::loadFontSlot(2).ok);
    std::filesystem::remove_all(dir);
}

TEST_F(Text, FontDirectoryFromTheInstalledDataWithAPathOfAnyLength) {
    // Without SOLVARIN_FONT_DIR: the fonts folder of the first installed
    // data directory that has one, a path far longer than 40 characters.
    namespace fs = std::filesystem;
    const fs::path root = freshDirectory("font-search") / std::string(60, 'd');
    const fs::path fonts = root / "b" / "solvarin" / "fonts";
    fs::create_directories(fonts);
    fs::create_directories(root / "a" / "solvarin");  // data, but no fonts folder
    fs::copy_file(SOLVARIN_SOURCE_DIR "/data/fonts/8x9.fon", fonts / "8x9.fon", fs::copy_options::overwrite_existing);
    unsetenv("SOLVARIN_FONT_DIR");
    setenv("XDG_DATA_DIRS", ((root / "a").string() + ":" + (root / "b").string()).c_str(), 1);
    ega::resetFontSlots();
    EXPECT_EQ(ega::fontDirectory(), fonts.string());
    ega::drawState().fontSlot = 1;
    ega::drawText(0, 0, "A");
    EXPECT_EQ(ega::fontSlots()[1].path, (fonts / "8x9.fon").string());
    EXPECT_FALSE(litPixels().empty());
    // Without any, the directory configured at build time.
    setenv("XDG_DATA_DIRS", (root / "a").c_str(), 1);
    EXPECT_EQ(ega::fontDirectory(), ega::installedFontDirectory());
    hideMachineData();
    fs::remove_all(root.parent_path());
}

TEST_F(Pages, CopyPageCopiesTheSelectedPlanesOnly) {
    for (int p = 0; p < 4; ++p) {
        for (int o = 0; o < 65536; ++o) ega::frameBuffer()[p][o] = static_cast<std::uint8_t>(o * 3 + p * 50);
    }
    const ega::FrameBuffer before = snapshot();
    ega::drawState().planeMask = 6;
    ega::copyPage(0, 1, 8);
    EXPECT_EQ(std::memcmp(&ega::frameBuffer()[3][32768], &before[3][0], 28000), 0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[p], before[p]);
    EXPECT_EQ(ega::adapterRegisters().writeMode, 0);
    EXPECT_EQ(ega::adapterRegisters().mapMask, 6);
    ega::copyPage(0, 1, 15);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(std::memcmp(&ega::frameBuffer()[p][32768], &before[p][0], 28000), 0);
        EXPECT_EQ(std::memcmp(&ega::frameBuffer()[p][0], &before[p][0], 32768), 0);
        EXPECT_EQ(std::memcmp(&ega::frameBuffer()[p][60768], &before[p][60768], 65536 - 60768), 0);
    }
    const ega::FrameBuffer copied = snapshot();
    ega::copyPage(0, 0, 15);
    EXPECT_EQ(ega::frameBuffer(), copied);
}

TEST_F(Pages, FillPageSetsEachPlaneFromItsBit) {
    struct Case { int page, value, planes; std::array<int, 4> want; };
    const Case cases[] = {
        {0, 1, 15, {0xFF, 0, 0, 0}},
        {1, 31, 15, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0, 0, 8, {0x77, 0x77, 0x77, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (auto& plane : ega::frameBuffer()) plane.fill(0x77);
        ega::fillPage(static_cast<std::uint8_t>(c.page), static_cast<std::uint8_t>(c.value), static_cast<std::uint8_t>(c.planes));
        const std::size_t base = c.page == 1 ? 32768 : 0, other = c.page == 1 ? 0 : 32768;
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(ega::frameBuffer()[p][base], c.want[p]);
            EXPECT_EQ(ega::frameBuffer()[p][base + 27999], c.want[p]);
            EXPECT_EQ(ega::frameBuffer()[p][base + 28000], 0x77);
            EXPECT_EQ(ega::frameBuffer()[p][other], 0x77);
        }
        EXPECT_EQ(ega::adapterRegisters().writeMode, 0);
        EXPECT_EQ(ega::adapterRegisters().mapMask, ega::drawState().planeMask & 15);
    }
}

}  // namespace
