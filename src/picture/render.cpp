// The screen as 32-bit pixels: the shown graphics page decoded through the
// palette (with byte shuffles where the processor has them), or the text
// screen drawn cell by cell with the 8x14 character set.

#include "picture/render.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SOLVARIN_RENDER_X86 1
#endif

namespace picture {

namespace {

static_assert(std::size_t{platform::pageBytes} * 8 == screenPixelCount, "a page holds the whole screen");
constexpr int cellWidth = 8;
constexpr int cellHeight = 14;
// The underline cursor of the 8x14 text mode covers these glyph rows.
constexpr int cursorFirstRow = 11;
constexpr int cursorLastRow = 12;

using PixelTable = std::array<std::uint32_t, 16>;

PixelTable palettePixels(const std::array<std::uint8_t, 17>& palette) {
    PixelTable t{};
    for (std::size_t k = 0; k < 16; ++k) t[k] = colourCodePixel(palette[k]);
    return t;
}

// The first byte of each plane's shown page.
struct PagePlanes {
    const std::uint8_t* p[4];
    explicit PagePlanes(const platform::VideoHardware& hw) {
        const std::size_t base = platform::shownPageOffset(hw);
        for (std::size_t k = 0; k < 4; ++k) p[k] = hw.planes[k].data() + base;
    }
};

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

// Each decodes the page's bytes begin to end (excluded) into the pixels
// they hold, from out onwards.
void graphicsPortable(const PagePlanes& pl, const PixelTable& colours, std::size_t begin, std::size_t end,
                      std::uint32_t* out) {
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint64_t idx = spread.v[pl.p[0][i]] | (spread.v[pl.p[1][i]] << 1) |
                                  (spread.v[pl.p[2][i]] << 2) | (spread.v[pl.p[3][i]] << 3);
        for (unsigned k = 0; k < 8; ++k) out[k] = colours[static_cast<std::size_t>((idx >> (8 * k)) & 15u)];
        out += 8;
    }
}

#ifdef SOLVARIN_RENDER_X86
// The vector paths: each plane byte is copied to the byte lanes of its
// eight pixels, each lane tests its own bit, and the four tests add up to
// the pixel's palette index.  The index picks the blue, green and red
// bytes from three 16-byte tables (byte shuffles), and two rounds of
// unpacking interleave them with a zero byte into B, G, R, 0 pixels.
//
// The unpacking takes bytes 0-3 of a 16-byte lane to the first output
// register, 4-7 to the second and so on, so the lanes are filled in that
// order: no pixel needs moving afterwards.

struct ChannelTables {
    alignas(16) std::uint8_t blue[16], green[16], red[16];
    explicit ChannelTables(const PixelTable& colours) {
        for (std::size_t k = 0; k < 16; ++k) {
            blue[k] = static_cast<std::uint8_t>(colours[k] & 0xFFu);
            green[k] = static_cast<std::uint8_t>((colours[k] >> 8) & 0xFFu);
            red[k] = static_cast<std::uint8_t>((colours[k] >> 16) & 0xFFu);
        }
    }
};

// 16 pixels (two bytes of each plane) a step: lane byte n is pixel n.
__attribute__((target("ssse3"))) void graphicsSsse3(const PagePlanes& pl, const PixelTable& colours,
                                                    std::size_t begin, std::size_t end, std::uint32_t* out) {
    const ChannelTables t(colours);
    alignas(16) std::uint8_t source[16], bit[16];
    for (int n = 0; n < 16; ++n) {
        source[n] = static_cast<std::uint8_t>(n / 8);
        bit[n] = static_cast<std::uint8_t>(0x80u >> (n % 8));
    }
    const __m128i sourceV = _mm_load_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i bitV = _mm_load_si128(reinterpret_cast<const __m128i*>(bit));
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(t.blue));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(t.green));
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(t.red));
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = begin; i < end; i += 2) {
        __m128i idx = zero;
        for (int p = 0; p < 4; ++p) {
            std::uint16_t two;
            std::memcpy(&two, pl.p[p] + i, 2);
            const __m128i bytes = _mm_shuffle_epi8(_mm_set1_epi16(static_cast<short>(two)), sourceV);
            const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(bytes, bitV), bitV);
            idx = _mm_or_si128(idx, _mm_and_si128(set, _mm_set1_epi8(static_cast<char>(1 << p))));
        }
        const __m128i b = _mm_shuffle_epi8(blue, idx);
        const __m128i g = _mm_shuffle_epi8(green, idx);
        const __m128i r = _mm_shuffle_epi8(red, idx);
        const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        const __m128i rLo = _mm_unpacklo_epi8(r, zero), rHi = _mm_unpackhi_epi8(r, zero);
        auto* o = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(bgLo, rLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, rLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, rHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, rHi));
        out += 16;
    }
}

// 32 pixels (four bytes of each plane) a step.  The shuffles work within
// each 16-byte half, and output register q takes pixels 8q-8q+3 from the
// low half and 8q+4-8q+7 from the high half: byte 4q+j of half h is pixel
// 8q+4h+j.
__attribute__((target("avx2"))) void graphicsAvx2(const PagePlanes& pl, const PixelTable& colours,
                                                  std::size_t begin, std::size_t end, std::uint32_t* out) {
    const ChannelTables t(colours);
    alignas(32) std::uint8_t source[32], bit[32];
    for (int h = 0; h < 2; ++h) {
        for (int pos = 0; pos < 16; ++pos) {
            const int pixel = 8 * (pos / 4) + 4 * h + pos % 4;
            source[16 * h + pos] = static_cast<std::uint8_t>(pixel / 8);
            bit[16 * h + pos] = static_cast<std::uint8_t>(0x80u >> (pixel % 8));
        }
    }
    const __m256i sourceV = _mm256_load_si256(reinterpret_cast<const __m256i*>(source));
    const __m256i bitV = _mm256_load_si256(reinterpret_cast<const __m256i*>(bit));
    const __m256i blue = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.blue)));
    const __m256i green = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.green)));
    const __m256i red = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.red)));
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t i = begin; i < end; i += 4) {
        __m256i idx = zero;
        for (int p = 0; p < 4; ++p) {
            std::uint32_t four;
            std::memcpy(&four, pl.p[p] + i, 4);
            const __m256i bytes = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(four)), sourceV);
            const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(bytes, bitV), bitV);
            idx = _mm256_or_si256(idx, _mm256_and_si256(set, _mm256_set1_epi8(static_cast<char>(1 << p))));
        }
        const __m256i b = _mm256_shuffle_epi8(blue, idx);
        const __m256i g = _mm256_shuffle_epi8(green, idx);
        const __m256i r = _mm256_shuffle_epi8(red, idx);
        const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
        const __m256i rLo = _mm256_unpacklo_epi8(r, zero), rHi = _mm256_unpackhi_epi8(r, zero);
        auto* o = reinterpret_cast<__m256i*>(out);
        _mm256_storeu_si256(o + 0, _mm256_unpacklo_epi16(bgLo, rLo));
        _mm256_storeu_si256(o + 1, _mm256_unpackhi_epi16(bgLo, rLo));
        _mm256_storeu_si256(o + 2, _mm256_unpacklo_epi16(bgHi, rHi));
        _mm256_storeu_si256(o + 3, _mm256_unpackhi_epi16(bgHi, rHi));
        out += 32;
    }
}
#endif

bool pathAvailable(PixelPath path) {
    switch (path) {
        case PixelPath::portable:
            return true;
#ifdef SOLVARIN_RENDER_X86
        case PixelPath::ssse3:
            return __builtin_cpu_supports("ssse3");
        case PixelPath::avx2:
            return __builtin_cpu_supports("avx2");
#endif
        default:
            return false;
    }
}

PixelPath widestPath() {
    static const PixelPath best = pathAvailable(PixelPath::avx2)    ? PixelPath::avx2
                                  : pathAvailable(PixelPath::ssse3) ? PixelPath::ssse3
                                                                    : PixelPath::portable;
    return best;
}

// Lines firstLine to endLine (excluded) of the shown page into their
// place among the page's pixels.  A line is 80 bytes, so every path's step
// (one, two or four bytes) divides it.
void renderGraphicsBy(PixelPath path, const platform::VideoHardware& hw, int firstLine, int endLine,
                      std::uint32_t* pixels) {
    constexpr std::size_t lineBytes = platform::pageBytes / screenPixelsHigh;
    static_assert(lineBytes % 4 == 0, "a line is whole steps of every path");
    const std::size_t begin = static_cast<std::size_t>(std::clamp(firstLine, 0, screenPixelsHigh)) * lineBytes;
    const std::size_t end = static_cast<std::size_t>(std::clamp(endLine, 0, screenPixelsHigh)) * lineBytes;
    if (begin >= end) return;
    const PagePlanes planes(hw);
    const PixelTable colours = palettePixels(hw.palette);
    std::uint32_t* out = pixels + begin * 8;
    switch (path) {
#ifdef SOLVARIN_RENDER_X86
        case PixelPath::avx2:
            graphicsAvx2(planes, colours, begin, end, out);
            return;
        case PixelPath::ssse3:
            graphicsSsse3(planes, colours, begin, end, out);
            return;
#endif
        default:
            graphicsPortable(planes, colours, begin, end, out);
            return;
    }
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

std::uint32_t colourCodePixel(std::uint8_t code) {
    const auto c = colourCodeRgb(code);
    return std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | std::uint32_t{c[2]};
}

void renderGraphicsPixels(const platform::VideoHardware& hw, std::uint32_t* pixels) {
    renderGraphicsBy(widestPath(), hw, 0, screenPixelsHigh, pixels);
}

void renderGraphicsLines(const platform::VideoHardware& hw, int firstLine, int endLine, std::uint32_t* pixels) {
    renderGraphicsBy(widestPath(), hw, firstLine, endLine, pixels);
}

void copyShownPage(const platform::VideoHardware& hw, std::vector<std::uint8_t>& out) {
    const std::size_t base = platform::shownPageOffset(hw);
    out.resize(4 * std::size_t{platform::pageBytes} + hw.palette.size());
    for (std::size_t p = 0; p < 4; ++p)
        std::memcpy(out.data() + p * platform::pageBytes, hw.planes[p].data() + base, platform::pageBytes);
    std::memcpy(out.data() + 4 * std::size_t{platform::pageBytes}, hw.palette.data(), hw.palette.size());
}

void shownPageIndices(const platform::VideoHardware& hw, std::uint8_t* indices) {
    const PagePlanes pl(hw);
    for (std::size_t i = 0; i < platform::pageBytes; ++i) {
        const std::uint64_t idx = spread.v[pl.p[0][i]] | (spread.v[pl.p[1][i]] << 1) |
                                  (spread.v[pl.p[2][i]] << 2) | (spread.v[pl.p[3][i]] << 3);
        for (unsigned k = 0; k < 8; ++k) indices[k] = static_cast<std::uint8_t>((idx >> (8 * k)) & 15u);
        indices += 8;
    }
}

bool renderGraphicsPixelsVia(PixelPath path, const platform::VideoHardware& hw, std::uint32_t* pixels) {
    if (!pathAvailable(path)) return false;
    renderGraphicsBy(path, hw, 0, screenPixelsHigh, pixels);
    return true;
}

void renderTextPixels(const platform::TextScreen& screen, const std::array<std::uint8_t, 17>& palette,
                      const std::uint8_t* font8x14, RenderPhase phase, std::uint32_t* pixels) {
    const PixelTable colours = palettePixels(palette);
    const bool cursorShown = phase.cursorOn && screen.readingLine && screen.cursorRow >= 0 &&
                             screen.cursorRow < platform::textRows && screen.cursorColumn >= 0 &&
                             screen.cursorColumn < platform::textColumns;
    std::uint32_t* out = pixels;
    for (int row = 0; row < platform::textRows; ++row) {
        for (int line = 0; line < cellHeight; ++line) {
            for (int column = 0; column < platform::textColumns; ++column) {
                const platform::TextCell& cell = screen.cells[static_cast<std::size_t>(row * platform::textColumns + column)];
                const std::uint32_t fg = colours[cell.attr & 15u];
                const std::uint32_t bg = colours[(cell.attr >> 4) & 7u];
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
                for (int k = 0; k < cellWidth; ++k) out[k] = (bits >> (7 - k)) & 1u ? fg : bg;
                out += cellWidth;
            }
        }
    }
}

void renderScreenPixels(std::vector<std::uint32_t>& pixels, int& width, int& height, RenderPhase phase) {
    width = screenPixelsWide;
    height = screenPixelsHigh;
    pixels.resize(screenPixelCount);
    const platform::VideoHardware& hw = platform::video();
    if (hw.mode == 16) {
        renderGraphicsPixels(hw, pixels.data());
    } else {
        renderTextPixels(platform::textScreen(), hw.palette, platform::builtinFont8x14(), phase, pixels.data());
    }
}

void pixelsToRgb(const std::uint32_t* pixels, std::size_t count, std::uint8_t* rgb) {
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>((pixels[i] >> 16) & 0xFFu);
        rgb[3 * i + 1] = static_cast<std::uint8_t>((pixels[i] >> 8) & 0xFFu);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i] & 0xFFu);
    }
}

void renderScreen(std::vector<std::uint8_t>& rgb, int& width, int& height, RenderPhase phase) {
    std::vector<std::uint32_t> pixels;
    renderScreenPixels(pixels, width, height, phase);
    rgb.resize(pixels.size() * 3);
    pixelsToRgb(pixels.data(), pixels.size(), rgb.data());
}

}  // namespace picture
