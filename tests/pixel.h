// Where a pixel lies in display memory and its colour index, for any four
// planes indexed [plane][offset] (the adapter's memory, the platform's, a
// snapshot read back): page p at offset p x 32768, 80 bytes a scan line,
// bit 7 the leftmost pixel of a byte.
#pragma once

#include <cstddef>

inline std::size_t pixelByteOffset(int x, int y, int page = 0) {
    return static_cast<std::size_t>(page) * 32768 + static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x) / 8;
}

template <class Planes>
bool pixelBit(const Planes& planes, int plane, int x, int y, int page = 0) {
    return (planes[static_cast<std::size_t>(plane)][pixelByteOffset(x, y, page)] >> (7 - x % 8)) & 1;
}

// The sum of 2^p over the planes p whose bit is set.
template <class Planes>
int pixelIndex(const Planes& planes, int x, int y, int page = 0) {
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (pixelBit(planes, p, x, y, page)) c |= 1 << p;
    return c;
}
