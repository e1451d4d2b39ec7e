// Hardware queries: the coprocessor probe, the video ROM and the BIOS data
// area, answered from the simulated machine (SOLVARIN_HARDWARE).

#include <cstdint>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

std::uint16_t probeCoprocessor() {
    // The status word starts as FFFF; a coprocessor that answers stores a
    // status with a zero low byte.
    return state().hw.fpu ? 0x0300 : 0xFFFF;
}

std::uint8_t videoRomByte(std::uint16_t off) {
    if (!state().hw.ega) return 0xFF;
    switch (off) {
        case 0x1E: return 0x49;
        case 0x1F: return 0x42;
        case 0x20: return 0x4D;
        default: return 0;
    }
}

std::uint8_t biosDataByte(std::uint16_t off) {
    const auto& hw = state().hw;
    if (off == 0x87 && hw.ega) {
        std::uint8_t v = 0;
        if (hw.egaMono) v |= 0x02;
        if (hw.egaInactive) v |= 0x08;
        v = static_cast<std::uint8_t>(v | ((hw.memoryCode & 3) << 5));
        return v;
    }
    return 0;
}

std::uint16_t biosDataWord(std::uint16_t off) {
    const auto& hw = state().hw;
    if (off == 0x63) return hw.ega ? (hw.egaMono ? 0x3B4 : 0x3D4) : hw.crtPort;
    return 0;
}

bool numericSupportMissing() { return !state().hw.fpu; }

}  // namespace platform
