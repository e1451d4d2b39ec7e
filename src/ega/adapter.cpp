// The adapter's write side and the driver's mode, page and set-up control.

#include <cstring>

#include "ega/ega.h"
#include "ega/font.h"
#include "ega/internal.h"
#include "ega/palette.h"

namespace ega {

// Applies byte writes to a four-plane picture memory through a set of emulated registers, and sets
// up those registers, the pages and the palette for drawing. Registers, geometry and drawing state
// are single shared instances, so a write depends on what earlier calls left in them. DrawState
// holds the chosen colour, function and planes; they take effect on writes once
// setColourAndFunction() has copied them to the registers. displayControl() enters or leaves
// graphics and, in graphics, selects pages, palette and overlay plane.
FrameBuffer& frameBuffer() { return platform::video().planes; }

AdapterRegisters& adapterRegisters() {
    static AdapterRegisters regs;
    return regs;
}

ScreenGeometry& screenGeometry() {
    static ScreenGeometry geometry;
    return geometry;
}

DrawState& drawState() {
    static DrawState state;
    return state;
}

// Loads the latches of all four planes, though only plane 0's byte is returned. As on the real
// adapter, the latches are what a later write combines with, so callers may read just for this
// effect.
std::uint8_t readDisplayByte(std::uint16_t offset) {
    FrameBuffer& fb = frameBuffer();
    AdapterRegisters& r = adapterRegisters();
    for (std::size_t p = 0; p < 4; ++p) r.latches[p] = fb[p][offset];
    return r.latches[0];
}

// The latches are not refreshed here: a write that is to combine with the present contents needs
// readDisplayByte() at the same offset first. Bit p of mapMask admits plane p, so a mask of 8
// changes plane 3 alone.
void writeDisplayByte(std::uint16_t offset, std::uint8_t value) {
    FrameBuffer& fb = frameBuffer();
    const AdapterRegisters& r = adapterRegisters();
    for (unsigned p = 0; p < 4; ++p) {
        if (!(r.mapMask & (1u << p))) continue;
        fb[p][offset] = detail::planeResult(r, p, value);
    }
}

void writeDisplayBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    const AdapterRegisters& r = adapterRegisters();
    FrameBuffer& fb = frameBuffer();
    // Write mode 0 without Set/Reset, replace, full Bit Mask: the bytes go
    // straight into the enabled planes (the map loader's case).
    const bool plain = (r.writeMode & 3) != 1 && (r.writeMode & 3) != 2 && (r.enableSetReset & 15) == 0 &&
                       (r.functionSelect & 0x18) == FN_REPLACE && r.bitMask == 0xFF;
    // The sum is taken in size_t so that it cannot wrap at 65536. A run that would pass the
    // plane's end takes the byte loop instead, whose 16-bit offset goes from 65535 to 0.
    if (plain && std::size_t{offset} + bytes.size() <= planeBytes) {
        for (unsigned p = 0; p < 4; ++p) {
            if (r.mapMask & (1u << p)) std::memcpy(&fb[p][offset], bytes.data(), bytes.size());
        }
        return;
    }
    std::uint16_t o = offset;
    for (std::uint8_t v : bytes) {
        writeDisplayByte(o, v);
        o = static_cast<std::uint16_t>(o + 1);
    }
}

// ---------------------------------------------------------------- modes and pages

namespace {

// The drawing colours and rule at their start: white over black, all
// planes, replace.  The page drawn on and the graphics flag are kept.
void resetDrawColours(DrawState& s) {
    const DrawState start;
    s.backgroundColour = start.backgroundColour;
    s.colour = start.colour;
    s.planeMask = start.planeMask;
    s.writeFunction = start.writeFunction;
}

}  // namespace

// A page is 640 / 8 = 80 bytes by 350 rows, 28000 bytes, hence the last byte 27999 and the last
// 16-bit word 13999. enterGraphicsMode() sets the same four values, so the two must agree.
void resetDriverState() {
    ScreenGeometry& g = screenGeometry();
    g.maxX = 639;
    g.maxY = 349;
    g.lastPageWord = 13999;
    g.lastPageByte = 27999;
    DrawState& s = drawState();
    resetDrawColours(s);
    s.fontSlot = 0;
}

// Clearing graphicsOn makes the next displayControl() with DC_GRAPHICS enter the mode afresh; no
// video mode is set here.
void reset() {
    resetFeaturePalette();
    resetFontSlots();
    drawState().graphicsOn = false;
    resetDriverState();
}

void buildRowTable() {
    ScreenGeometry& g = screenGeometry();
    // For maxX 639 this is 80 bytes, so row 349 starts at 27920. The geometry must be set before
    // the table is built.
    const std::uint16_t perRow = static_cast<std::uint16_t>((g.maxX + 1u) / 8u);
    for (std::size_t y = 0; y < g.rowOffset.size() && y <= g.maxY; ++y) {
        g.rowOffset[y] = static_cast<std::uint16_t>(perRow * y);
    }
}

void resetAdapterRegisters() {
    AdapterRegisters& r = adapterRegisters();
    r.setReset = 15;
    r.enableSetReset = 15;
    r.bitMask = 0xFF;
    r.mapMask = 15;
    r.functionSelect = FN_REPLACE;
    r.writeMode = 0;
    resetDrawColours(drawState());
}

void enterGraphicsMode() {
    platform::setVideoMode(16);
    ScreenGeometry& g = screenGeometry();
    g.maxX = 639;
    g.maxY = 349;
    g.lastPageByte = 27999;
    g.lastPageWord = 13999;
    buildRowTable();
    drawState().drawPage = 0;
    resetAdapterRegisters();
}

void leaveGraphicsMode() { platform::setVideoMode(3); }

// Any value other than 1 selects page 0, for showing and drawing alike.
void selectPages(std::int16_t shown, std::int16_t draw) {
    drawState().drawPage = draw == 1 ? 1 : 0;
    platform::selectDisplayPage(shown == 1 ? 1 : 0);
}

void setPalette(const FeaturePalette& table) { platform::setPaletteRegisters(table.data()); }

void displayControl(std::uint16_t flags) {
    DrawState& s = drawState();
    if (!(flags & DC_GRAPHICS)) {
        leaveGraphicsMode();
        s.graphicsOn = false;
        return;
    }
    // While graphics is already on, a call skips the mode set and renews only the pages, palette
    // and overlay mask.
    if (!s.graphicsOn) enterGraphicsMode();
    selectPages((flags & DC_SHOW_PAGE_1) ? 1 : 0, (flags & DC_DRAW_PAGE_1) ? 1 : 0);
    setPalette(featurePalette());
    // Mask 8 is plane 3 alone, so the clear below leaves planes 0 to 2 as they are. Without a
    // clear the mask reaches mapMask only at the next setColourAndFunction().
    s.planeMask = 8;
    if (flags & (DC_CLEAR_OVERLAY | DC_CLEAR_OVERLAY_BIT4)) fillDrawPage(0, s.planeMask, 0);
    s.graphicsOn = true;
}

// Only the low byte of each argument counts, and a value out of range keeps the present setting:
// colour 259 selects 3, while -1 becomes 255 and changes nothing.
void setColourAndFunction(std::int16_t function, std::int16_t colour) {
    DrawState& s = drawState();
    AdapterRegisters& r = adapterRegisters();
    const auto fn = static_cast<std::uint8_t>(static_cast<std::uint16_t>(function) & 0xFF);
    if (fn == FN_REPLACE || fn == FN_AND || fn == FN_OR || fn == FN_XOR) s.writeFunction = fn;
    r.functionSelect = s.writeFunction;
    const auto c = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour) & 0xFF);
    if (c <= 15) s.colour = c;
    r.setReset = s.colour;
    r.enableSetReset = 15;
    r.mapMask = static_cast<std::uint8_t>(s.planeMask & 15);
}

void loadDrawingSetUp() { setColourAndFunction(-1, -1); }

// Sets the logical function, not the register field writeMode: 2 gives exclusive-or, any other
// value replace. Colour and planes stay.
void setWriteMode(std::int16_t mode) {
    drawState().writeFunction = mode == 2 ? FN_XOR : FN_REPLACE;
    loadDrawingSetUp();
}

// The planes given hold for this fill only, but a valid colour or function stays in DrawState
// afterwards for later drawing.
void fillDrawPage(std::int16_t colour, std::int16_t planes, std::int16_t function) {
    setColourAndFunction(function, colour);
    AdapterRegisters& r = adapterRegisters();
    r.mapMask = static_cast<std::uint8_t>(static_cast<std::uint16_t>(planes) & 15);
    r.bitMask = 0xFF;
    // Read and write back every byte 0 to 27999 of the drawing page: with
    // Set/Reset on all planes and a full Bit Mask this is a run of
    // read-modify-writes with one constant datum per plane.
    const std::uint16_t base = detail::pageBase(drawState().drawPage);
    // lastPageWord is an index, not a count: 13999 * 2 + 2 gives 28000 bytes.
    const std::size_t count = std::size_t{screenGeometry().lastPageWord} * 2 + 2;
    detail::readModifyWriteRun(base, count);
    r.bitMask = 0xFF;
    r.mapMask = static_cast<std::uint8_t>(drawState().planeMask & 15);
}

}  // namespace ega
