// The built-in 8x8 character set of the city names: letters in columns 0-6
// with two-pixel strokes, column 7 left blank between letters, the shade,
// block and box-drawing characters filling the cell, and its slot file
// holding the same glyphs.

#include "ega_fixture.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/platform.h"

namespace {

using Charset8x8 = EgaTest;

bool inked(int code, int x, int y) {
    return (platform::builtinFont8x8()[code * 8 + y] >> (7 - x)) & 1;
}

// Lengths of the runs of set pixels in one glyph row, left to right.
std::vector<int> runs(int code, int y) {
    std::vector<int> lengths;
    int run = 0;
    for (int x = 0; x <= 8; ++x) {
        if (x < 8 && inked(code, x, y)) {
            ++run;
        } else if (run) {
            lengths.push_back(run);
            run = 0;
        }
    }
    return lengths;
}

TEST_F(Charset8x8, OnlyTheCellCharactersUseTheLastColumn) {
    for (int code = 0; code < 256; ++code) {
        if (code >= 176 && code <= 223) continue;
        for (int y = 0; y < 8; ++y) EXPECT_FALSE(inked(code, 7, y)) << "code " << code << ", row " << y;
    }
    for (int code = 33; code < 127; ++code) {
        int ink = 0;
        for (int y = 0; y < 8; ++y) ink += static_cast<int>(runs(code, y).size());
        EXPECT_GT(ink, 0) << "code " << code << " is blank";
    }
}

// Every row of a letter or digit holds a stroke two or more pixels wide; a
// one-pixel run appears only as the middle one of three strokes in a row
// (m, w, M, W), where seven columns leave no room for three wide ones.
TEST_F(Charset8x8, LettersAndDigitsHaveTwoPixelStrokes) {
    for (int code = 33; code < 127; ++code) {
        if (!std::isalnum(code)) continue;
        int wideRows = 0;
        for (int y = 0; y < 8; ++y) {
            const std::vector<int> r = runs(code, y);
            if (r.empty()) continue;
            int widest = 0, single = 0;
            for (int n : r) {
                widest = std::max(widest, n);
                single += n == 1;
            }
            EXPECT_GE(widest, 2) << char(code) << ", row " << y;
            if (single) {
                EXPECT_GE(r.size(), 3u) << char(code) << ", row " << y;
            }
            ++wideRows;
        }
        EXPECT_GE(wideRows, 4) << char(code);
    }
}

TEST_F(Charset8x8, ShadeBlockAndBoxCharactersReachTheCellEdges) {
    // The edges a character's ink must touch, and must not: up, down, left, right.
    struct Case { int code; bool up, down, left, right; };
    const Case lines[] = {
        {179, true, true, false, false},  {196, false, false, true, true}, {197, true, true, true, true},
        {186, true, true, false, false},  {205, false, false, true, true}, {206, true, true, true, true},
        {218, false, true, false, true},  {191, false, true, true, false}, {192, true, false, false, true},
        {217, true, false, true, false},  {201, false, true, false, true}, {188, true, false, true, false},
        {195, true, true, false, true},   {180, true, true, true, false},  {194, false, true, true, true},
        {193, true, false, true, true},
    };
    for (const Case& c : lines) {
        bool up = false, down = false, left = false, right = false;
        for (int k = 0; k < 8; ++k) {
            up |= inked(c.code, k, 0);
            down |= inked(c.code, k, 7);
            left |= inked(c.code, 0, k);
            right |= inked(c.code, 7, k);
        }
        EXPECT_EQ(up, c.up) << "code " << c.code;
        EXPECT_EQ(down, c.down) << "code " << c.code;
        EXPECT_EQ(left, c.left) << "code " << c.code;
        EXPECT_EQ(right, c.right) << "code " << c.code;
    }
    // Full and half blocks cover exactly their part of the cell.
    struct Block { int code, x0, x1, y0, y1; };
    const Block blocks[] = {{219, 0, 7, 0, 7}, {220, 0, 7, 4, 7}, {221, 0, 3, 0, 7}, {222, 4, 7, 0, 7}, {223, 0, 7, 0, 3}};
    for (const Block& b : blocks) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(inked(b.code, x, y), x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
                    << "code " << b.code << " at " << x << ", " << y;
            }
        }
    }
    // Shades have ink in both halves of every row, light to dark.
    int previous = 0;
    for (int code : {176, 177, 178}) {
        int count = 0;
        for (int y = 0; y < 8; ++y) {
            bool leftHalf = false, rightHalf = false;
            for (int x = 0; x < 8; ++x) {
                (x < 4 ? leftHalf : rightHalf) |= inked(code, x, y);
                count += inked(code, x, y);
            }
            EXPECT_TRUE(leftHalf && rightHalf) << "code " << code << ", row " << y;
        }
        EXPECT_GT(count, previous) << "code " << code;
        previous = count;
    }
}

TEST_F(Charset8x8, SlotFileHoldsTheBuiltInSet) {
    std::ifstream f(ega::fontDirectory() + "/8x8.fon", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(std::memcmp(bytes.data(), platform::builtinFont8x8(), 2048), 0);

    // A platform without the built-in set reads slot 2 from that file; the
    // names drawn from it are the same in display memory.
    ega::drawState().fontSlot = 2;
    ega::drawText(37, 100, "Anchorage, Rio de Janeiro");
    const ega::FrameBuffer fromBuiltIn = snapshot();
    SetUp();
    ega::loadFontSlot(0);
    ega::fontSlots()[2].glyphTable = nullptr;
    ega::loadFontSlot(2);
    ASSERT_NE(ega::fontSlots()[2].glyphTable, platform::builtinFont8x8());
    EXPECT_EQ(std::memcmp(ega::fontSlots()[2].glyphTable, platform::builtinFont8x8(), 2048), 0);
    ega::drawState().fontSlot = 2;
    ega::drawText(37, 100, "Anchorage, Rio de Janeiro");
    EXPECT_EQ(ega::frameBuffer(), fromBuiltIn);
}

}  // namespace
