// Whole-page copy (write mode 1) and fill (write mode 2).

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

}  // namespace ega
