// Map image parsing over arbitrary bytes, and the unpacked planes put on
// page 0 the way loadMap does: a valid image and geometry or a fault with a
// reason, and nothing written outside the plane being filled.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "check.h"
#include "ega/ega.h"
#include "map/mapfile.h"

namespace {

std::uint8_t pattern(std::size_t plane, std::size_t offset) {
    return static_cast<std::uint8_t>((offset * 7 + plane * 61 + (offset >> 8)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    map::MapImage image;
    const map::MapParseResult parsed = map::parseMapImage(file, image);

    FUZZ_CHECK(image.planesUnpacked >= 0 && image.planesUnpacked <= 4);
    for (std::size_t p = 0; p < 4; ++p) {
        FUZZ_CHECK(image.planes[p].size() <= map::mapPlaneBytes);
        if (static_cast<int>(p) >= image.planesUnpacked) FUZZ_CHECK(image.planes[p].empty() || !parsed.ok());
    }
    if (parsed.ok()) {
        FUZZ_CHECK(image.planesUnpacked == 4);
        FUZZ_CHECK(image.geometryRead);
        // A file that parses has the four blocks and the geometry record in
        // whole records.
        FUZZ_CHECK(size >= 5 * map::mapRecordBytes);
        map::MapGeometry g{};
        const map::MapGeometry before = g;
        const map::MapFault gf = map::geometryFromRecord(image.geometry, g);
        if (gf == map::MapFault::none) {
            FUZZ_CHECK(std::isfinite(g.xScale) && g.xScale != 0.0);
            FUZZ_CHECK(std::isfinite(g.yScale) && g.yScale != 0.0);
        } else {
            FUZZ_CHECK(!map::mapFaultText(gf).empty());
            FUZZ_CHECK(std::memcmp(&g, &before, sizeof g) == 0);
        }
    } else {
        FUZZ_CHECK(image.planesUnpacked < 4 || !image.geometryRead);
        FUZZ_CHECK(!map::describeMapFault(parsed).empty());
        FUZZ_CHECK(!map::mapFaultText(parsed.fault).empty());
    }

    // Put the planes into page 0 as the loader does and compare every other
    // byte of display memory with what was there before.
    static const auto reference = [] {
        auto r = std::make_unique<ega::FrameBuffer>();
        for (std::size_t p = 0; p < 4; ++p)
            for (std::size_t o = 0; o < ega::planeBytes; ++o) (*r)[p][o] = pattern(p, o);
        return r;
    }();
    ega::FrameBuffer& fb = ega::frameBuffer();
    fb = *reference;
    ega::AdapterRegisters& regs = ega::adapterRegisters();
    regs.functionSelect = ega::FN_REPLACE;
    for (int p = 0; p < image.planesUnpacked; ++p) {
        regs.writeMode = 0;
        regs.enableSetReset = 0;
        regs.bitMask = 0xFF;
        regs.mapMask = static_cast<std::uint8_t>(1u << p);
        ega::writeDisplayBytes(0, image.planes[static_cast<std::size_t>(p)]);
    }
    for (std::size_t p = 0; p < 4; ++p) {
        const std::vector<std::uint8_t>& plane = image.planes[p];
        const std::size_t n = static_cast<int>(p) < image.planesUnpacked ? plane.size() : 0;
        FUZZ_CHECK(n == 0 || std::memcmp(fb[p].data(), plane.data(), n) == 0);
        FUZZ_CHECK(std::memcmp(fb[p].data() + n, (*reference)[p].data() + n, ega::planeBytes - n) == 0);
    }
    return 0;
}
