// A scan line drawn through a mask of its pixels (the ordered-dither shades
// of the overlay plane).  Under the drawing set-up the register rules are
// worked out once and applied to the whole row; a byte whose mask is 0
// comes out unchanged from that rule, so the row is one pass per plane
// over all its bytes.

#include <cstring>

#include "ega/internal.h"

namespace ega {

void drawRowMask(std::int16_t y, const std::array<std::uint8_t, bytesPerRow>& mask) {
    setColourAndFunction(drawState().writeFunction, drawState().colour);
    const ScreenGeometry& g = screenGeometry();
    if (y < 0 || y > g.maxY || static_cast<std::size_t>(y) >= g.rowOffset.size()) return;
    const unsigned row = detail::pageBase(drawState().drawPage) + g.rowOffset[static_cast<std::size_t>(y)];
    // The last byte to write, found eight bytes at a time.
    int last = -1;
    for (int word = bytesPerRow / 8 - 1; word >= 0 && last < 0; --word) {
        std::uint64_t bits;
        std::memcpy(&bits, mask.data() + 8 * word, 8);
        if (bits == 0) continue;
        for (int b = 8 * word + 7; b >= 8 * word && last < 0; --b)
            if (mask[static_cast<std::size_t>(b)] != 0) last = b;
    }
    if (last < 0) return;
    AdapterRegisters& r = adapterRegisters();
    const unsigned lastOffset = row + static_cast<unsigned>(last);
    if (!detail::drawingSetUp(r)) {
        for (unsigned b = 0; b <= static_cast<unsigned>(last); ++b) {
            if (mask[b] == 0) continue;
            r.bitMask = mask[b];
            detail::readModifyWrite(static_cast<std::uint16_t>(row + b));
        }
        return;
    }
    // Each enabled plane's byte becomes ((old & keep) ^ flip) under its
    // mask and keeps its old bits elsewhere; the latches end holding the
    // last byte written as it was before its write.
    const detail::SetResetWrite w = detail::setResetWrite(r, r.setReset);
    FrameBuffer& fb = frameBuffer();
    const std::array<std::uint8_t, bytesPerRow> m = mask;  // no aliasing with display memory
    for (unsigned p = 0; p < 4; ++p) {
        r.latches[p] = fb[p][lastOffset];
        if (!((w.planes >> p) & 1u)) continue;
        std::uint8_t* q = fb[p].data() + row;
        const std::uint8_t keep = w.keep[p], flip = w.flip[p];
        for (std::size_t b = 0; b < bytesPerRow; ++b)
            q[b] = static_cast<std::uint8_t>((((q[b] & keep) ^ flip) & m[b]) | (q[b] & ~m[b]));
    }
    r.bitMask = mask[static_cast<std::size_t>(last)];
}

}  // namespace ega
