// A plain model of the adapter for differential tests: every operation is
// the literal byte-by-byte walk (read a byte into the latches, write a byte
// through the write rules), with no shortcuts, on memory of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "ega/ega.h"
#include "ega/font.h"

namespace reference {

struct Model {
    std::vector<std::array<std::uint8_t, 65536>> planes = std::vector<std::array<std::uint8_t, 65536>>(4);
    ega::AdapterRegisters regs;
    ega::DrawState state;
    ega::ScreenGeometry geometry;

    // ------------------------------------------------------------ the adapter

    std::uint8_t read(std::uint16_t o) {
        for (int p = 0; p < 4; ++p) regs.latches[p] = planes[p][o];
        return regs.latches[0];
    }

    void write(std::uint16_t o, std::uint8_t v) {
        for (int p = 0; p < 4; ++p) {
            if (!((regs.mapMask >> p) & 1)) continue;
            const std::uint8_t latch = regs.latches[p];
            const int mode = regs.writeMode & 3;
            if (mode == 1) {
                planes[p][o] = latch;
                continue;
            }
            std::uint8_t data;
            if (mode == 2) data = ((v >> p) & 1) ? 0xFF : 0;
            else if ((regs.enableSetReset >> p) & 1) data = ((regs.setReset >> p) & 1) ? 0xFF : 0;
            else data = v;
            std::uint8_t res = data;
            switch (regs.functionSelect & 0x18) {
                case 8: res = data & latch; break;
                case 16: res = data | latch; break;
                case 24: res = data ^ latch; break;
                default: break;
            }
            planes[p][o] = static_cast<std::uint8_t>((res & regs.bitMask) | (latch & ~regs.bitMask));
        }
    }

    void readWriteBack(std::uint16_t o) { write(o, read(o)); }

    std::uint16_t pageBase(int page) const { return page == 1 ? 32768 : 0; }

    // ------------------------------------------------------------ set-up

    void setColourAndFunction(int function, int colour) {
        const int fn = function & 0xFF;
        if (fn == 0 || fn == 8 || fn == 16 || fn == 24) state.writeFunction = static_cast<std::uint8_t>(fn);
        regs.functionSelect = state.writeFunction;
        const int c = colour & 0xFF;
        if (c <= 15) state.colour = static_cast<std::uint8_t>(c);
        regs.setReset = state.colour;
        regs.enableSetReset = 15;
        regs.mapMask = state.planeMask & 15;
    }

    void setWriteMode(int mode) {
        state.writeFunction = mode == 2 ? 24 : 0;
        setColourAndFunction(-1, -1);
    }

    void fillDrawPage(int colour, int planesArg, int function) {
        setColourAndFunction(function, colour);
        regs.mapMask = planesArg & 15;
        regs.bitMask = 255;
        const std::uint16_t base = pageBase(state.drawPage);
        for (int w = 0; w <= geometry.lastPageWord; ++w) {
            readWriteBack(static_cast<std::uint16_t>(base + 2 * w));
            readWriteBack(static_cast<std::uint16_t>(base + 2 * w + 1));
        }
        regs.bitMask = 255;
        regs.mapMask = state.planeMask & 15;
    }

    // ------------------------------------------------------------ primitives

    void plotPixel(int x, int y) {
        if (static_cast<std::uint16_t>(x) > geometry.maxX || static_cast<std::uint16_t>(y) > geometry.maxY) return;
        if (x < 0 || y < 0) return;  // wider-than-16-bit values out of the walk
        regs.bitMask = static_cast<std::uint8_t>(128 >> (x % 8));
        readWriteBack(static_cast<std::uint16_t>(pageBase(state.drawPage) + geometry.rowOffset[y] + x / 8));
    }

    void drawLine(int x1, int y1, int x2, int y2) {
        setColourAndFunction(-1, -1);
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        if (dy > dx) {
            if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
            const int sx = x1 > x2 ? -1 : 1;
            int e = -(dy / 2), x = x1;
            for (int y = y1; y <= y2; ++y) {
                plotPixel(x, y);
                e += dx;
                if (e > 0) e -= dy, x += sx;
            }
        } else {
            if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
            const int sy = y1 > y2 ? -1 : 1;
            int e = -(dx / 2), y = y1;
            for (int x = x1; x <= x2; ++x) {
                plotPixel(x, y);
                e += dy;
                if (e > 0) e -= dx, y += sy;
            }
        }
    }

    void drawEllipse(int cx, int cy, int rx, int ry) {
        setColourAndFunction(-1, -1);
        long long i = 0, n = ry, d = 0;
        for (;;) {
            plotPixel(cx + static_cast<int>(i), cy + static_cast<int>(n));
            if (n > 0) plotPixel(cx + static_cast<int>(i), cy - static_cast<int>(n));
            if (i > 0) {
                plotPixel(cx - static_cast<int>(i), cy + static_cast<int>(n));
                if (n > 0) plotPixel(cx - static_cast<int>(i), cy - static_cast<int>(n));
            }
            const long long a = d + 1LL * ry * ry * (2 * i + 1);
            const long long b = d + 1LL * rx * rx * (1 - 2 * n);
            if (std::llabs(a) < std::llabs(b)) ++i, d = a;
            else --n, d = b;
            if (i > rx || n < 0) break;
        }
    }

    void drawSpan(int x1, int y, int x2) {
        setColourAndFunction(state.writeFunction, state.colour);
        if (x1 > x2) std::swap(x1, x2);
        if (y < 0 || y > geometry.maxY) return;
        const int maxX = geometry.maxX;
        x1 = x1 <= 0 ? 0 : (x1 >= maxX ? maxX : x1);
        x2 = x2 <= 0 ? 0 : (x2 >= maxX ? maxX : x2);
        if (x2 - x1 < 16) {
            for (int x = x1; x <= x2; ++x) plotPixel(x, y);
            return;
        }
        const int row = pageBase(state.drawPage) + geometry.rowOffset[y];
        regs.bitMask = static_cast<std::uint8_t>(255 >> (x1 % 8));
        readWriteBack(static_cast<std::uint16_t>(row + x1 / 8));
        regs.bitMask = static_cast<std::uint8_t>((255 << (7 - x2 % 8)) & 255);
        readWriteBack(static_cast<std::uint16_t>(row + x2 / 8));
        regs.bitMask = 255;
        for (int o = row + x1 / 8 + 1; o <= row + x2 / 8 - 1; ++o) readWriteBack(static_cast<std::uint16_t>(o));
    }

    void drawRowMask(int y, const std::array<std::uint8_t, 80>& mask) {
        setColourAndFunction(state.writeFunction, state.colour);
        if (y < 0 || y > geometry.maxY) return;
        const int row = pageBase(state.drawPage) + geometry.rowOffset[y];
        for (int b = 0; b < 80; ++b) {
            if (mask[b] == 0) continue;
            regs.bitMask = mask[b];
            readWriteBack(static_cast<std::uint16_t>(row + b));
        }
    }

    // ------------------------------------------------------------ text

    void drawChar(int& x, int y, std::uint8_t code) {
        const int slot = state.fontSlot & 3;
        ega::loadFontSlot(slot);
        const ega::FontSlot& font = ega::fontSlots()[slot];
        const std::uint8_t* glyph = font.glyphTable + code * font.height;
        setColourAndFunction(-1, -1);
        // Pixel position along the page as one long line: floor division.
        int xdiv = x / 8, xmod = x % 8;
        if (xmod < 0) xmod += 8, xdiv -= 1;
        const unsigned cellMask = 65280u >> xmod;
        auto touch = [&](int offset, unsigned mask) {
            if (offset < 0 || offset > geometry.lastPageByte) return;
            regs.bitMask = static_cast<std::uint8_t>(mask);
            readWriteBack(static_cast<std::uint16_t>(pageBase(state.drawPage) + offset));
        };
        for (int j = 0; j < font.height; ++j) {
            if (y + j < 0 || y + j > geometry.maxY) continue;
            const int offset = geometry.rowOffset[y + j] + xdiv;
            const unsigned rowBits = (unsigned(glyph[j]) << (8 - xmod)) & 0xFFFF;
            touch(offset, (rowBits & cellMask) >> 8);
            touch(offset + 1, rowBits & cellMask & 255);
            if (state.backgroundColour <= 15) {
                regs.setReset = state.backgroundColour;
                touch(offset, (~rowBits & cellMask) >> 8);
                touch(offset + 1, ~rowBits & cellMask & 255);
                regs.setReset = state.colour;
            }
        }
        x = static_cast<std::int16_t>(x + 8);
    }

    void drawText(int x, int y, std::string_view text) {
        for (std::size_t k = 0; k < text.size() && k < 255; ++k) drawChar(x, y, static_cast<std::uint8_t>(text[k]));
    }

    // ------------------------------------------------------------ page moves

    void copyPage(int from, int to, int planesArg) {
        regs.writeMode = 1;
        regs.mapMask = planesArg & 15;
        for (int o = 0; o <= geometry.lastPageByte; ++o) {
            read(static_cast<std::uint16_t>(pageBase(from) + o));
            write(static_cast<std::uint16_t>(pageBase(to) + o), 0);
        }
        regs.writeMode = 0;
        regs.mapMask = state.planeMask & 15;
    }

    void fillPage(int page, int value, int planesArg) {
        regs.writeMode = 2;
        regs.mapMask = planesArg & 15;
        for (int o = 0; o <= geometry.lastPageByte; ++o) {
            write(static_cast<std::uint16_t>(pageBase(page) + o), static_cast<std::uint8_t>(value));
        }
        regs.writeMode = 0;
        regs.mapMask = state.planeMask & 15;
    }
};

}  // namespace reference
