// Pixels, lines, ellipse outlines and horizontal spans on the drawing page.
// Each pixel is one read-and-write-back of its byte with a one-bit Bit Mask,
// so the set-up loaded by setColourAndFunction decides what it becomes.
// Coordinates arrive as 16-bit values; the walks run in wider integers so
// that extreme arguments cannot overflow, and pixels off the screen are
// skipped one by one.

#include <cstdlib>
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
    setColourAndFunction(-1, -1);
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
    setColourAndFunction(-1, -1);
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

void drawSpan(std::int16_t x1in, std::int16_t yIn, std::int16_t x2in) {
    setColourAndFunction(drawState().writeFunction, drawState().colour);
    int x1 = x1in, x2 = x2in;
    const int y = yIn;
    if (x1 > x2) std::swap(x1, x2);
    const ScreenGeometry& g = screenGeometry();
    if (y < 0 || y > g.maxY || static_cast<std::size_t>(y) >= g.rowOffset.size()) return;
    const int maxX = g.maxX;
    if (x1 <= 0) x1 = 0;
    if (x1 >= maxX) x1 = maxX;
    if (x2 <= 0) x2 = 0;
    if (x2 >= maxX) x2 = maxX;
    if (x2 - x1 < 16) {
        for (int x = x1; x <= x2; ++x) plotAt(x, y);
        return;
    }
    AdapterRegisters& r = adapterRegisters();
    const unsigned row = detail::pageBase(drawState().drawPage) + g.rowOffset[static_cast<std::size_t>(y)];
    const unsigned first = row + static_cast<unsigned>(x1) / 8u;
    const unsigned last = row + static_cast<unsigned>(x2) / 8u;
    r.bitMask = static_cast<std::uint8_t>(0xFFu >> (x1 & 7));
    detail::readModifyWrite(static_cast<std::uint16_t>(first));
    r.bitMask = static_cast<std::uint8_t>((0xFFu << (7 - (x2 & 7))) & 0xFFu);
    detail::readModifyWrite(static_cast<std::uint16_t>(last));
    r.bitMask = 0xFF;
    detail::readModifyWriteRun(static_cast<std::uint16_t>(first + 1), last - first - 1);
}

}  // namespace ega
