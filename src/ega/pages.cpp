// Whole-page copy (write mode 1) and fill (write mode 2), and the
// conversion of a page to RGB for presentation.

#include <algorithm>
#include <array>
#include <cstring>

#include "ega/internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// Colour indices of the 8 pixels of byte offset i: byte k of the result is
// the index of pixel k.
inline std::uint64_t pixelIndices(const std::uint8_t* const planes[4], std::size_t i) {
    return spread.v[planes[0][i]] | spread.v[planes[1][i]] << 1 | spread.v[planes[2][i]] << 2 |
           spread.v[planes[3][i]] << 3;
}

void pageToRgbPortable(const std::uint8_t* const planes[4], const std::array<std::uint8_t, 4> (&colours)[16],
                       std::uint8_t* o) {
    constexpr std::size_t groups = std::size_t{pageBytes};
    for (std::size_t i = 0; i < groups; ++i) {
        const std::uint64_t idx = pixelIndices(planes, i);
        std::uint8_t* g = o + 24 * i;
        // Four-byte stores 3 bytes apart; the spare byte of each is
        // overwritten by the next pixel (the last pixel of the page is
        // stored with 3 bytes).
        const unsigned n = i + 1 < groups ? 4 : 3;
        for (unsigned k = 0; k < 8; ++k) std::memcpy(g + 3 * k, colours[(idx >> (8 * k)) & 15u].data(), k < 7 ? 4 : n);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// 16 pixels at a time: the palette's red, green and blue bytes are three
// 16-entry tables for a byte shuffle, and three more shuffles per output
// register interleave them into R, G, B triples.
__attribute__((target("ssse3"))) void pageToRgbShuffle(const std::uint8_t* const planes[4],
                                                       const std::array<std::uint8_t, 4> (&colours)[16],
                                                       std::uint8_t* o) {
    alignas(16) std::uint8_t tables[3][16];
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 3; ++c) tables[c][k] = colours[k][static_cast<std::size_t>(c)];
    }
    alignas(16) std::uint8_t masks[3][3][16];  // [output register][channel][byte]
    for (int q = 0; q < 3; ++q) {
        for (int j = 0; j < 16; ++j) {
            const int n = 16 * q + j;
            for (int c = 0; c < 3; ++c) masks[q][c][j] = n % 3 == c ? static_cast<std::uint8_t>(n / 3) : 0x80;
        }
    }
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(tables[0]));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(tables[1]));
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(tables[2]));
    __m128i m[3][3];
    for (int q = 0; q < 3; ++q) {
        for (int c = 0; c < 3; ++c) m[q][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[q][c]));
    }
    for (std::size_t i = 0; i < std::size_t{pageBytes}; i += 2) {
        const __m128i idx = _mm_set_epi64x(static_cast<long long>(pixelIndices(planes, i + 1)),
                                           static_cast<long long>(pixelIndices(planes, i)));
        const __m128i r = _mm_shuffle_epi8(red, idx);
        const __m128i g = _mm_shuffle_epi8(green, idx);
        const __m128i b = _mm_shuffle_epi8(blue, idx);
        std::uint8_t* out = o + 24 * i;
        for (int q = 0; q < 3; ++q) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, m[q][0]), _mm_shuffle_epi8(g, m[q][1])),
                                           _mm_shuffle_epi8(b, m[q][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * q), v);
        }
    }
}
#endif

}  // namespace

void pageToRgb(const platform::VideoHardware& hw, int page, std::span<std::uint8_t> out) {
    if (out.size() < rgbPageBytes) return;
    std::array<std::uint8_t, 4> colours[16];
    for (std::size_t k = 0; k < 16; ++k) {
        const Rgb c = colourToRgb(hw.palette[k]);
        colours[k] = {c.r, c.g, c.b, 0};
    }
    const std::size_t base = page == 1 ? pageStride : 0;
    const std::uint8_t* const planes[4] = {&hw.planes[0][base], &hw.planes[1][base], &hw.planes[2][base],
                                           &hw.planes[3][base]};
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle) {
        pageToRgbShuffle(planes, colours, out.data());
        return;
    }
#endif
    pageToRgbPortable(planes, colours, out.data());
}

// Both conversions, for the tests.
void pageToRgbPortableForTest(const platform::VideoHardware& hw, int page, std::span<std::uint8_t> out) {
    if (out.size() < rgbPageBytes) return;
    std::array<std::uint8_t, 4> colours[16];
    for (std::size_t k = 0; k < 16; ++k) {
        const Rgb c = colourToRgb(hw.palette[k]);
        colours[k] = {c.r, c.g, c.b, 0};
    }
    const std::size_t base = page == 1 ? pageStride : 0;
    const std::uint8_t* const planes[4] = {&hw.planes[0][base], &hw.planes[1][base], &hw.planes[2][base],
                                           &hw.planes[3][base]};
    pageToRgbPortable(planes, colours, out.data());
}

void pageToRgb(int page, std::span<std::uint8_t> out) { pageToRgb(platform::video(), page, out); }

}  // namespace ega
