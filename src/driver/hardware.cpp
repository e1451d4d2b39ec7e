/*
 * Judges from a coprocessor probe, video ROM bytes and the BIOS data area whether the machine can
 * run the program, and swaps one exit handler in and out. The check writes its reasons and returns
 * a code; ending the program is left to the caller. The handler functions share one saved handler,
 * so installAbnormalEnd must come first and must not run twice without a removal between, or the
 * saved handler would be abnormalEnd itself.
 */
#include "driver/hardware.h"

#include <cstdint>

#include "platform/platform.h"

namespace driver {

namespace {
platform::ExitHandler handlerBeforeAbnormalEnd = nullptr;
}

int checkHardware() {
    const bool coprocessor = (platform::probeCoprocessor() & 0xFF) == 0;
    const bool ega = platform::videoRomByte(0x1E) == 0x49 && platform::videoRomByte(0x1F) == 0x42 &&
                     platform::videoRomByte(0x20) == 0x4D;
    bool egaActive = false;
    bool monochromeAdapter = false;
    int memoryKb = 0;
    if (ega) {
        const std::uint8_t info = platform::biosDataByte(0x87);
        const bool colourMonitor = (info & 0x02) == 0;
        egaActive = colourMonitor && (info & 0x08) == 0;
        // Bits 5 and 6 count the 64 KB steps above the first: 0x60 gives 3 * 64 + 64 = 256, the
        // one amount that passes below.
        memoryKb = ((info >> 5) & 0x03) * 64 + 64;
    } else {
        monochromeAdapter = platform::biosDataWord(0x63) != 0x3D4;
    }

    int result = 0;
    const std::uint8_t attr = platform::textAttribute();
    platform::setTextAttribute(static_cast<std::uint8_t>(attr | 0x80));
    if (monochromeAdapter) {
        platform::writeLine("Sorry - you cannot run the clock with a MDA");
        result = 2;
    }
    if (!coprocessor) {
        platform::writeLine("Sorry - you must have an 80x87 to run this version of the clock");
        result = 2;
    }
    // Without an EGA memoryKb stays 0, so an MDA machine gets this line too.
    if (!(ega && egaActive && memoryKb >= 256)) {
        platform::writeLine("Sorry - you must have a 256K EGA and monitor to run this version");
        result = 2;
    }
    platform::setTextAttribute(static_cast<std::uint8_t>(platform::textAttribute() & 0x7F));
    return result;
}

void abnormalEnd() {
    // The earlier handler goes back first, so abnormalEnd is no longer installed while it writes.
    platform::setExitHandler(handlerBeforeAbnormalEnd);
    platform::setVideoMode(3);
    platform::setTextAttribute(14);
    platform::clearScreen();
    platform::writeLine("Abnormal end to Solvarin");
    platform::writeLine("Please note conditions and contact author");
}

void installAbnormalEnd() {
    handlerBeforeAbnormalEnd = platform::exitHandler();
    platform::setExitHandler(abnormalEnd);
}

void removeAbnormalEnd() { platform::setExitHandler(handlerBeforeAbnormalEnd); }

}  // namespace driver
