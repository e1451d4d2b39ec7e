// Hardware queries of the machine check.
#pragma once

#include <cstdint>

namespace platform {

// Coprocessor probe: the low byte of the status word after a probe;
// 0 means a coprocessor answered.
std::uint16_t probeCoprocessor();
// Byte of the video ROM at segment C000h, offset off.
std::uint8_t videoRomByte(std::uint16_t off);
// Byte and word of the BIOS data area at segment 40h.
std::uint8_t biosDataByte(std::uint16_t off);
std::uint16_t biosDataWord(std::uint16_t off);
// True when SOLVARIN_HARDWARE says the machine has no coprocessor at all:
// the numeric support refuses to start before the program's own code.
bool numericSupportMissing();

}  // namespace platform
