// Helpers shared by the driver's source files (not part of its interface).
#pragma once

#include <array>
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

// What a read-and-write does to each plane under the drawing set-up
// (write mode 0, Enable Set/Reset on for every plane): the function of the
// Set/Reset bit and the latch comes out as (latch & keep) ^ flip, and the
// Bit Mask m then stores ((latch & keep) ^ flip) & m | latch & ~m.
struct SetResetWrite {
    std::array<std::uint8_t, 4> keep{};
    std::array<std::uint8_t, 4> flip{};
    std::uint8_t planes = 0;  // Map Mask
};

// False when the registers are not the drawing set-up.
inline bool drawingSetUp(const AdapterRegisters& r) {
    const unsigned mode = r.writeMode & 3u;
    return (mode == 0 || mode == 3) && (r.enableSetReset & 15u) == 15u;
}

inline SetResetWrite setResetWrite(const AdapterRegisters& r, std::uint8_t colour) {
    SetResetWrite w;
    w.planes = static_cast<std::uint8_t>(r.mapMask & 15u);
    for (unsigned p = 0; p < 4; ++p) {
        const bool one = (colour >> p) & 1u;
        std::uint8_t keep = 0, flip = 0;
        switch (r.functionSelect & 0x18) {
            case FN_AND: keep = one ? 0xFF : 0x00; break;               // d & latch
            case FN_OR: keep = one ? 0x00 : 0xFF; flip = one ? 0xFF : 0x00; break;  // d | latch
            case FN_XOR: keep = 0xFF; flip = one ? 0xFF : 0x00; break;  // d ^ latch
            default: flip = one ? 0xFF : 0x00; break;                   // d
        }
        w.keep[p] = keep;
        w.flip[p] = flip;
    }
    return w;
}

// readModifyWrite of `count` consecutive offsets from `start` (wrapping
// within the 64 KiB window), with whole-run shortcuts where the result is
// the same.
void readModifyWriteRun(std::uint16_t start, std::size_t count);

}  // namespace ega::detail
