// Pixels, lines, ellipse outlines and horizontal spans on the drawing page.
// Each pixel is one read-and-write-back of its byte with a one-bit Bit Mask,
// so the set-up loaded by setColourAndFunction decides what it becomes.
// Coordinates arrive as 16-bit values; the walks run in wider integers so
// that extreme arguments cannot overflow, and pixels off the screen are
// skipped one by one.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "ega/internal.h"

namespace ega {

namespace {

// Pixel at (x, y) with the set-up already loaded; off-screen does nothing.
inline void plotAt(int x, int y) {
    const ScreenGeometry& g = screenGeometry();
    if (x < 0 || y < 0 || x > g.maxX || y > g.maxY || static_cast<std::size_t>(y) >= g.rowOffset.size()) return;
    adapterRegisters().bitMask = static_cast<std::uint8_t>(0x80u >> (x & 7));
    const unsigned offset = detail::pageBase(drawState().drawPage) + g.rowOffset[static_cast<std::size_t>(y)] +
                            static_cast<unsigned>(x) / 8u;
    detail::readModifyWrite(static_cast<std::uint16_t>(offset));
}

}  // namespace

void plotPixel(std::int16_t x, std::int16_t y) { plotAt(x, y); }

void drawLine(std::int16_t x1in, std::int16_t y1in, std::int16_t x2in, std::int16_t y2in) {
    loadDrawingSetUp();
    int x1 = x1in, y1 = y1in, x2 = x2in, y2 = y2in;
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    if (dy > dx) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sx = x1 > x2 ? -1 : 1;
        int e = -(dy / 2);
        int x = x1;
        for (int y = y1; y <= y2; ++y) {
            plotAt(x, y);
            e += dx;
            if (e > 0) {
                e -= dy;
                x += sx;
            }
        }
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sy = y1 > y2 ? -1 : 1;
        int e = -(dx / 2);
        int y = y1;
        for (int x = x1; x <= x2; ++x) {
            plotAt(x, y);
            e += dy;
            if (e > 0) {
                e -= dx;
                y += sy;
            }
        }
    }
}

void drawEllipse(std::int16_t cxIn, std::int16_t cyIn, std::int16_t rxIn, std::int16_t ryIn) {
    loadDrawingSetUp();
    const int cx = cxIn, cy = cyIn;
    const std::int64_t rx = rxIn, ry = ryIn;
    // The error terms exceed 32 bits only for radii far beyond the screen;
    // 64-bit arithmetic keeps them exact there too.
    std::int64_t i = 0, n = ry, d = 0;
    const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
    for (;;) {
        const int pi = static_cast<int>(i), pn = static_cast<int>(n);
        plotAt(cx + pi, cy + pn);
        if (n > 0) plotAt(cx + pi, cy - pn);
        if (i > 0) {
            plotAt(cx - pi, cy + pn);
            if (n > 0) plotAt(cx - pi, cy - pn);
        }
        const std::int64_t a = d + ry2 * (2 * i + 1);
        const std::int64_t b = d + rx2 * (1 - 2 * n);
        if (std::llabs(a) < std::llabs(b)) {
            ++i;
            d = a;
        } else {
            --n;
            d = b;
        }
        if (i > rx || n < 0) break;
    }
}

namespace {

// A span's pixels x1 to x2 (x1 <= x2) on the screen, and the page offset
// of its scan line.
struct Span {
    int x1, x2;
    unsigned row;
};

// The ends in order and clipped to the screen's columns; none when the
// scan line is off the screen.
std::optional<Span> clipSpan(int x1, int y, int x2) {
    if (x1 > x2) std::swap(x1, x2);
    const ScreenGeometry& g = screenGeometry();
    if (y < 0 || y > g.maxY || static_cast<std::size_t>(y) >= g.rowOffset.size()) return std::nullopt;
    const int maxX = g.maxX;
    const unsigned row = detail::pageBase(drawState().drawPage) + g.rowOffset[static_cast<std::size_t>(y)];
    if (x1 <= 0) x1 = 0;
    if (x1 >= maxX) x1 = maxX;
    if (x2 <= 0) x2 = 0;
    if (x2 >= maxX) x2 = maxX;
    return Span{x1, x2, row};
}

// A short span under the drawing set-up, pixel by pixel a byte at a time:
// each pixel changes once whatever the order, and the registers end as
// after the last pixel, whose byte the latches then hold as it was just
// before that pixel.
void shortSpanFast(AdapterRegisters& r, const Span& s) {
    const detail::SetResetWrite w = detail::setResetWrite(r, r.setReset);
    FrameBuffer& fb = frameBuffer();
    const unsigned lastByte = s.row + static_cast<unsigned>(s.x2) / 8u;
    const auto lastBit = static_cast<std::uint8_t>(0x80u >> (s.x2 & 7));
    for (unsigned o = s.row + static_cast<unsigned>(s.x1) / 8u; o <= lastByte; ++o) {
        const int from = std::max<int>(s.x1, static_cast<int>(o - s.row) * 8);
        const int to = std::min<int>(s.x2, static_cast<int>(o - s.row) * 8 + 7);
        const auto mask = static_cast<std::uint8_t>((0xFFu >> (from & 7)) & (0xFFu << (7 - (to & 7))));
        const auto before = static_cast<std::uint8_t>(o == lastByte ? mask & ~lastBit : mask);
        for (unsigned p = 0; p < 4; ++p) {
            std::uint8_t* q = fb[p].data();
            const bool on = (w.planes >> p) & 1u;
            auto apply = [&](std::uint8_t m) {
                if (on) q[o] = detail::keepFlip<std::uint8_t>(q[o], w.keep[p], w.flip[p], m);
            };
            apply(before);
            if (o == lastByte) {
                r.latches[p] = q[o];
                apply(lastBit);
            }
        }
    }
    r.bitMask = lastBit;
}

// A long span under the drawing set-up (the shading's spans), with the
// register rules worked out once: the two end bytes under their masks, the
// bytes between as one run.  The latches end holding the last byte
// between, as after the byte-wise walk.
void longSpanFast(AdapterRegisters& r, const Span& s) {
    const detail::SetResetWrite w = detail::setResetWrite(r, r.setReset);
    FrameBuffer& fb = frameBuffer();
    const unsigned first = s.row + static_cast<unsigned>(s.x1) / 8u;
    const unsigned last = s.row + static_cast<unsigned>(s.x2) / 8u;  // at least two bytes after first
    const auto firstMask = static_cast<std::uint8_t>(0xFFu >> (s.x1 & 7));
    const auto lastMask = static_cast<std::uint8_t>((0xFFu << (7 - (s.x2 & 7))) & 0xFFu);
    const std::size_t between = last - first - 1;
    for (unsigned p = 0; p < 4; ++p) {
        std::uint8_t* q = fb[p].data();
        r.latches[p] = q[last - 1];
        if (!((w.planes >> p) & 1u)) continue;
        const std::uint8_t keep = w.keep[p], flip = w.flip[p];
        q[first] = detail::keepFlip(q[first], keep, flip, firstMask);
        q[last] = detail::keepFlip(q[last], keep, flip, lastMask);
        detail::keepFlipRun(q + first + 1, between, keep, flip);
    }
    r.bitMask = 0xFF;
}

// A long span under any other set-up: the end bytes under their masks,
// then the bytes between with a full mask, through the adapter's
// read-and-write.
void longSpanByteWise(AdapterRegisters& r, const Span& s) {
    const unsigned first = s.row + static_cast<unsigned>(s.x1) / 8u;
    const unsigned last = s.row + static_cast<unsigned>(s.x2) / 8u;
    r.bitMask = static_cast<std::uint8_t>(0xFFu >> (s.x1 & 7));
    detail::readModifyWrite(static_cast<std::uint16_t>(first));
    r.bitMask = static_cast<std::uint8_t>((0xFFu << (7 - (s.x2 & 7))) & 0xFFu);
    detail::readModifyWrite(static_cast<std::uint16_t>(last));
    r.bitMask = 0xFF;
    detail::readModifyWriteRun(static_cast<std::uint16_t>(first + 1), last - first - 1);
}

}  // namespace

void drawSpan(std::int16_t x1, std::int16_t y, std::int16_t x2) {
    setColourAndFunction(drawState().writeFunction, drawState().colour);
    const std::optional<Span> span = clipSpan(x1, y, x2);
    if (!span) return;
    AdapterRegisters& r = adapterRegisters();
    const bool fast = detail::drawingSetUp(r);
    if (span->x2 - span->x1 < 16) {
        if (fast) {
            shortSpanFast(r, *span);
        } else {
            for (int x = span->x1; x <= span->x2; ++x) plotAt(x, y);
        }
    } else if (fast) {
        longSpanFast(r, *span);
    } else {
        longSpanByteWise(r, *span);
    }
}

}  // namespace ega
