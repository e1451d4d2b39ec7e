// Runs of read-and-write-back over consecutive bytes (page fills, span
// interiors).  When every enabled plane takes its data from Set/Reset in
// write mode 0, the stored byte depends only on the plane's old byte, so a
// run becomes one keep/flip rule per plane (a memset, an inversion or
// nothing under a full Bit Mask); the latches end holding the old bytes of
// the last offset, as after the byte-by-byte walk.

#include <array>

#include "ega/internal.h"

namespace ega::detail {

void readModifyWriteRun(std::uint16_t start, std::size_t count) {
    if (count == 0) return;
    AdapterRegisters& r = adapterRegisters();
    FrameBuffer& fb = frameBuffer();
    const unsigned mode = r.writeMode & 3u;
    const unsigned enabled = r.mapMask & 15u;
    const bool fromSetReset = (r.enableSetReset & enabled) == enabled;
    if (std::size_t{start} + count > planeBytes || mode == 2 || (mode != 1 && !fromSetReset)) {
        std::uint16_t o = start;
        for (std::size_t i = 0; i < count; ++i) {
            readModifyWrite(o);
            o = static_cast<std::uint16_t>(o + 1);
        }
        return;
    }
    const std::size_t last = std::size_t{start} + count - 1;
    std::array<std::uint8_t, 4> lastOld{fb[0][last], fb[1][last], fb[2][last], fb[3][last]};
    if (mode != 1) {  // write mode 1 writes the latches back: nothing changes
        const SetResetWrite w = setResetWrite(r, r.setReset);
        for (unsigned p = 0; p < 4; ++p) {
            if ((enabled >> p) & 1u) keepFlipRun(&fb[p][start], count, w.keep[p], w.flip[p], r.bitMask);
        }
    }
    r.latches = lastOld;
}

}  // namespace ega::detail
