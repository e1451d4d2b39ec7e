// Helpers shared by the driver's source files (not part of its interface).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ega/ega.h"

namespace ega::detail {

inline std::uint16_t pageBase(std::uint8_t page) { return page == 1 ? pageStride : 0; }

// The byte a write of `value` stores into plane p, with the latches loaded.
inline std::uint8_t planeResult(const AdapterRegisters& r, unsigned p, std::uint8_t value) {
    const std::uint8_t latch = r.latches[p];
    const unsigned mode = r.writeMode & 3u;
    if (mode == 1) return latch;
    std::uint8_t data;
    if (mode == 2) {
        data = (value >> p) & 1u ? 0xFF : 0x00;
    } else if ((r.enableSetReset >> p) & 1u) {
        data = (r.setReset >> p) & 1u ? 0xFF : 0x00;
    } else {
        data = value;
    }
    std::uint8_t result;
    switch (r.functionSelect & 0x18) {
        case FN_AND: result = static_cast<std::uint8_t>(data & latch); break;
        case FN_OR: result = static_cast<std::uint8_t>(data | latch); break;
        case FN_XOR: result = static_cast<std::uint8_t>(data ^ latch); break;
        default: result = data; break;
    }
    return static_cast<std::uint8_t>((result & r.bitMask) | (latch & ~r.bitMask));
}

// Read a byte (loading the latches) and write the value read back to it.
inline void readModifyWrite(std::uint16_t offset) {
    FrameBuffer& fb = frameBuffer();
    AdapterRegisters& r = adapterRegisters();
    r.latches[0] = fb[0][offset];
    r.latches[1] = fb[1][offset];
    r.latches[2] = fb[2][offset];
    r.latches[3] = fb[3][offset];
    const std::uint8_t value = r.latches[0];
    for (unsigned p = 0; p < 4; ++p) {
        if ((r.mapMask >> p) & 1u) fb[p][offset] = planeResult(r, p, value);
    }
}

// readModifyWrite of `count` consecutive offsets from `start` (wrapping
// within the 64 KiB window), with whole-run shortcuts where the result is
// the same.
void readModifyWriteRun(std::uint16_t start, std::size_t count);

}  // namespace ega::detail

namespace ega {
// pageToRgb without the shuffle instructions, for comparing the two.
void pageToRgbPortableForTest(const platform::VideoHardware& hw, int page, std::span<std::uint8_t> out);
}  // namespace ega
