// Enlarging the 640x350 picture to the window's size with sharp pixels:
// each axis is first enlarged by a whole number (nearest neighbour, every
// pixel a block of k copies, k the smallest whole number that reaches the
// final size), then brought to the final size with linear filtering.  An
// output pixel therefore shows one source pixel, or, where it falls on the
// edge between two, a blend of those two; never a wider smear.
#pragma once

#include <cstdint>
#include <vector>

namespace picture {

// One axis: output position o shows source pixel first[o], blended with
// first[o] + 1 by weight[o] / 256 (0 = that pixel alone).
struct AxisScale {
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> weight;  // 0 to 255
};

// The axis from `source` pixels to `output` pixels (both 1 to 65535).
AxisScale makeAxisScale(int source, int output);

// The tables of a whole picture, and the source rows enlarged across, kept
// so that only changed rows are worked again.
struct PictureScale {
    int sourceWide = 0, sourceHigh = 0, outputWide = 0, outputHigh = 0;
    AxisScale columns, rows;
    std::vector<std::uint32_t> wideRows;  // sourceHigh rows of outputWide pixels
};

void setPictureScale(PictureScale& s, int sourceWide, int sourceHigh, int outputWide, int outputHigh);

// Source rows [from, to) of 0x00RRGGBB pixels (sourceWide to a row, rows
// one after another) enlarged across into the kept rows.
void scaleSourceRows(PictureScale& s, const std::uint32_t* source, int from, int to);

// Output row y (outputWide pixels) from the kept rows.
void scaleOutputRow(const PictureScale& s, int y, std::uint32_t* out);

// Whether output row y shows source row r.
inline bool outputRowShows(const PictureScale& s, int y, int r) {
    const int f = s.rows.first[static_cast<std::size_t>(y)];
    return f == r || (f + 1 == r && s.rows.weight[static_cast<std::size_t>(y)] != 0);
}

}  // namespace picture
