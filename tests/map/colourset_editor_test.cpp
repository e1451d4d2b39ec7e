// The colour set editor: its screen, the scanning of entered lines, and a
// whole session driven through the key script.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ega/palette.h"
#include "map/colourset_editor.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ColourSetEditor : testing::Test {
    fs::path dir, oldDir;
    void SetUp() override {
        ega::resetFeaturePalette();
        platform::setVideoMode(3);
        platform::setTextAttribute(14);
        oldDir = fs::current_path();
        dir = freshDirectory("cset");
        fs::current_path(dir);
    }
    void TearDown() override {
        platform::setKeyScriptForTest("");
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }
    static std::vector<std::string> rows(const std::string& text) {
        std::vector<std::string> r;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) r.push_back(line);
        return r;
    }
    std::string shot(const std::string& name) {
        std::ifstream in(dir / (name + ".txt"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static const platform::TextCell& cell(int column, int row) {
        return platform::textScreen().cells[std::size_t(row * platform::textColumns + column)];
    }
};

const std::string block6 = "\u2588\u2588\u2588\u2588\u2588\u2588";

TEST_F(ColourSetEditor, TheScreenShowsLettersSwatchesAndNumbers) {
    map::showColourSetScreen();
    const auto r = rows(platform::screenText());
    ASSERT_GE(r.size(), 13u);
    EXPECT_EQ(r[0], "");
    EXPECT_EQ(r[1], " feature             dark   ##           light  ##");
    EXPECT_EQ(r[2], "");
    EXPECT_EQ(r[3], " background          " + block6 + "  0      b    " + block6 + "  8");
    EXPECT_EQ(r[4], " ocean             B " + block6 + "  1    rgb  B " + block6 + "  9");
    EXPECT_EQ(r[7], " borders         R   " + block6 + "  4    rgbR   " + block6 + " 12");
    EXPECT_EQ(r[10], " frame        rgbRGB " + block6 + "  7    rgbRGB " + block6 + " 15");
    EXPECT_EQ(r[11], "");
    EXPECT_EQ(r[12], "Enter change ## and rgb Code -");

    // The swatch (a blank and six blocks) is in the entry's own colour on
    // black; everything else in colour 15.
    for (int f = 0; f < 8; ++f) {
        const int row = 3 + f;
        for (int c = 0; c < 20; ++c) EXPECT_EQ(cell(c, row).attr, 15) << f << ' ' << c;
        for (int c = 20; c <= 26; ++c) EXPECT_EQ(cell(c, row).attr, f) << f << ' ' << c;
        for (int c = 27; c < 40; ++c) EXPECT_EQ(cell(c, row).attr, 15) << f << ' ' << c;
        for (int c = 40; c <= 46; ++c) EXPECT_EQ(cell(c, row).attr, 8 + f) << f << ' ' << c;
        EXPECT_EQ(cell(21, row).ch, 219);
        EXPECT_EQ(cell(20, row).ch, ' ');
    }
    // The text colours are the palette entries themselves while it is shown.
    EXPECT_EQ(platform::video().palette, ega::featurePalette());
}

TEST_F(ColourSetEditor, EnteredLinesSetOneEntryFromTheirDigitsAndLetters) {
    const struct { const char* line; int entry; int value; } cases[] = {
        {"12 rgbR", 12, 0x3C}, {"3", 3, 0x00},       {"rgb", 0, 0x38},     {"1 2 B", 12, 0x01},
        {"5 bBbB", 5, 0x09},   {"9 rgbB", 9, 0x39},  {"rgbB9", 9, 0x39},   {"r9gbB", 9, 0x39},
        {"7 xyz!G", 7, 0x02},  {"65548 G", 12, 0x02},  // the number is taken modulo 65,536
        {"3                   R", 3, 0x00},            // the 21st character does not count
        {"15rRgGbB", 15, 0x3F}, {"65536000 R", 0, 0x04},
    };
    for (const auto& c : cases) {
        ega::resetFeaturePalette();
        ega::featurePalette()[std::size_t(c.entry)] = 0x2A;  // neither the old nor the new value
        ega::FeaturePalette expected = ega::featurePalette();
        expected[std::size_t(c.entry)] = std::uint8_t(c.value);
        map::applyColourSetLine(c.line);
        EXPECT_EQ(ega::featurePalette(), expected) << '"' << c.line << '"';
    }
    for (const char* unchanged : {"16 B", "99 B", "65552 R", "", "   ", "xyz"}) {
        ega::resetFeaturePalette();
        map::applyColourSetLine(unchanged);
        // With no digits "xyz" means entry 0 with no letters: black, as it is.
        EXPECT_EQ(ega::featurePalette(), ega::initialFeaturePalette) << '"' << unchanged << '"';
    }
}

TEST_F(ColourSetEditor, ASessionChangesTheLightBordersAndEndsInYellowText) {
    ega::featurePalette()[12] = 0x00;
    platform::setKeyScriptForTest("{shot before}12 rgbR{Enter}{shot after}{Enter}");
    map::editColourSet();
    EXPECT_EQ(ega::featurePalette()[12], 0x3C);
    ega::FeaturePalette others = ega::initialFeaturePalette;
    EXPECT_EQ(ega::featurePalette(), others);

    const auto before = rows(shot("before"));
    const auto after = rows(shot("after"));
    ASSERT_GE(before.size(), 13u);
    ASSERT_GE(after.size(), 13u);
    EXPECT_EQ(before[7], " borders         R   " + block6 + "  4           " + block6 + " 12");
    EXPECT_EQ(after[7], " borders         R   " + block6 + "  4    rgbR   " + block6 + " 12");
    // The typed line was echoed after the prompt, and the screen drawn anew.
    EXPECT_EQ(after[12], "Enter change ## and rgb Code -");

    // Back in the start-up text mode: a clear screen, the default palette,
    // yellow text.
    EXPECT_EQ(platform::video().mode, 3);
    EXPECT_EQ(platform::textAttribute(), 14);
    for (const std::string& r : rows(platform::screenText())) EXPECT_EQ(r, "");
    EXPECT_NE(platform::video().palette, ega::featurePalette());
}

TEST_F(ColourSetEditor, AnEmptyFirstLineLeavesThePaletteAsItWas) {
    platform::setKeyScriptForTest("{Enter}");
    map::editColourSet();
    EXPECT_EQ(ega::featurePalette(), ega::initialFeaturePalette);
    EXPECT_EQ(platform::textAttribute(), 14);
}

TEST_F(ColourSetEditor, EntriesZeroAndFifteenRecolourTheEditorAtTheNextRedisplay) {
    map::applyColourSetLine("0 R");
    map::applyColourSetLine("15 G");
    map::showColourSetScreen();
    EXPECT_EQ(platform::video().palette[0], 0x04);   // the screen's background
    EXPECT_EQ(platform::video().palette[15], 0x02);  // the colour of its text
}

}  // namespace
