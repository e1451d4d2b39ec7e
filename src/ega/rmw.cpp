// Runs of read-and-write-back over consecutive bytes (page fills, span
// interiors).  When every enabled plane takes its data from Set/Reset in
// write mode 0, the stored byte depends only on the plane's old byte, so a
// run becomes a memset, an inversion or a table lookup per plane; the
// latches end holding the old bytes of the last offset, as after the
// byte-by-byte walk.

#include <array>
#include <cstring>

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
        const std::uint8_t bm = r.bitMask;
        const unsigned fn = r.functionSelect & 0x18u;
        for (unsigned p = 0; p < 4; ++p) {
            if (!((enabled >> p) & 1u)) continue;
            std::uint8_t* q = &fb[p][start];
            const std::uint8_t k = (r.setReset >> p) & 1u ? 0xFF : 0x00;
            if (bm == 0xFF) {
                switch (fn) {
                    case FN_REPLACE: std::memset(q, k, count); break;
                    case FN_AND: if (k == 0) std::memset(q, 0, count); break;
                    case FN_OR: if (k == 0xFF) std::memset(q, 0xFF, count); break;
                    default:
                        if (k == 0xFF) {
                            for (std::size_t i = 0; i < count; ++i) q[i] = static_cast<std::uint8_t>(~q[i]);
                        }
                        break;
                }
            } else {
                AdapterRegisters probe = r;
                std::array<std::uint8_t, 256> table{};
                for (unsigned old = 0; old < 256; ++old) {
                    probe.latches[p] = static_cast<std::uint8_t>(old);
                    table[old] = planeResult(probe, p, 0);
                }
                for (std::size_t i = 0; i < count; ++i) q[i] = table[q[i]];
            }
        }
    }
    r.latches = lastOld;
}

}  // namespace ega::detail
