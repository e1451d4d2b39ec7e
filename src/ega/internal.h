// Helpers shared by the driver's source files (not part of its interface).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
// Set/Reset bit and the latch comes out as (latch & keep) ^ flip, which
// keepFlip (below) stores under the Bit Mask.
struct SetResetWrite {
    std::array<std::uint8_t, 4> keep{};
    std::array<std::uint8_t, 4> flip{};
    std::uint8_t planes = 0;  // Map Mask
};

// The stored byte of a plane under a keep/flip rule and Bit Mask `mask`:
// ((latch & keep) ^ flip) in the masked pixels, the latch elsewhere.  T is
// a byte, or a word of bytes side by side each under the same rule (keep
// and flip repeated in every byte).  Every fast path of the drawing
// operations stores its bytes through this.
template <class T>
constexpr T keepFlip(T latch, T keep, T flip, T mask) {
    return static_cast<T>((((latch & keep) ^ flip) & mask) | (latch & static_cast<T>(~mask)));
}

// A byte of a text cell row: the glyph pixels (foreMask) under one rule and
// the background pixels (backMask, disjoint from foreMask) under another,
// which is what the two read-and-write passes over the byte store.
template <class T>
constexpr T keepFlipCell(T latch, T foreKeep, T foreFlip, T foreMask, T backKeep, T backFlip, T backMask) {
    return keepFlip(keepFlip(latch, foreKeep, foreFlip, foreMask), backKeep, backFlip, backMask);
}

// keepFlip over a run of bytes of one plane, as a fill, an inversion or
// nothing where the rule comes to that under a full mask.
inline void keepFlipRun(std::uint8_t* q, std::size_t count, std::uint8_t keep, std::uint8_t flip,
                        std::uint8_t mask = 0xFF) {
    if (mask == 0xFF) {
        if (keep == 0) {
            std::memset(q, flip, count);
            return;
        }
        if (keep == 0xFF && flip == 0) return;
        if (keep == 0xFF && flip == 0xFF) {
            for (std::size_t i = 0; i < count; ++i) q[i] = static_cast<std::uint8_t>(~q[i]);
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i) q[i] = keepFlip(q[i], keep, flip, mask);
}

// False when the registers are not the drawing set-up.
inline bool drawingSetUp(const AdapterRegisters& r) {
    const unsigned mode = r.writeMode & 3u;
    return (mode == 0 || mode == 3) && (r.enableSetReset & 15u) == 15u;
}

// keep and flip of every plane worked out as whole words (byte p for
// plane p) and stored in one step, so that the readers' loads never wait
// on four separate byte stores.
inline SetResetWrite setResetWrite(const AdapterRegisters& r, std::uint8_t colour) {
    // 0xFF in byte p where bit p of the colour is set.
    const std::uint32_t one = ((std::uint32_t{colour} & 15u) * 0x204081u & 0x01010101u) * 0xFFu;
    std::uint32_t keep = 0, flip = one;  // replace: d
    switch (r.functionSelect & 0x18) {
        case FN_AND: keep = one; flip = 0; break;  // d & latch
        case FN_OR: keep = ~one; break;            // d | latch
        case FN_XOR: keep = 0xFFFFFFFFu; break;    // d ^ latch
        default: break;
    }
    SetResetWrite w;
    static_assert(offsetof(SetResetWrite, keep) == 0 && offsetof(SetResetWrite, flip) == 4);
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t both = keep | std::uint64_t{flip} << 32;
    std::memcpy(static_cast<void*>(&w), &both, sizeof both);
    w.planes = static_cast<std::uint8_t>(r.mapMask & 15u);
    return w;
}

// readModifyWrite of `count` consecutive offsets from `start` (wrapping
// within the 64 KiB window), with whole-run shortcuts where the result is
// the same.
void readModifyWriteRun(std::uint16_t start, std::size_t count);

}  // namespace ega::detail
