// The terminal's cells of the shown page, made again only where the page
// changed.

#include "terminal/cells.h"

#include <algorithm>
#include <cstring>

#include "picture/render.h"

namespace terminal {

namespace {

constexpr int wide = picture::screenPixelsWide, high = picture::screenPixelsHigh;
constexpr int lineBytes = platform::pageBytes / high;  // 80: one bit a pixel in each plane
static_assert(lineBytes * 8 == wide, "a plane's line holds a scan line");
constexpr std::size_t pageSize = 4 * std::size_t{platform::pageBytes};
constexpr std::size_t cellBytes = std::size_t{cellPixels} * cellPixels * 3;

void widen(LineRange& r, int lo, int hi) {
    lo = std::clamp(lo, 0, wide);
    hi = std::clamp(hi, 0, wide);
    if (lo >= hi) return;
    if (r.lo >= r.hi) r = {lo, hi};
    else r = {std::min(r.lo, lo), std::max(r.hi, hi)};
}

// The line a pixel position lands on, as the adapter draws past an edge:
// a position past the right edge goes on one scan line lower at the left,
// one before the left edge one line higher at the right.
int lineShift(int p) { return p >= 0 ? p / wide : -((-p + wide - 1) / wide); }

// The lines and pixels a text's cells can touch: its lines (with the
// lines its wrapped cells move to), the whole line where it wraps.
struct Footprint {
    int firstLine = 0, endLine = 0, lo = 0, hi = 0;
};

// A boxed text's cell as drawn (its letters' cells and a pixel more on
// the left), clipped to the page; inclusive bounds.
struct CellBox {
    int left = 0, top = 0, right = -1, bottom = -1;
};

CellBox cellBoxOf(const platform::TextOverlay& o) {
    const int n = static_cast<int>(o.text.size());
    CellBox b;
    if (n == 0) return b;
    b.left = std::max(0, o.x - 1);
    b.right = std::min(wide - 1, o.x + 8 * n - 1);
    b.top = std::max(0, o.y);
    b.bottom = std::min(high - 1, o.y + o.cellHeight - 1);
    return b;
}

Footprint footprintOf(const platform::TextOverlay& o) {
    const int n = static_cast<int>(o.text.size());
    Footprint f;
    if (n == 0) return f;
    if (o.boxed) {
        // The cell and the ring of pixels around it, whose colour it is
        // given when it is taken out.
        const CellBox b = cellBoxOf(o);
        if (b.left > b.right || b.top > b.bottom) return f;
        f.firstLine = std::max(0, b.top - 1);
        f.endLine = std::min(high, b.bottom + 2);
        f.lo = std::max(0, b.left - 1);
        f.hi = std::min(wide, b.right + 2);
        return f;
    }
    const int first = o.x, last = o.x + 8 * n - 1;
    f.firstLine = std::max(0, o.y + lineShift(first));
    f.endLine = std::min(high, o.y + lineShift(last) + o.cellHeight);
    const bool wraps = first < 0 || last >= wide;
    f.lo = wraps ? 0 : first;
    f.hi = wraps ? wide : last + 1;
    return f;
}

bool touches(const Footprint& f, const std::vector<LineRange>& dirty) {
    for (int y = f.firstLine; y < f.endLine; ++y) {
        const LineRange& r = dirty[static_cast<std::size_t>(y)];
        if (r.lo < r.hi && r.lo < f.hi && f.lo < r.hi) return true;
    }
    return false;
}

void mark(const Footprint& f, std::vector<LineRange>& dirty) {
    for (int y = f.firstLine; y < f.endLine; ++y) widen(dirty[static_cast<std::size_t>(y)], f.lo, f.hi);
}

// The pixels of character cell i of a text, as the adapter drew it.
void letterCellPixels(const platform::TextOverlay& o, int i, std::vector<std::size_t>& at) {
    at.clear();
    for (int dx = 0; dx < 8; ++dx) {
        const int p = o.x + 8 * i + dx;
        const int shift = lineShift(p);
        const int column = p - shift * wide;
        for (int dy = 0; dy < o.cellHeight; ++dy) {
            const int line = o.y + shift + dy;
            if (line < 0 || line >= high) continue;
            at.push_back(static_cast<std::size_t>(line) * wide + static_cast<std::size_t>(column));
        }
    }
}

// Takes a text's letters out of the picture: its cells in their
// background colour, or, over the map, each letter pixel in the colour
// most of its cell has.  A text on a cell of its own (a city's time) takes
// the whole cell with it: the cell's pixels are given the colour most of
// the page's pixels around it have (`page`, as drawn), the colour the map
// has there.
void takeOut(const platform::TextOverlay& o, const platform::VideoHardware& hw, const std::vector<std::uint32_t>& page,
             std::vector<std::uint32_t>& pixels) {
    const auto& palette = hw.palette;
    const std::uint32_t fg = picture::colourCodePixel(palette[static_cast<std::size_t>(o.colour & 15)]);
    const bool opaque = o.background < 16;
    const std::uint32_t bg = opaque ? picture::colourCodePixel(palette[static_cast<std::size_t>(o.background & 15)]) : 0;
    std::vector<std::size_t> at;
    if (o.boxed) {
        const CellBox b = cellBoxOf(o);
        const auto pixel = [](int x, int y) { return static_cast<std::size_t>(y) * wide + static_cast<std::size_t>(x); };
        for (int x = b.left - 1; x <= b.right + 1; ++x)
            for (const int y : {b.top - 1, b.bottom + 1})
                if (x >= 0 && x < wide && y >= 0 && y < high) at.push_back(pixel(x, y));
        for (int y = b.top; y <= b.bottom; ++y)
            for (const int x : {b.left - 1, b.right + 1})
                if (x >= 0 && x < wide) at.push_back(pixel(x, y));
        const std::uint32_t fill = commonColour(page, at, 0xFFFFFFFF, bg);
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x) pixels[pixel(x, y)] = fill;
        return;
    }
    for (int i = 0; i < static_cast<int>(o.text.size()); ++i) {
        letterCellPixels(o, i, at);
        const std::uint32_t fill = opaque ? bg : commonColour(pixels, at, fg, fg);
        for (std::size_t k : at)
            if (opaque || pixels[k] == fg) pixels[k] = fill;
    }
}

// Cell c of a row whose picture lines are y0 to y1 (excluded), scaled to
// 8 x 8 pixels: each pixel the mean of the picture's pixels it covers
// (the one it falls on where the picture is the smaller).
void scaleCell(const CellPicture& p, int y0, int y1, int c, std::uint8_t* out) {
    const int bandWide = p.columns * cellPixels;
    for (int y = 0; y < cellPixels; ++y) {
        const int sy0 = y0 + y * (y1 - y0) / cellPixels;
        const int sy1 = std::max(sy0 + 1, y0 + (y + 1) * (y1 - y0) / cellPixels);
        for (int x = c * cellPixels; x < (c + 1) * cellPixels; ++x) {
            const int sx0 = x * wide / bandWide;
            const int sx1 = std::max(sx0 + 1, (x + 1) * wide / bandWide);
            unsigned r = 0, g = 0, b = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const std::uint32_t* row = p.pixels.data() + static_cast<std::size_t>(sy) * wide;
                for (int sx = sx0; sx < sx1; ++sx) {
                    r += (row[sx] >> 16) & 0xFFu;
                    g += (row[sx] >> 8) & 0xFFu;
                    b += row[sx] & 0xFFu;
                }
            }
            const auto count = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            *out++ = static_cast<std::uint8_t>((r + count / 2) / count);
            *out++ = static_cast<std::uint8_t>((g + count / 2) / count);
            *out++ = static_cast<std::uint8_t>((b + count / 2) / count);
        }
    }
}

// The picture lines of a row of cells.
void rowLines(const CellPicture& p, int r, int& y0, int& y1) {
    y0 = r * high / p.rows;
    y1 = std::max(y0 + 1, (r + 1) * high / p.rows);
}

// Whether the planes' shown page is the one taken last.
bool samePage(const CellPicture& p, const platform::VideoHardware& hw, std::size_t base) {
    for (std::size_t k = 0; k < 4; ++k)
        if (std::memcmp(hw.planes[k].data() + base, p.page.data() + k * platform::pageBytes, platform::pageBytes) != 0)
            return false;
    return true;
}

// The scan lines whose page bytes differ from the ones taken last (all of
// them on a fresh start), each marked dirty from the first to the last
// byte that differs in any plane.  None when the page is the same.
std::vector<bool> markChangedLines(CellPicture& p, const platform::VideoHardware& hw, std::size_t base, bool fresh,
                                   bool same) {
    std::vector<bool> lines(static_cast<std::size_t>(high), fresh);
    if (fresh) {
        for (LineRange& r : p.dirty) r = {0, wide};
        return lines;
    }
    for (int y = 0; y < high && !same; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * lineBytes;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint8_t* now = hw.planes[k].data() + base + at;
            const std::uint8_t* was = p.page.data() + k * platform::pageBytes + at;
            if (std::memcmp(now, was, lineBytes) == 0) continue;
            int first = 0, last = lineBytes - 1;
            while (now[first] == was[first]) ++first;
            while (now[last] == was[last]) --last;
            widen(p.dirty[static_cast<std::size_t>(y)], first * 8, (last + 1) * 8);
            lines[static_cast<std::size_t>(y)] = true;
        }
    }
    return lines;
}

// The text wanted now in place of the text taken last: the picture beneath
// a text that came or went differs.
void takeTexts(CellPicture& p, const std::vector<platform::TextOverlay>& wanted) {
    auto markMissing = [&](const std::vector<platform::TextOverlay>& from, const std::vector<platform::TextOverlay>& in) {
        for (const platform::TextOverlay& o : from)
            if (std::find(in.begin(), in.end(), o) == in.end()) mark(footprintOf(o), p.dirty);
    };
    markMissing(p.texts, wanted);
    markMissing(wanted, p.texts);
    p.texts = wanted;
}

// The lines that differ are taken and decoded, in runs; the others are as
// they were.  The palette is taken too.
void takeChangedLines(CellPicture& p, const platform::VideoHardware& hw, std::size_t base,
                      const std::vector<bool>& lines) {
    p.page.resize(pageSize + hw.palette.size());
    p.decoded.resize(picture::screenPixelCount);
    for (int y = 0; y < high;) {
        if (!lines[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < high && lines[static_cast<std::size_t>(end)]) ++end;
        const std::size_t from = static_cast<std::size_t>(y) * lineBytes, size = static_cast<std::size_t>(end - y) * lineBytes;
        for (std::size_t k = 0; k < 4; ++k)
            std::memcpy(p.page.data() + k * platform::pageBytes + from, hw.planes[k].data() + base + from, size);
        picture::renderGraphicsLines(hw, y, end, p.decoded.data());
        y = end;
    }
    std::memcpy(p.page.data() + pageSize, hw.palette.data(), hw.palette.size());
}

// The texts whose letters lie where something changed, with all text that
// overlaps them, marked dirty: each letter is then taken out of the same
// picture as on a fresh start.
std::vector<bool> textsToTakeOutAgain(CellPicture& p) {
    std::vector<Footprint> feet;
    std::vector<bool> again(p.texts.size(), false);
    for (const platform::TextOverlay& o : p.texts) feet.push_back(footprintOf(o));
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < feet.size(); ++i)
            if (!again[i] && feet[i].firstLine < feet[i].endLine && touches(feet[i], p.dirty)) {
                again[i] = grew = true;
                mark(feet[i], p.dirty);
            }
    }
    return again;
}

// The dirty pixels taken again from the decoded page, and the letters of
// the text there taken out of them.
void takePixels(CellPicture& p, const platform::VideoHardware& hw) {
    const std::vector<bool> again = textsToTakeOutAgain(p);
    p.pixels.resize(picture::screenPixelCount);
    for (int y = 0; y < high; ++y) {
        const LineRange& r = p.dirty[static_cast<std::size_t>(y)];
        if (r.lo >= r.hi) continue;
        const std::size_t at = static_cast<std::size_t>(y) * wide;
        std::copy(p.decoded.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(r.lo)),
                  p.decoded.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(r.hi)),
                  p.pixels.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(r.lo)));
    }
    for (std::size_t i = 0; i < p.texts.size(); ++i)
        if (again[i]) takeOut(p.texts[i], hw, p.decoded, p.pixels);
}

// What is taken anew is mostly what was there (the letters taken out leave
// their cells as they were): only the pixels that differ from the picture
// before count as changed, and each line's dirty range is narrowed to
// them.
void keepOnlyChangedPixels(CellPicture& p) {
    if (p.before.size() != p.pixels.size()) {
        p.before = p.pixels;
        return;
    }
    for (int y = 0; y < high; ++y) {
        LineRange& r = p.dirty[static_cast<std::size_t>(y)];
        if (r.lo >= r.hi) continue;
        const std::uint32_t* now = p.pixels.data() + static_cast<std::size_t>(y) * wide;
        std::uint32_t* was = p.before.data() + static_cast<std::size_t>(y) * wide;
        while (r.lo < r.hi && now[r.lo] == was[r.lo]) ++r.lo;
        while (r.hi > r.lo && now[r.hi - 1] == was[r.hi - 1]) --r.hi;
        if (r.lo < r.hi) std::copy(now + r.lo, now + r.hi, was + r.lo);
    }
}

// The pixels of the picture lines y0 to y1 (excluded) that the last update
// changed: from the first to the last, over all of them.
LineRange dirtyOfLines(const CellPicture& p, int y0, int y1) {
    LineRange span;
    for (int y = y0; y < y1; ++y) {
        const LineRange& d = p.dirty[static_cast<std::size_t>(y)];
        if (d.lo < d.hi) widen(span, d.lo, d.hi);
    }
    return span;
}

// Makes again the cells of row r whose picture pixels lie in `span`; those
// that come out otherwise than they were are changed.
void remakeRow(CellPicture& p, int r, int y0, int y1, const LineRange& span) {
    const int bandWide = p.columns * cellPixels;
    const std::size_t bandSize = static_cast<std::size_t>(p.columns) * cellBytes;
    const auto rowBytes = static_cast<std::size_t>(bandWide) * 3;  // a cell's 8 rows lie this far apart
    std::vector<std::uint8_t>& band = p.bands[static_cast<std::size_t>(r)];
    const bool first = band.size() != bandSize;
    if (first) band.assign(bandSize, 0);
    std::vector<bool>& changed = p.changed[static_cast<std::size_t>(r)];
    std::uint8_t cell[cellBytes];
    for (int c = 0; c < p.columns; ++c) {
        // The picture pixels the cell is made from.
        const int sx0 = c * cellPixels * wide / bandWide;
        const int sx1 = (c + 1) * cellPixels * wide / bandWide + 1;
        if (sx1 <= span.lo || sx0 >= span.hi) continue;
        scaleCell(p, y0, y1, c, cell);
        std::uint8_t* at = band.data() + static_cast<std::size_t>(c) * cellPixels * 3;
        bool same = !first;
        for (int y = 0; y < cellPixels && same; ++y)
            same = std::memcmp(at + static_cast<std::size_t>(y) * rowBytes, cell + static_cast<std::size_t>(y) * cellPixels * 3,
                               cellPixels * 3) == 0;
        if (same) continue;
        for (int y = 0; y < cellPixels; ++y)
            std::memcpy(at + static_cast<std::size_t>(y) * rowBytes, cell + static_cast<std::size_t>(y) * cellPixels * 3,
                        cellPixels * 3);
        changed[static_cast<std::size_t>(c)] = true;
    }
}

// The cells made again where their pixels changed, row by row.
void remakeCells(CellPicture& p) {
    if (p.bands.size() != static_cast<std::size_t>(p.rows)) {
        p.bands.assign(static_cast<std::size_t>(p.rows), {});
        p.changed.assign(static_cast<std::size_t>(p.rows), std::vector<bool>(static_cast<std::size_t>(p.columns), false));
    }
    for (int r = 0; r < p.rows; ++r) {
        int y0 = 0, y1 = 0;
        rowLines(p, r, y0, y1);
        const LineRange span = dirtyOfLines(p, y0, y1);
        if (span.lo < span.hi) remakeRow(p, r, y0, y1, span);
    }
}

}  // namespace

std::uint32_t commonColour(const std::vector<std::uint32_t>& pixels, const std::vector<std::size_t>& at,
                           std::uint32_t except, std::uint32_t fallback) {
    std::pair<std::uint32_t, int> counts[16];  // a page has 16 colours at most
    int kinds = 0;
    for (std::size_t k : at) {
        const std::uint32_t c = pixels[k];
        if (c == except) continue;
        int i = 0;
        while (i < kinds && counts[i].first != c) ++i;
        if (i == kinds) {
            if (kinds == 16) continue;
            counts[kinds++] = {c, 0};
        }
        ++counts[i].second;
    }
    if (kinds == 0) return fallback;
    return std::max_element(counts, counts + kinds, [](const auto& a, const auto& b) { return a.second < b.second; })->first;
}

void resetCells(CellPicture& p, int columns, int rows, bool takeTextOut) {
    p = CellPicture{};
    p.columns = std::max(columns, 0);
    p.rows = std::max(rows, 0);
    p.takeTextOut = takeTextOut;
}

bool updateCells(CellPicture& p, const platform::VideoHardware& hw, const std::vector<platform::TextOverlay>& texts) {
    static const std::vector<platform::TextOverlay> none;
    const std::vector<platform::TextOverlay>& wanted = p.takeTextOut ? texts : none;
    const std::size_t base = platform::shownPageOffset(hw);
    const bool fresh = p.page.size() != pageSize + hw.palette.size() ||
                       std::memcmp(p.page.data() + pageSize, hw.palette.data(), hw.palette.size()) != 0;
    // Most looks find the page and its text as they were (the two pages of
    // a pass hold the same picture): nothing changed, nothing to do.
    const bool same = !fresh && samePage(p, hw, base);
    for (auto& row : p.changed) std::fill(row.begin(), row.end(), false);
    p.dirty.assign(static_cast<std::size_t>(high), LineRange{});
    if (same && wanted == p.texts) return false;

    const std::vector<bool> pageLines = markChangedLines(p, hw, base, fresh, same);
    if (wanted != p.texts) takeTexts(p, wanted);
    takeChangedLines(p, hw, base, pageLines);
    takePixels(p, hw);
    keepOnlyChangedPixels(p);
    if (p.rows > 0 && p.columns > 0) remakeCells(p);
    return true;
}

}  // namespace terminal
