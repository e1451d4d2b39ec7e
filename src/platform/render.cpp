// The screen as RGB: the shown graphics page decoded a byte of each plane
// at a time through a per-palette-entry colour table, or the text screen
// drawn cell by cell with the 8x14 character set.

#include "platform/render.h"

namespace platform {

namespace {

constexpr std::size_t pageStride = 32768;          // plane offset of page 1
constexpr std::size_t bytesPerLine = 80;
constexpr std::size_t pageBytes = bytesPerLine * screenPixelsHigh;  // 28,000
constexpr std::size_t rgbBytes = std::size_t{screenPixelsWide} * screenPixelsHigh * 3;
constexpr int cellWidth = 8;
constexpr int cellHeight = 14;
// The underline cursor of the 8x14 text mode covers these glyph rows.
constexpr int cursorFirstRow = 11;
constexpr int cursorLastRow = 12;

// spread[b]: the eight bits of b as eight bytes of 0 or 1, leftmost pixel
// (bit 7) in the lowest byte, so one plane's contribution to eight pixel
// indices is a single shift and OR.
struct SpreadTable {
    std::uint64_t v[256];
    constexpr SpreadTable() : v{} {
        for (unsigned b = 0; b < 256; ++b) {
            std::uint64_t s = 0;
            for (unsigned k = 0; k < 8; ++k) s |= std::uint64_t{(b >> (7 - k)) & 1u} << (8 * k);
            v[b] = s;
        }
    }
};
constexpr SpreadTable spread{};

using ColourTable = std::array<std::array<std::uint8_t, 3>, 16>;

ColourTable paletteColours(const std::array<std::uint8_t, 17>& palette) {
    ColourTable t{};
    for (std::size_t k = 0; k < 16; ++k) t[k] = colourCodeRgb(palette[k]);
    return t;
}

// The fallback glyph while no character set is available: a solid block
// for every character that is not blank.
bool blankCode(std::uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

}  // namespace

std::array<std::uint8_t, 3> colourCodeRgb(std::uint8_t code) {
    auto channel = [code](unsigned primaryBit, unsigned secondaryBit) {
        const unsigned level = 2u * ((code >> primaryBit) & 1u) + ((code >> secondaryBit) & 1u);
        return static_cast<std::uint8_t>(85u * level);
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

void renderGraphicsPage(const VideoHardware& hw, std::uint8_t* rgb) {
    const ColourTable colours = paletteColours(hw.palette);
    const std::size_t base = hw.shownPage == 1 ? pageStride : 0;
    const std::uint8_t* p0 = hw.planes[0].data() + base;
    const std::uint8_t* p1 = hw.planes[1].data() + base;
    const std::uint8_t* p2 = hw.planes[2].data() + base;
    const std::uint8_t* p3 = hw.planes[3].data() + base;
    std::uint8_t* out = rgb;
    for (std::size_t i = 0; i < pageBytes; ++i) {
        const std::uint64_t idx = spread.v[p0[i]] | (spread.v[p1[i]] << 1) | (spread.v[p2[i]] << 2) |
                                  (spread.v[p3[i]] << 3);
        for (unsigned k = 0; k < 8; ++k) {
            const auto& c = colours[static_cast<std::size_t>((idx >> (8 * k)) & 15u)];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out += 3;
        }
    }
}

void renderTextScreen(const TextScreen& screen, const std::array<std::uint8_t, 17>& palette,
                      const std::uint8_t* font8x14, RenderPhase phase, std::uint8_t* rgb) {
    const ColourTable colours = paletteColours(palette);
    const bool cursorShown = phase.cursorOn && screen.readingLine && screen.cursorRow >= 0 &&
                             screen.cursorRow < textRows && screen.cursorColumn >= 0 &&
                             screen.cursorColumn < textColumns;
    std::uint8_t* out = rgb;
    for (int row = 0; row < textRows; ++row) {
        for (int line = 0; line < cellHeight; ++line) {
            for (int column = 0; column < textColumns; ++column) {
                const TextCell& cell = screen.cells[static_cast<std::size_t>(row * textColumns + column)];
                const auto& fg = colours[cell.attr & 15u];
                const auto& bg = colours[(cell.attr >> 4) & 7u];
                unsigned bits;
                if (font8x14) {
                    bits = font8x14[std::size_t{cell.ch} * cellHeight + static_cast<std::size_t>(line)];
                } else {
                    bits = blankCode(cell.ch) || line < 2 || line >= cellHeight - 2 ? 0u : 0xFFu;
                }
                if ((cell.attr & 0x80u) && !phase.blinkOn) bits = 0;
                if (cursorShown && row == screen.cursorRow && column == screen.cursorColumn &&
                    line >= cursorFirstRow && line <= cursorLastRow)
                    bits = 0xFF;
                for (int k = 0; k < cellWidth; ++k) {
                    const auto& c = (bits >> (7 - k)) & 1u ? fg : bg;
                    out[0] = c[0];
                    out[1] = c[1];
                    out[2] = c[2];
                    out += 3;
                }
            }
        }
    }
}

void renderScreen(std::vector<std::uint8_t>& rgb, int& width, int& height, RenderPhase phase) {
    width = screenPixelsWide;
    height = screenPixelsHigh;
    rgb.resize(rgbBytes);
    const VideoHardware& hw = video();
    if (hw.mode == 16) {
        renderGraphicsPage(hw, rgb.data());
    } else {
        renderTextScreen(textScreen(), hw.palette, builtinFont8x14(), phase, rgb.data());
    }
}

}  // namespace platform
