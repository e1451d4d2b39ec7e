/*
 * Resamples a picture in two passes, across and then down, using one table of positions and
 * weights for each axis. setPictureScale must come first: it builds both tables and clears the
 * kept rows to 0. scaleSourceRows then fills the kept rows from the source, and scaleOutputRow
 * makes a finished row from one of them or from two neighbours. A kept row that has not been
 * filled since the last setPictureScale comes out as 0.
 */
#include "picture/scale.h"

#include <algorithm>
#include <cstring>

namespace picture {

namespace {

// a and b mixed as (a (256 - w) + b w) / 256, rounded, per 8-bit channel.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // Red and blue share one word without touching: blue reaches at most 255 * 256 + 128 = 65408,
    // below the 65536 where red starts. Mixing 0 and 255 at w = 128 gives (32640 + 128) >> 8 =
    // 128.
    const std::uint32_t v = 256 - w;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
    return redBlue | green;
}

}  // namespace

AxisScale makeAxisScale(int source, int output) {
    AxisScale a;
    source = std::clamp(source, 1, 65535);
    output = std::clamp(output, 1, 65535);
    // Rounded up, so enlarged is at least output. Source 2 to output 3 gives k = 2 and enlarged =
    // 4; the three outputs become pixel 0, pixels 0 and 1 mixed at 128, and pixel 1.
    const std::int64_t k = (output + source - 1) / source;  // the whole-number step
    const std::int64_t enlarged = source * k;
    a.first.resize(static_cast<std::size_t>(output));
    a.weight.resize(static_cast<std::size_t>(output));
    for (int o = 0; o < output; ++o) {
        // The centre of output pixel o in enlarged pixels, less one half
        // (the linear step's sample position), times 256 * output:
        // ((o + 1/2) enlarged / output - 1/2) * 256 * output.
        const std::int64_t t = (2 * std::int64_t{o} + 1) * enlarged * 128 - 128 * std::int64_t{output};
        std::int64_t left = 0, weight = 0;  // enlarged pixel and the share of the next
        if (t > 0) {
            left = t / (256 * std::int64_t{output});
            weight = (t % (256 * std::int64_t{output}) + output / 2) / output;  // 0 to 256
        }
        // At the last enlarged pixel the next one would lie outside the source, so it stands
        // alone.
        if (left >= enlarged - 1) {
            left = enlarged - 1;
            weight = 0;
        }
        std::int64_t pixel = left / k;
        const std::int64_t next = (left + 1) / k;
        if (next == pixel) weight = 0;  // both samples inside one source pixel
        // Rounding can reach a full 256; that is the next pixel alone, which keeps stored weights
        // at 0 to 255.
        if (weight == 256) {
            pixel = next;
            weight = 0;
        }
        a.first[static_cast<std::size_t>(o)] = static_cast<std::uint16_t>(pixel);
        a.weight[static_cast<std::size_t>(o)] = static_cast<std::uint16_t>(weight);
    }
    return a;
}

void setPictureScale(PictureScale& s, int sourceWide, int sourceHigh, int outputWide, int outputHigh) {
    s.sourceWide = std::clamp(sourceWide, 1, 65535);
    s.sourceHigh = std::clamp(sourceHigh, 1, 65535);
    s.outputWide = std::clamp(outputWide, 1, 65535);
    s.outputHigh = std::clamp(outputHigh, 1, 65535);
    s.columns = makeAxisScale(s.sourceWide, s.outputWide);
    s.rows = makeAxisScale(s.sourceHigh, s.outputHigh);
    s.wideRows.assign(static_cast<std::size_t>(s.sourceHigh) * static_cast<std::size_t>(s.outputWide), 0);
}

void scaleSourceRows(PictureScale& s, const std::uint32_t* source, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, s.sourceHigh);
    const auto wide = static_cast<std::size_t>(s.outputWide);
    const std::uint16_t* first = s.columns.first.data();
    const std::uint16_t* weight = s.columns.weight.data();
    for (int r = from; r < to; ++r) {
        const std::uint32_t* in = source + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.sourceWide);
        std::uint32_t* out = s.wideRows.data() + static_cast<std::size_t>(r) * wide;
        for (std::size_t o = 0; o < wide; ++o) {
            const std::uint32_t a = in[first[o]];
            // The right neighbour is read only for a nonzero weight, which makeAxisScale never
            // gives the last source pixel.
            out[o] = weight[o] == 0 ? a : blend(a, in[first[o] + 1u], weight[o]);
        }
    }
}

void scaleOutputRow(const PictureScale& s, int y, std::uint32_t* out) {
    const auto wide = static_cast<std::size_t>(s.outputWide);
    const auto row = static_cast<std::size_t>(y);
    const std::uint32_t* a = s.wideRows.data() + std::size_t{s.rows.first[row]} * wide;
    const std::uint32_t w = s.rows.weight[row];
    if (w == 0) {
        std::memcpy(out, a, wide * sizeof(std::uint32_t));
        return;
    }
    // A nonzero weight means a following row exists. y itself is not clamped and must be below
    // outputHigh.
    const std::uint32_t* b = a + wide;
    for (std::size_t o = 0; o < wide; ++o) out[o] = a[o] == b[o] ? a[o] : blend(a[o], b[o], w);
}

}  // namespace picture
