// Modes, pages, palette loading and the drawing set-up.

#include "ega_fixture.h"

#include <cstring>
#include <vector>

#include "ega/internal.h"
#include "platform/platform.h"
#include "picture/render.h"

namespace {

using Adapter = EgaTest;

// The byte at offset o of plane p becomes (7o + 13p + 1) mod 256. The planes differ at each offset
// and no run of bytes is constant, so a cleared, copied or swapped stretch shows up in the
// comparisons that follow.
void scribble() {
    for (int p = 0; p < 4; ++p) {
        for (int o = 0; o < 65536; ++o) ega::frameBuffer()[p][o] = static_cast<std::uint8_t>(o * 7 + p * 13 + 1);
    }
}

// Stops at the first differing byte, and an empty range counts as equal. The caller must keep from
// + count within the 65536 bytes of a plane.
bool planeEquals(int plane, std::size_t from, std::size_t count, std::uint8_t value) {
    for (std::size_t o = from; o < from + count; ++o) {
        if (ega::frameBuffer()[plane][o] != value) return false;
    }
    return true;
}

TEST_F(Adapter, EnterGraphicsModeResetsRegistersAndKeepsFontSlot) {
    ega::drawState().fontSlot = 2;
    ega::drawState().drawPage = 1;
    // Every register is first given a value other than the one expected below, so none of the
    // checks can pass on a value that was simply left alone.
    ega::adapterRegisters() = ega::AdapterRegisters{3, 0, 24, 2, 7, 1, {}};
    ega::enterGraphicsMode();
    const ega::AdapterRegisters& r = ega::adapterRegisters();
    EXPECT_EQ(platform::video().mode, 16);
    EXPECT_EQ(r.setReset, 15);
    EXPECT_EQ(r.enableSetReset, 15);
    EXPECT_EQ(r.bitMask, 255);
    EXPECT_EQ(r.mapMask, 15);
    EXPECT_EQ(r.functionSelect, 0);
    EXPECT_EQ(r.writeMode, 0);
    EXPECT_EQ(ega::drawState().drawPage, 0);
    EXPECT_EQ(ega::drawState().fontSlot, 2);
    // Row 349 is the last of 350, and at 80 bytes a row it starts at 349 * 80 = 27920. A page
    // therefore shows 28000 bytes, the length used by the overlay checks in the later tests.
    EXPECT_EQ(ega::screenGeometry().rowOffset[349], 27920);
    // The font slot outlives a mode change, and only the full driver reset takes it back to 0.
    ega::resetDriverState();
    EXPECT_EQ(ega::drawState().fontSlot, 0);
}

TEST_F(Adapter, DisplayControlTextModeIgnoresOtherBits) {
    // Both values have bit 0 clear, which selects text mode. The 8 would clear the overlay in
    // graphics mode but changes nothing here. Graphics mode is entered again on each round so that
    // there is a mode to leave.
    for (std::uint16_t flags : {0, 8}) {
        ega::displayControl(1);
        ega::displayControl(flags);
        EXPECT_FALSE(ega::drawState().graphicsOn);
        EXPECT_EQ(platform::video().mode, 3);
    }
}

TEST_F(Adapter, DisplayControl9KeepsTheMapPlanesAndClearsTheOverlay) {
    ega::displayControl(1);
    scribble();
    const ega::FrameBuffer before = snapshot();
    // 9 is 1 (graphics) + 8 (clear the overlay of the page to be drawn).
    ega::displayControl(9);
    EXPECT_EQ(platform::video().shownPage, 0);
    EXPECT_EQ(ega::drawState().drawPage, 0);
    EXPECT_TRUE(planeEquals(3, 0, 28000, 0));
    // The clearing must stop at the last visible byte: this compares the unused gap from 28000 to
    // 32767 and the whole of page 1, which starts at 32768.
    EXPECT_EQ(std::memcmp(&ega::frameBuffer()[3][28000], &before[3][28000], 65536 - 28000), 0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[p], before[p]);
    EXPECT_EQ(ega::drawState().planeMask, 8);
    EXPECT_EQ(ega::drawState().colour, 0);
    EXPECT_EQ(ega::drawState().writeFunction, 0);
    EXPECT_EQ(ega::adapterRegisters().mapMask, 8);
    EXPECT_EQ(ega::adapterRegisters().bitMask, 255);
}

TEST_F(Adapter, PageFlipsAlternateShownAndDrawnPages) {
    ega::displayControl(1);
    scribble();
    const ega::FrameBuffer before = snapshot();
    // 11 is 1 + 2 + 8: bit 1 shows page 0 and draws on page 1. 13 below has bit 2 in its place and
    // does the reverse. In both, the overlay cleared is that of the page about to be drawn, so the
    // picture on show is not disturbed.
    ega::displayControl(11);
    EXPECT_EQ(platform::video().shownPage, 0);
    EXPECT_EQ(ega::drawState().drawPage, 1);
    EXPECT_TRUE(planeEquals(3, 32768, 28000, 0));
    EXPECT_EQ(std::memcmp(&ega::frameBuffer()[3][0], &before[3][0], 28000), 0);
    ega::displayControl(13);
    EXPECT_EQ(platform::video().shownPage, 1);
    EXPECT_EQ(ega::drawState().drawPage, 0);
    EXPECT_TRUE(planeEquals(3, 0, 28000, 0));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(ega::frameBuffer()[p], before[p]);
}

TEST_F(Adapter, DisplayControl3LoadsThePaletteButLeavesTheOverlay) {
    ega::displayControl(1);
    scribble();
    ega::drawState().colour = 6;
    // Changed after the first call, so 15h can reach the video palette only if the next call loads
    // the table again.
    ega::featurePalette()[12] = 0x15;
    const ega::FrameBuffer before = snapshot();
    // 3 is 1 + 2, a page flip without the clear bit. The colour stays 6 here, whereas the clearing
    // call with 9 leaves it at 0.
    ega::displayControl(3);
    EXPECT_EQ(ega::frameBuffer(), before);
    EXPECT_EQ(ega::drawState().colour, 6);
    EXPECT_EQ(ega::drawState().drawPage, 1);
    EXPECT_EQ(platform::video().palette[12], 0x15);
    EXPECT_EQ(platform::video().palette[1], 0x01);
    EXPECT_EQ(platform::video().palette[9], 0x39);
    EXPECT_EQ(platform::video().palette[16], 0);
}

TEST_F(Adapter, ClearOverlayBit4ActsLikeBit3AndHighBitsAreIgnored) {
    ega::displayControl(1);
    scribble();
    ega::displayControl(1 | 16 | 0x8000);
    EXPECT_TRUE(planeEquals(3, 0, 28000, 0));
    // The scribbled byte here is (28000 * 7 + 3 * 13 + 1) mod 256 = 200, so a nonzero value shows
    // that the clearing ended with the visible page.
    EXPECT_NE(ega::frameBuffer()[3][28000], 0);
}

TEST_F(Adapter, SetColourAndFunctionTakesOnlyValidValues) {
    struct Case { int function, colour, wantFunction, wantColour; };
    const Case cases[] = {
        {5, 3, 16, 3},     // function kept, colour taken
        {24, 16, 24, 9},   // XOR taken, colour kept
        {280, 7, 24, 7},   // only the low 8 bits of the function count
        {-1, -1, 16, 9},   // both kept
        {8, 271, 8, 15},   // low 8 bits of the colour: 15
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so that a kept value is 16 or 9 and never a leftover of the
        // case before.
        ega::drawState().writeFunction = 16;
        ega::drawState().colour = 9;
        ega::drawState().planeMask = 0x3A;
        ega::setColourAndFunction(static_cast<std::int16_t>(c.function), static_cast<std::int16_t>(c.colour));
        EXPECT_EQ(ega::drawState().writeFunction, c.wantFunction) << c.function << "," << c.colour;
        EXPECT_EQ(ega::drawState().colour, c.wantColour) << c.function << "," << c.colour;
        // The registers are loaded from the state after the choice, so a rejected argument still
        // writes the kept value: -1, -1 gives 16 and 9.
        EXPECT_EQ(ega::adapterRegisters().functionSelect, c.wantFunction);
        EXPECT_EQ(ega::adapterRegisters().setReset, c.wantColour);
        EXPECT_EQ(ega::adapterRegisters().enableSetReset, 15);
        // Only the low four bits of the plane mask name planes: 3Ah becomes 0Ah, planes 1 and 3.
        EXPECT_EQ(ega::adapterRegisters().mapMask, 0x0A);
    }
}

TEST_F(Adapter, SetWriteModeAndSelectPages) {
    // The argument picks a drawing function, not the adapter's own write mode: 2 gives XOR (24)
    // and 1 gives plain replacement (0).
    ega::setWriteMode(2);
    EXPECT_EQ(ega::drawState().writeFunction, 24);
    ega::setWriteMode(1);
    EXPECT_EQ(ega::drawState().writeFunction, 0);
    EXPECT_EQ(ega::adapterRegisters().functionSelect, 0);
    ega::selectPages(1, 1);
    // 2 is no third page: both selections end at page 0. The -1 below does not turn into page 1
    // either, while the drawn page beside it still changes.
    ega::selectPages(2, 2);
    EXPECT_EQ(platform::video().shownPage, 0);
    EXPECT_EQ(ega::drawState().drawPage, 0);
    ega::selectPages(-1, 1);
    EXPECT_EQ(platform::video().shownPage, 0);
    EXPECT_EQ(ega::drawState().drawPage, 1);
}

TEST_F(Adapter, WriteModesFollowTheWriteRules) {
    ega::AdapterRegisters& r = ega::adapterRegisters();
    for (int p = 0; p < 4; ++p) ega::frameBuffer()[p][100] = 0xF0;
    // The read is made for its side effect of loading the four latches with F0h. The writes below
    // depend on them, and each new register set carries them over.
    ega::readDisplayByte(100);
    // Write mode 0: plane 0 from Set/Reset (1 -> ones), plane 1 from Set/Reset
    // (0 -> zeros), planes 2 and 3 from the CPU byte; XOR with the latch;
    // Bit Mask 3Ch; Map Mask leaves plane 3 alone.
    r = ega::AdapterRegisters{0b0001, 0b0011, 24, 0, 0x3C, 0b0111, r.latches};
    ega::writeDisplayByte(100, 0xAA);
    // Bits outside the mask come from the latch, C0h, and those inside from FFh ^ F0h, 0Ch,
    // together CCh. Plane 2 gets C0h | 18h = D8h in the same way.
    EXPECT_EQ(ega::frameBuffer()[0][100], (0xF0 & ~0x3C) | ((0xFF ^ 0xF0) & 0x3C));
    // This plane is written, but XOR with zeros gives the latch back.
    EXPECT_EQ(ega::frameBuffer()[1][100], 0xF0);
    EXPECT_EQ(ega::frameBuffer()[2][100], (0xF0 & ~0x3C) | ((0xAA ^ 0xF0) & 0x3C));
    EXPECT_EQ(ega::frameBuffer()[3][100], 0xF0);
    // Write mode 1 stores the latches whatever the Bit Mask.
    r.writeMode = 1;
    // Write mode 1 still obeys the Map Mask, so plane 3 has to be enabled for its latch to be
    // stored.
    r.mapMask = 15;
    ega::writeDisplayByte(200, 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(ega::frameBuffer()[p][200], 0xF0);
    // Write mode 2: plane p gets all ones where bit p of the byte is set.
    r = ega::AdapterRegisters{0, 0, 0, 2, 0xFF, 15, r.latches};
    // The low half of 35h is 0101, so planes 0 and 2 are set. The upper four bits have no plane.
    ega::writeDisplayByte(300, 0x35);
    EXPECT_EQ(ega::frameBuffer()[0][300], 0xFF);
    EXPECT_EQ(ega::frameBuffer()[1][300], 0x00);
    EXPECT_EQ(ega::frameBuffer()[2][300], 0xFF);
    EXPECT_EQ(ega::frameBuffer()[3][300], 0x00);
}

TEST_F(Adapter, FeaturePaletteStartsWithTheFeatureColours) {
    const ega::FeaturePalette& t = ega::featurePalette();
    // Entries n and n + 8 are the same feature with the overlay bit clear and set, because plane 3
    // adds 8 to the pixel's index.
    EXPECT_EQ(t[1], 0x01);
    EXPECT_EQ(t[9], 0x39);
    EXPECT_EQ(t[5], t[13]);  // land ll looks the same by day and night
    EXPECT_EQ(t[7], t[15]);  // frame too
    EXPECT_EQ(t[16], 0);
    // Names are padded with spaces to a fixed width of ten.
    for (std::string_view name : ega::featureNames) EXPECT_EQ(name.size(), 10u);
    EXPECT_EQ(ega::featureNames[4], "borders   ");
}

TEST_F(Adapter, ShownPageAppearsThroughThePalette) {
    ega::displayControl(1);
    // Ocean pixel (feature 1): dark 01h where the overlay is clear, light 39h where set.
    ega::fillPage(0, 1, 15);
    // Only the overlay plane is open, so the span turns index 1 into 9 and leaves the ocean's own
    // planes as they are.
    ega::drawState().planeMask = 8;
    ega::drawState().colour = 15;
    // Both ends are included, 100 to 200. Neither edge fills a whole byte: 100 is the fifth pixel
    // of byte 12 and 200 the first of byte 25, so the pixels at 99 and 201 test the edge masks.
    ega::drawSpan(100, 10, 200);
    ASSERT_EQ(platform::video().shownPage, 0);
    std::vector<std::uint32_t> pixels(picture::screenPixelCount);
    picture::renderGraphicsPixels(platform::video(), pixels.data());
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * 640 + std::size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0x0000AAu);      // 01h: blue at two thirds
    EXPECT_EQ(at(99, 10), 0x0000AAu);
    EXPECT_EQ(at(100, 10), 0x5555FFu);   // 39h: rgbB
    EXPECT_EQ(at(200, 10), 0x5555FFu);
    EXPECT_EQ(at(201, 10), 0x0000AAu);
    EXPECT_EQ(at(639, 349), 0x0000AAu);
}

}  // namespace
