// Bitmap text: the four font slots and character cells drawn a glyph row
// at a time with the Bit Mask (two bytes per row for the glyph pixels, two
// more for an opaque background).
//
// Positions may come from files and lie anywhere.  A cell row is addressed
// as its scan line's offset plus x div 8 (rounded down, so negative x
// reaches back into the scan line above, as x beyond 639 runs on into the
// one below); rows outside scan lines 0 to maxY are skipped and bytes
// outside the drawing page are not touched.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "ega/font.h"
#include "ega/internal.h"
#include "platform/files.h"

namespace ega {

namespace {

struct FontStore {
    bool uninitialised = true;
    std::array<std::vector<std::uint8_t>, 4> loaded;  // tables read from files
};

FontStore& store() {
    static FontStore s;
    return s;
}

std::string slotPath(int slot) { return fontDirectory() + "/" + fontFileNames[static_cast<std::size_t>(slot)]; }

void initialiseSlots() {
    std::array<FontSlot, 4>& slots = fontSlots();
    for (int k = 0; k < 4; ++k) {
        FontSlot& s = slots[static_cast<std::size_t>(k)];
        s.glyphTable = nullptr;
        s.path = slotPath(k);
    }
    // The built-in 8x8 set as this platform provides it holds all 256 codes.
    slots[0].glyphTable = platform::builtinFont8x14();
    slots[2].glyphTable = platform::builtinFont8x8();
    store().uninitialised = false;
}

// Bytes of character cells under the drawing set-up (write mode 0,
// Set/Reset in every plane): the glyph pixels (fgMask) and the background
// pixels (bgMask) of a byte in one step, in every plane of the Map Mask.
// The two masks are disjoint, so this stores what the two read-and-write
// passes would.  The rules are plain members of a local object, so the
// stores into display memory (which may alias anything) do not force them
// to be read again.
struct CellBytes {
    std::uint8_t *q0, *q1, *q2, *q3;
    bool on0, on1, on2, on3;
    std::uint8_t fk0, fk1, fk2, fk3, ff0, ff1, ff2, ff3;
    std::uint8_t bk0, bk1, bk2, bk3, bf0, bf1, bf2, bf3;
    bool replacing;  // the new bits do not depend on the old
    int lastOffset;

    CellBytes(FrameBuffer& fb, unsigned base, int lastByte, const detail::SetResetWrite& fore,
              const detail::SetResetWrite& back)
        : q0(fb[0].data() + base), q1(fb[1].data() + base), q2(fb[2].data() + base), q3(fb[3].data() + base),
          on0(fore.planes & 1u), on1(fore.planes & 2u), on2(fore.planes & 4u), on3(fore.planes & 8u),
          fk0(fore.keep[0]), fk1(fore.keep[1]), fk2(fore.keep[2]), fk3(fore.keep[3]),
          ff0(fore.flip[0]), ff1(fore.flip[1]), ff2(fore.flip[2]), ff3(fore.flip[3]),
          bk0(back.keep[0]), bk1(back.keep[1]), bk2(back.keep[2]), bk3(back.keep[3]),
          bf0(back.flip[0]), bf1(back.flip[1]), bf2(back.flip[2]), bf3(back.flip[3]),
          replacing((fk0 | fk1 | fk2 | fk3 | bk0 | bk1 | bk2 | bk3) == 0), lastOffset(lastByte) {}

    void write(int offset, unsigned fgMask, unsigned bgMask) const {
        // A byte with no pixel of a cell keeps its bits.
        if ((fgMask | bgMask) == 0 || offset < 0 || offset > lastOffset) return;
        const auto o = static_cast<std::size_t>(offset);
        const auto mf = static_cast<std::uint8_t>(fgMask);
        const auto mb = static_cast<std::uint8_t>(bgMask);
        auto plane = [&](std::uint8_t* q, std::uint8_t fk, std::uint8_t ff, std::uint8_t bk, std::uint8_t bf) {
            constexpr std::uint8_t none = 0;
            q[o] = replacing ? detail::keepFlipCell(q[o], none, ff, mf, none, bf, mb)
                             : detail::keepFlipCell(q[o], fk, ff, mf, bk, bf, mb);
        };
        if (on0) plane(q0, fk0, ff0, bk0, bf0);
        if (on1) plane(q1, fk1, ff1, bk1, bf1);
        if (on2) plane(q2, fk2, ff2, bk2, bf2);
        if (on3) plane(q3, fk3, ff3, bk3, bf3);
    }
};

// Where a character cell drawn at x lies: x's pixel within its byte and
// the byte of x, rounded down (so that a negative x reaches back into the
// scan line above).
struct CellColumn {
    int shift;
    int column;
};

CellColumn cellColumn(int x) {
    const int shift = ((x % 8) + 8) % 8;
    return {shift, (x - shift) / 8};
}

// A glyph row moved to its cell's pixel: 16 bits across the byte of x and
// the byte after it.
unsigned placedRow(std::uint8_t glyphRow, int shift) { return (unsigned{glyphRow} << (8 - shift)) & 0xFFFFu; }

// The scan lines a cell row may lie on (0 to maxY, within the row table),
// read once, so that stores into display memory do not make them be read
// again.
struct RowTable {
    const std::uint16_t* offsets;
    int lastLine;

    // The page offset of a cell row's first byte on scan line `line`;
    // none off the lines.
    std::optional<int> start(int line, int column) const {
        if (line < 0 || line > lastLine) return std::nullopt;
        return offsets[line] + column;
    }
};

RowTable rowTable() {
    const ScreenGeometry& g = screenGeometry();
    return {g.rowOffset.data(), std::min<int>(g.maxY, static_cast<int>(g.rowOffset.size()) - 1)};
}

// The last row of a cell of `height` rows at (x, y) with a byte inside the
// page, or -1: rows after it change nothing.
int lastRowOnPage(const RowTable& rows, CellColumn at, int y, int height) {
    const int lastByte = screenGeometry().lastPageByte;
    int last = -1;
    for (int j = 0; j < height; ++j) {
        const std::optional<int> offset = rows.start(y + j, at.column);
        if (offset && *offset >= -1 && *offset <= lastByte) last = j;
    }
    return last;
}

}  // namespace

std::string installedFontDirectory() { return SOLVARIN_FONT_DIR; }

std::string fontDirectory() {
    const char* env = std::getenv("SOLVARIN_FONT_DIR");
    std::string dir;
    if (env && *env) {
        dir = env;
    } else {
        // The fonts folder of the first installed data directory that has
        // one (beside the program first), else the configured one.  The
        // path is held whole, whatever its length.
        dir = installedFontDirectory();
        for (const std::string& data : platform::installedDataDirectories()) {
            std::error_code ec;
            if (std::filesystem::is_directory(data + "/fonts", ec)) {
                dir = data + "/fonts";
                break;
            }
        }
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::array<FontSlot, 4>& fontSlots() {
    static std::array<FontSlot, 4> slots{{
        {fontHeights[0], {}, nullptr},
        {fontHeights[1], {}, nullptr},
        {fontHeights[2], {}, nullptr},
        {fontHeights[3], {}, nullptr},
    }};
    return slots;
}

void resetFontSlots() {
    FontStore& s = store();
    s.uninitialised = true;
    for (auto& t : s.loaded) t.clear();
    for (FontSlot& slot : fontSlots()) slot.glyphTable = nullptr;
}

FontLoad loadFontSlot(int slot) {
    if (store().uninitialised) initialiseSlots();
    FontSlot& s = fontSlots()[static_cast<std::size_t>(slot & 3)];
    if (s.glyphTable) return {};
    const std::size_t size = std::size_t{s.height} * 256;
    platform::FileResult file = platform::readWholeFile(s.path);
    if (!file.ok) return {false, s.path + ": " + (file.error.empty() ? "cannot be read" : file.error)};
    if (file.bytes.size() < size)
        return {false, s.path + ": " + std::to_string(file.bytes.size()) + " bytes, a font needs " + std::to_string(size)};
    std::vector<std::uint8_t>& table = store().loaded[static_cast<std::size_t>(slot & 3)];
    table.assign(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(size));
    s.glyphTable = table.data();
    return {};
}

namespace {

// The cell drawn under the drawing set-up, with the register rules worked
// out once per character: the same memory, latches and registers as
// drawCellByteWise.
void drawCellFast(int x, int y, const std::uint8_t* glyph, int height) {
    const DrawState& st = drawState();
    AdapterRegisters& r = adapterRegisters();
    FrameBuffer& fb = frameBuffer();
    const unsigned base = detail::pageBase(st.drawPage);
    const int lastByte = screenGeometry().lastPageByte;
    const bool opaque = st.backgroundColour <= 15;
    const CellColumn at = cellColumn(x);
    const unsigned cellMask = 0xFF00u >> at.shift;
    const detail::SetResetWrite fore = detail::setResetWrite(r, r.setReset);
    const detail::SetResetWrite back = detail::setResetWrite(r, st.backgroundColour);
    // One read-and-write of a byte under the rule w, as the adapter does it.
    auto touch = [&](int offset, unsigned mask, const detail::SetResetWrite& w) {
        if (offset < 0 || offset > lastByte) return;
        const std::size_t o = base + static_cast<unsigned>(offset);
        const auto m = static_cast<std::uint8_t>(mask);
        for (unsigned p = 0; p < 4; ++p) {
            const std::uint8_t latch = fb[p][o];
            r.latches[p] = latch;
            if ((w.planes >> p) & 1u) fb[p][o] = detail::keepFlip(latch, w.keep[p], w.flip[p], m);
        }
        r.bitMask = m;
    };
    // Rows before the last go in one step per byte (see CellBytes); the
    // last row on the page goes touch by touch, so that the registers end
    // as the byte-wise walk leaves them.
    const CellBytes cells(fb, base, lastByte, fore, back);
    const RowTable rows = rowTable();
    const int lastRow = lastRowOnPage(rows, at, y, height);
    for (int j = 0; j <= lastRow; ++j) {
        const std::optional<int> offset = rows.start(y + j, at.column);
        if (!offset) continue;
        const unsigned rowBits = placedRow(glyph[j], at.shift);
        const unsigned fg = rowBits & cellMask;
        const unsigned bg = opaque ? ~rowBits & cellMask : 0u;
        if (j < lastRow) {
            cells.write(*offset, fg >> 8, bg >> 8);
            cells.write(*offset + 1, fg & 0xFFu, bg & 0xFFu);
            continue;
        }
        touch(*offset, fg >> 8, fore);
        touch(*offset + 1, fg & 0xFFu, fore);
        if (opaque) {
            touch(*offset, bg >> 8, back);
            touch(*offset + 1, bg & 0xFFu, back);
        }
    }
}

// The cell drawn touch by touch through the adapter's read-and-write, for
// any register set-up: the glyph pixels in the colour, then the background
// pixels with Set/Reset holding the background colour.
void drawCellByteWise(int x, int y, const std::uint8_t* glyph, int height) {
    const DrawState& st = drawState();
    AdapterRegisters& r = adapterRegisters();
    const unsigned base = detail::pageBase(st.drawPage);
    const int lastByte = screenGeometry().lastPageByte;
    const CellColumn at = cellColumn(x);
    const unsigned cellMask = 0xFF00u >> at.shift;
    auto touch = [&](int offset, unsigned mask) {
        if (offset < 0 || offset > lastByte) return;
        r.bitMask = static_cast<std::uint8_t>(mask);
        detail::readModifyWrite(static_cast<std::uint16_t>(base + static_cast<unsigned>(offset)));
    };
    const RowTable rows = rowTable();
    for (int j = 0; j < height; ++j) {
        const std::optional<int> offset = rows.start(y + j, at.column);
        if (!offset) continue;
        const unsigned rowBits = placedRow(glyph[j], at.shift);
        const unsigned fg = rowBits & cellMask;
        touch(*offset, fg >> 8);
        touch(*offset + 1, fg & 0xFFu);
        if (st.backgroundColour <= 15) {
            r.setReset = st.backgroundColour;
            const unsigned bg = ~rowBits & cellMask;
            touch(*offset, bg >> 8);
            touch(*offset + 1, bg & 0xFFu);
            r.setReset = st.colour;
        }
    }
}

}  // namespace

void drawChar(std::int16_t& x, std::int16_t y, std::uint8_t code) {
    const int slot = drawState().fontSlot & 3;
    if (!loadFontSlot(slot).ok) {
        x = static_cast<std::int16_t>(x + 8);
        return;
    }
    const FontSlot& font = fontSlots()[static_cast<std::size_t>(slot)];
    const std::uint8_t* glyph = font.glyphTable + std::size_t{code} * font.height;
    loadDrawingSetUp();
    if (detail::drawingSetUp(adapterRegisters()))
        drawCellFast(x, y, glyph, font.height);
    else
        drawCellByteWise(x, y, glyph, font.height);
    x = static_cast<std::int16_t>(x + 8);
}

namespace {

// Bytes from..to-1 of a text row in one plane of the page q, the row
// starting at `offset`: the glyph pixels mf under the foreground rule, the
// background pixels mb under the background rule, eight bytes at a time,
// then one by one.
void writeRowBytes(std::uint8_t* q, int offset, int from, int to, const std::uint8_t* mf, const std::uint8_t* mb,
                   std::uint8_t fk, std::uint8_t ff, std::uint8_t bk, std::uint8_t bf) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t fk8 = fk * ones, ff8 = ff * ones, bk8 = bk * ones, bf8 = bf * ones;
    int k = from;
    for (; k + 8 <= to; k += 8) {
        std::uint64_t m, n, latch;
        std::memcpy(&m, mf + k, 8);
        std::memcpy(&n, mb + k, 8);
        std::uint8_t* at = q + (offset + k);
        std::memcpy(&latch, at, 8);
        const std::uint64_t v = detail::keepFlipCell(latch, fk8, ff8, m, bk8, bf8, n);
        std::memcpy(at, &v, 8);
    }
    for (; k < to; ++k) q[offset + k] = detail::keepFlipCell(q[offset + k], fk, ff, mf[k], bk, bf, mb[k]);
}

// All but the last character of a text at once, row by row: a byte that
// two neighbouring cells share is written in one step.  Only under the
// drawing set-up, and only where the cells' x does not wrap round the
// 16-bit range (they then lie on consecutive bytes of each row).  The
// memory is what character-by-character drawing gives; the registers are
// left to the last character, which the caller draws with drawChar.
bool drawLeadingCells(std::int16_t x, std::int16_t y, std::string_view text) {
    const int slot = drawState().fontSlot & 3;
    if (!loadFontSlot(slot).ok) return false;
    loadDrawingSetUp();
    AdapterRegisters& r = adapterRegisters();
    const int count = static_cast<int>(text.size());
    if (!detail::drawingSetUp(r) || int{x} + 8 * count > 32767) return false;

    const FontSlot& font = fontSlots()[static_cast<std::size_t>(slot)];
    const DrawState& st = drawState();
    const ScreenGeometry& g = screenGeometry();
    const unsigned base = detail::pageBase(st.drawPage);
    const bool opaque = st.backgroundColour <= 15;
    const detail::SetResetWrite fore = detail::setResetWrite(r, r.setReset);
    const detail::SetResetWrite back = detail::setResetWrite(r, st.backgroundColour);
    const CellBytes cells(frameBuffer(), base, g.lastPageByte, fore, back);

    const CellColumn at = cellColumn(x);
    const unsigned highMask = 0xFFu >> at.shift;             // a cell's part of its first byte
    const unsigned lowMask = (0xFF00u >> at.shift) & 0xFFu;  // and of the byte after
    const RowTable rows = rowTable();
    const std::uint8_t* const glyphs = font.glyphTable;
    const std::size_t height = font.height;
    // Each row: the glyph pixels and the background pixels of every byte
    // the text covers, worked out once, then written plane by plane.
    const auto bytes = static_cast<std::size_t>(count) + 1;
    std::array<std::uint8_t, 257> fgRow{}, bgRow{};
    std::array<const std::uint8_t*, 256> cellGlyph{};
    for (int k = 0; k < count; ++k)
        cellGlyph[static_cast<std::size_t>(k)] =
            glyphs + std::size_t{static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)])} * height;
    FrameBuffer& fb = frameBuffer();
    const int lastByte = g.lastPageByte;
    for (std::size_t j = 0; j < height; ++j) {
        const std::optional<int> rowStart = rows.start(y + static_cast<int>(j), at.column);
        if (!rowStart) continue;
        const int offset = *rowStart;
        unsigned carryFg = 0, carryBg = 0;  // the previous cell's part of this byte
        for (int k = 0; k < count; ++k) {
            const unsigned rowBits = placedRow(cellGlyph[static_cast<std::size_t>(k)][j], at.shift);
            const unsigned background = opaque ? ~rowBits & 0xFFFFu : 0u;
            fgRow[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(((rowBits >> 8) & highMask) | carryFg);
            bgRow[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(((background >> 8) & highMask) | carryBg);
            carryFg = rowBits & lowMask;
            carryBg = background & lowMask;
        }
        fgRow[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(carryFg);
        bgRow[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(carryBg);
        // The bytes inside the page.
        const int from = std::max(0, -offset);
        const int to = std::min(static_cast<int>(bytes), lastByte - offset + 1);
        if (from >= to) continue;
        for (unsigned p = 0; p < 4; ++p) {
            if ((fore.planes >> p) & 1u)
                writeRowBytes(fb[p].data() + base, offset, from, to, fgRow.data(), bgRow.data(), fore.keep[p],
                              fore.flip[p], back.keep[p], back.flip[p]);
        }
    }
    return true;
}

// Whether a cell at (x, y) of the current font reaches a byte of the page:
// only then does drawing it leave the registers as its own touches set them.
bool cellTouchesPage(int x, int y) {
    const int height = fontSlots()[static_cast<std::size_t>(drawState().fontSlot & 3)].height;
    return lastRowOnPage(rowTable(), cellColumn(x), y, height) >= 0;
}

}  // namespace

void drawText(std::int16_t x, std::int16_t y, std::string_view text) {
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    const int lastX = int{x} + 8 * static_cast<int>(n) - 8;
    if (n >= 2 && lastX <= 32767 && cellTouchesPage(lastX, y) && drawLeadingCells(x, y, text.substr(0, n - 1))) {
        x = static_cast<std::int16_t>(x + 8 * static_cast<int>(n - 1));
        drawChar(x, y, static_cast<std::uint8_t>(text[n - 1]));
        return;
    }
    for (std::size_t k = 0; k < n; ++k) drawChar(x, y, static_cast<std::uint8_t>(text[k]));
}

}  // namespace ega

namespace ega {

bool isEmpty(const PixelBox& b) { return b.right < b.left || b.bottom < b.top; }

bool overlaps(const PixelBox& a, const PixelBox& b) {
    if (isEmpty(a) || isEmpty(b)) return false;
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

PixelBox textBox(int x, int y, std::size_t length, int slot) {
    const int cells = static_cast<int>(std::min<std::size_t>(length, 255));
    const int height = fontHeights[static_cast<std::size_t>(slot & 3)];
    return PixelBox{x, y, x + 8 * cells - 1, y + height - 1};
}

}  // namespace ega
