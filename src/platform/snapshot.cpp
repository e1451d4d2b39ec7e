// Pictures of the screen for snapshots: NAME.planes (the whole display
// memory, plane 0 first) and, in a later step, NAME.png.
#include <cstdio>

#include "platform/backend.h"
#include "platform/state.h"

namespace platform {

void writeGraphicsSnapshot(const std::string& base) {
    const VideoHardware& v = video();
    if (v.mode != 16) return;
    const std::string path = base + ".planes";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    for (const auto& plane : v.planes)
        if (ok && std::fwrite(plane.data(), 1, plane.size(), f) != plane.size()) ok = false;
    if (f) std::fclose(f);
    if (!ok) std::fprintf(stderr, "solvarin: cannot write the snapshot %s\n", path.c_str());
}

}  // namespace platform
