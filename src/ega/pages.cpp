// Whole-page copy (write mode 1) and fill (write mode 2), and the
// conversion of a page to RGB for presentation.

#include <algorithm>
#include <array>
#include <cstring>

#include "ega/internal.h"

namespace ega {

void copyPage(std::uint8_t fromPage, std::uint8_t toPage, std::uint8_t planes) {
    AdapterRegisters& r = adapterRegisters();
    FrameBuffer& fb = frameBuffer();
    r.writeMode = 1;
    r.mapMask = static_cast<std::uint8_t>(planes & 15);
    const std::uint16_t from = detail::pageBase(fromPage);
    const std::uint16_t to = detail::pageBase(toPage);
    const std::size_t count = std::size_t{screenGeometry().lastPageByte} + 1;
    if (count <= pageStride) {
        // The two pages do not overlap: every selected plane of the target
        // becomes the source bytes, and the latches end with the last source
        // byte.  A copy onto the same page changes nothing.
        if (from != to) {
            for (unsigned p = 0; p < 4; ++p) {
                if ((r.mapMask >> p) & 1u) std::memcpy(&fb[p][to], &fb[p][from], count);
            }
        }
        const std::size_t last = from + count - 1;
        for (std::size_t p = 0; p < 4; ++p) r.latches[p] = fb[p][last];
    } else {
        std::uint16_t s = from, d = to;
        for (std::size_t i = 0; i < count; ++i) {
            readDisplayByte(s);
            writeDisplayByte(d, 0);
            s = static_cast<std::uint16_t>(s + 1);
            d = static_cast<std::uint16_t>(d + 1);
        }
    }
    r.writeMode = 0;
    r.mapMask = static_cast<std::uint8_t>(drawState().planeMask & 15);
}

void fillPage(std::uint8_t page, std::uint8_t value, std::uint8_t planes) {
    AdapterRegisters& r = adapterRegisters();
    FrameBuffer& fb = frameBuffer();
    r.writeMode = 2;
    r.mapMask = static_cast<std::uint8_t>(planes & 15);
    // Writes without reads: the latches stay as they are, so every byte of a
    // plane receives the same value.
    const std::uint16_t base = detail::pageBase(page);
    std::size_t count = std::size_t{screenGeometry().lastPageByte} + 1;
    for (unsigned p = 0; p < 4; ++p) {
        if (!((r.mapMask >> p) & 1u)) continue;
        const std::uint8_t stored = detail::planeResult(r, p, value);
        const std::size_t head = std::min(count, planeBytes - base);
        std::memset(&fb[p][base], stored, head);
        if (count > head) std::memset(&fb[p][0], stored, std::min(count - head, planeBytes));
    }
    r.writeMode = 0;
    r.mapMask = static_cast<std::uint8_t>(drawState().planeMask & 15);
}

// ---------------------------------------------------------------- presentation

Rgb colourToRgb(std::uint8_t code) {
    auto channel = [code](unsigned primary, unsigned secondary) {
        return static_cast<std::uint8_t>(85u * (2u * ((code >> primary) & 1u) + ((code >> secondary) & 1u)));
    };
    return Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

namespace {

// Byte b spread so that pixel k of the byte (bit 7 - k) lands in bit 0 of
// byte k of the result.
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
constexpr SpreadTable spread;

}  // namespace

void pageToRgb(const platform::VideoHardware& hw, int page, std::span<std::uint8_t> out) {
    if (out.size() < rgbPageBytes) return;
    std::array<std::uint8_t, 4> colours[16];
    for (std::size_t k = 0; k < 16; ++k) {
        const Rgb c = colourToRgb(hw.palette[k]);
        colours[k] = {c.r, c.g, c.b, 0};
    }
    const std::size_t base = page == 1 ? pageStride : 0;
    const std::uint8_t* p0 = &hw.planes[0][base];
    const std::uint8_t* p1 = &hw.planes[1][base];
    const std::uint8_t* p2 = &hw.planes[2][base];
    const std::uint8_t* p3 = &hw.planes[3][base];
    std::uint8_t* o = out.data();
    constexpr std::size_t groups = std::size_t{pageBytes};
    for (std::size_t i = 0; i < groups; ++i) {
        const std::uint64_t idx = spread.v[p0[i]] | spread.v[p1[i]] << 1 | spread.v[p2[i]] << 2 | spread.v[p3[i]] << 3;
        std::uint8_t* g = o + 24 * i;
        if (i + 1 < groups) {
            // Four-byte stores 3 bytes apart; the spare byte of each is
            // overwritten by the next pixel (or the next group).
            for (unsigned k = 0; k < 8; ++k) {
                std::memcpy(g + 3 * k, colours[(idx >> (8 * k)) & 15u].data(), 4);
            }
        } else {
            for (unsigned k = 0; k < 8; ++k) {
                std::memcpy(g + 3 * k, colours[(idx >> (8 * k)) & 15u].data(), 3);
            }
        }
    }
}

void pageToRgb(int page, std::span<std::uint8_t> out) { pageToRgb(platform::video(), page, out); }

}  // namespace ega
