// Spans drawn through a repeating bit pattern (the ordered-dither shades of
// the overlay plane).  Each byte of the span is one read-and-write-back
// with the Bit Mask loaded with the pattern and the span's part of the
// byte; under the drawing set-up the register rules are worked out once
// and applied to whole rows of bytes.

#include <algorithm>
#include <utility>

#include "ega/internal.h"

namespace ega {

void drawPatternSpan(std::int16_t x1in, std::int16_t yIn, std::int16_t x2in, std::uint8_t pattern) {
    setColourAndFunction(drawState().writeFunction, drawState().colour);
    int x1 = x1in, x2 = x2in;
    const int y = yIn;
    if (x1 > x2) std::swap(x1, x2);
    const ScreenGeometry& g = screenGeometry();
    if (y < 0 || y > g.maxY || static_cast<std::size_t>(y) >= g.rowOffset.size()) return;
    const int maxX = g.maxX;
    x1 = std::clamp(x1, 0, maxX);
    x2 = std::clamp(x2, 0, maxX);
    const unsigned row = detail::pageBase(drawState().drawPage) + g.rowOffset[static_cast<std::size_t>(y)];
    const unsigned first = row + static_cast<unsigned>(x1) / 8u;
    const unsigned last = row + static_cast<unsigned>(x2) / 8u;
    const auto firstMask = static_cast<std::uint8_t>(0xFFu >> (x1 & 7));
    const auto lastMask = static_cast<std::uint8_t>((0xFFu << (7 - (x2 & 7))) & 0xFFu);
    auto maskOf = [&](unsigned o) {
        unsigned m = pattern;
        if (o == first) m &= firstMask;
        if (o == last) m &= lastMask;
        return static_cast<std::uint8_t>(m);
    };
    AdapterRegisters& r = adapterRegisters();
    if (!detail::drawingSetUp(r)) {
        for (unsigned o = first; o <= last; ++o) {
            r.bitMask = maskOf(o);
            detail::readModifyWrite(static_cast<std::uint16_t>(o));
        }
        return;
    }
    // Each enabled plane's byte becomes ((old & keep) ^ flip) under the
    // mask and keeps its old bits elsewhere; the latches end holding the
    // last byte as it was before its write.
    const detail::SetResetWrite w = detail::setResetWrite(r, r.setReset);
    FrameBuffer& fb = frameBuffer();
    for (unsigned p = 0; p < 4; ++p) {
        std::uint8_t* q = fb[p].data();
        r.latches[p] = q[last];
        if (!((w.planes >> p) & 1u)) continue;
        const std::uint8_t keep = w.keep[p], flip = w.flip[p];
        auto apply = [&](unsigned o, std::uint8_t m) {
            q[o] = static_cast<std::uint8_t>((((q[o] & keep) ^ flip) & m) | (q[o] & ~m));
        };
        apply(first, maskOf(first));
        if (last == first) continue;
        for (unsigned o = first + 1; o < last; ++o) apply(o, pattern);
        apply(last, maskOf(last));
    }
    r.bitMask = maskOf(last);
}

}  // namespace ega
