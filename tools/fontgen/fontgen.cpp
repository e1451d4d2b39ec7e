// fontgen: builds the program's bitmap fonts from X11 PCF fonts.
//
// Writes the four font slot files (256 glyphs in code page 437 order, one
// byte per scan line, bit 7 leftmost, no header) and the C++ source of the
// built-in 8x14 and 8x8 character sets.  Glyphs narrower than 8 pixels are
// centred in 8-pixel cells, except in the 8x8 set, whose glyphs are the
// 5x8 face widened to two-pixel strokes in columns 0-6 (column 7 stays
// blank between letters) with the letters that widen badly redrawn by
// hand; the shade, block and box-drawing characters (codes 176-223) are
// drawn here so that they fill the whole cell and join their neighbours;
// symbols a source font lacks are drawn from small bitmaps of our own.
//
//   fontgen [--src DIR] [--out DIR] [--fontdata FILE]
//
// DIR defaults: /usr/share/fonts/X11/misc (Debian xfonts-base and
// xfonts-terminus), data/fonts, src/platform/fontdata.cpp.

#include <zlib.h>

#include "base/codepage437.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- PCF reading

struct Glyph {
    int lsb = 0, rsb = 0, width = 0, ascent = 0, descent = 0;
    std::vector<std::uint32_t> rows;  // bit (31 - k) is pixel lsb + k
};

struct PcfFont {
    int ascent = 0, descent = 0;
    std::map<char32_t, Glyph> glyphs;
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error(path + ": cannot be opened");
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    gzclose(f);
    if (n < 0) throw std::runtime_error(path + ": cannot be decompressed");
    return data;
}

struct Reader {
    const std::vector<std::uint8_t>& d;
    std::size_t pos = 0;
    bool msb = false;
    std::uint32_t byteAt(std::size_t at) const {
        if (at >= d.size()) throw std::runtime_error("PCF data truncated");
        return d[at];
    }
    std::uint32_t u32() {
        std::uint32_t v;
        if (msb) v = byteAt(pos) << 24 | byteAt(pos + 1) << 16 | byteAt(pos + 2) << 8 | byteAt(pos + 3);
        else v = byteAt(pos) | byteAt(pos + 1) << 8 | byteAt(pos + 2) << 16 | byteAt(pos + 3) << 24;
        pos += 4;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int16_t i16() {
        std::uint32_t v = msb ? (byteAt(pos) << 8 | byteAt(pos + 1)) : (byteAt(pos) | byteAt(pos + 1) << 8);
        pos += 2;
        return static_cast<std::int16_t>(v);
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(byteAt(pos++)); }
    std::uint32_t format() {  // the table's format word is always little-endian
        msb = false;
        std::uint32_t f = u32();
        msb = (f & 4u) != 0;
        return f;
    }
};

PcfFont readPcf(const std::string& path) {
    const std::vector<std::uint8_t> d = readGzip(path);
    Reader r{d};
    if (r.u32() != 0x70636601u) throw std::runtime_error(path + ": not a PCF font");
    const std::uint32_t tables = r.u32();
    std::map<std::uint32_t, std::uint32_t> offsets;  // type -> offset
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::uint32_t type = r.u32();
        r.u32();  // format
        r.u32();  // size
        offsets[type] = r.u32();
    }
    for (std::uint32_t need : {4u, 8u, 32u}) {
        if (!offsets.count(need)) throw std::runtime_error(path + ": PCF table missing");
    }
    PcfFont font;
    // Accelerators: font ascent and descent.
    {
        const std::uint32_t type = offsets.count(256u) ? 256u : 2u;
        if (!offsets.count(type)) throw std::runtime_error(path + ": no accelerator table");
        r.pos = offsets[type];
        r.format();
        r.pos += 8;
        font.ascent = r.i32();
        font.descent = r.i32();
    }
    // Metrics.
    std::vector<Glyph> glyphs;
    {
        r.pos = offsets[4u];
        const std::uint32_t f = r.format();
        if (f & 0x100u) {
            const int n = r.i16();
            for (int k = 0; k < n; ++k) {
                Glyph g;
                g.lsb = r.u8() - 0x80;
                g.rsb = r.u8() - 0x80;
                g.width = r.u8() - 0x80;
                g.ascent = r.u8() - 0x80;
                g.descent = r.u8() - 0x80;
                glyphs.push_back(g);
            }
        } else {
            const std::int32_t n = r.i32();
            for (std::int32_t k = 0; k < n; ++k) {
                Glyph g;
                g.lsb = r.i16();
                g.rsb = r.i16();
                g.width = r.i16();
                g.ascent = r.i16();
                g.descent = r.i16();
                r.i16();
                glyphs.push_back(g);
            }
        }
    }
    // Bitmaps.
    {
        r.pos = offsets[8u];
        const std::uint32_t f = r.format();
        const std::size_t pad = std::size_t{1} << (f & 3u);
        const bool bitMsb = (f & 8u) != 0;
        if (((f >> 4) & 3u) != 0 && !r.msb) throw std::runtime_error(path + ": unsupported PCF scan unit");
        const std::int32_t n = r.i32();
        if (n != static_cast<std::int32_t>(glyphs.size())) throw std::runtime_error(path + ": PCF glyph counts differ");
        std::vector<std::uint32_t> glyphOffsets(static_cast<std::size_t>(n));
        for (auto& o : glyphOffsets) o = r.u32();
        r.pos += 16;
        const std::size_t data = r.pos;
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            Glyph& g = glyphs[k];
            const int bits = g.rsb - g.lsb;
            if (bits > 32) throw std::runtime_error(path + ": glyph too wide");
            const std::size_t stride = ((static_cast<std::size_t>(bits) + 7) / 8 + pad - 1) / pad * pad;
            for (int row = 0; row < g.ascent + g.descent; ++row) {
                std::uint32_t v = 0;
                for (int b = 0; b < bits; ++b) {
                    const std::uint32_t byte =
                        r.byteAt(data + glyphOffsets[k] + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(b / 8));
                    const bool on = bitMsb ? (byte >> (7 - b % 8)) & 1u : (byte >> (b % 8)) & 1u;
                    if (on) v |= 1u << (31 - b);
                }
                g.rows.push_back(v);
            }
        }
    }
    // Encodings.
    {
        r.pos = offsets[32u];
        r.format();
        const int min2 = r.i16(), max2 = r.i16(), min1 = r.i16(), max1 = r.i16();
        r.i16();  // default char
        for (int b1 = min1; b1 <= max1; ++b1) {
            for (int b2 = min2; b2 <= max2; ++b2) {
                const auto index = static_cast<std::uint16_t>(r.i16());
                if (index != 0xFFFF && index < glyphs.size()) font.glyphs[static_cast<char32_t>(b1 << 8 | b2)] = glyphs[index];
            }
        }
    }
    return font;
}

// ---------------------------------------------------------------- cells

using Cell = std::vector<std::uint8_t>;  // one byte per scan line

struct CellFont {
    int height;
    std::array<Cell, 256> cells;
};

void setPixel(Cell& c, int x, int y) {
    if (x >= 0 && x < 8 && y >= 0 && y < static_cast<int>(c.size())) c[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80u >> x);
}

bool placeGlyph(const PcfFont& f, char32_t u, int xoff, Cell& cell) {
    const auto it = f.glyphs.find(u);
    if (it == f.glyphs.end()) return false;
    const Glyph& g = it->second;
    for (int row = 0; row < g.ascent + g.descent; ++row) {
        const int y = f.ascent - g.ascent + row;
        for (int b = 0; b < g.rsb - g.lsb; ++b) {
            if (g.rows[static_cast<std::size_t>(row)] & (1u << (31 - b))) setPixel(cell, xoff + g.lsb + b, y);
        }
    }
    return true;
}

// Shades, half blocks, the full block and the box-drawing characters.
// Box lines: a single vertical line in column 3 (a double one in 2 and 4),
// a single horizontal line in scan line m (a double one in m - 1, m + 1).
bool drawnCharacter(int code, int h, Cell& c) {
    if (code >= 176 && code <= 178) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool on = false;
                if (code == 176) on = (y % 2 == 0) ? (x % 4 == 0) : (x % 4 == 2);
                if (code == 177) on = (x + y) % 2 == 0;
                if (code == 178) on = !((y % 2 == 0) ? (x % 4 == 2) : (x % 4 == 0));
                if (on) setPixel(c, x, y);
            }
        }
        return true;
    }
    if (code >= 219 && code <= 223) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool on = code == 219 || (code == 220 && y >= h / 2) || (code == 221 && x < 4) ||
                          (code == 222 && x >= 4) || (code == 223 && y < h / 2);
                if (on) setPixel(c, x, y);
            }
        }
        return true;
    }
    // Up, down, left, right: 0 none, 1 single, 2 double.
    static const std::map<int, std::array<int, 4>> arms = {
        {179, {1, 1, 0, 0}}, {180, {1, 1, 1, 0}}, {181, {1, 1, 2, 0}}, {182, {2, 2, 1, 0}}, {183, {0, 2, 1, 0}},
        {184, {0, 1, 2, 0}}, {185, {2, 2, 2, 0}}, {186, {2, 2, 0, 0}}, {187, {0, 2, 2, 0}}, {188, {2, 0, 2, 0}},
        {189, {2, 0, 1, 0}}, {190, {1, 0, 2, 0}}, {191, {0, 1, 1, 0}}, {192, {1, 0, 0, 1}}, {193, {1, 0, 1, 1}},
        {194, {0, 1, 1, 1}}, {195, {1, 1, 0, 1}}, {196, {0, 0, 1, 1}}, {197, {1, 1, 1, 1}}, {198, {1, 1, 0, 2}},
        {199, {2, 2, 0, 1}}, {200, {2, 0, 0, 2}}, {201, {0, 2, 0, 2}}, {202, {2, 0, 2, 2}}, {203, {0, 2, 2, 2}},
        {204, {2, 2, 0, 2}}, {205, {0, 0, 2, 2}}, {206, {2, 2, 2, 2}}, {207, {1, 0, 2, 2}}, {208, {2, 0, 1, 1}},
        {209, {0, 1, 2, 2}}, {210, {0, 2, 1, 1}}, {211, {2, 0, 0, 1}}, {212, {1, 0, 0, 2}}, {213, {0, 1, 0, 2}},
        {214, {0, 2, 0, 1}}, {215, {2, 2, 1, 1}}, {216, {1, 1, 2, 2}}, {217, {1, 0, 1, 0}}, {218, {0, 1, 0, 1}},
    };
    const auto it = arms.find(code);
    if (it == arms.end()) return false;
    const int up = it->second[0], down = it->second[1], left = it->second[2], right = it->second[3];
    const int cx = 3, m = (h - 1) / 2;
    const int vertical = up > down ? up : down, horizontal = left > right ? left : right;
    // Where an arm coming from one edge stops, on the perpendicular lines.
    // A single arm meets the near perpendicular line where the perpendicular
    // runs on both sides, else the far one (a corner); a line of a double
    // arm meets its own side's arm, or else the far line of the other side.
    auto vline = [&](int x, int y0, int y1) { for (int y = y0; y <= y1; ++y) setPixel(c, x, y); };
    auto hline = [&](int y, int x0, int x1) { for (int x = x0; x <= x1; ++x) setPixel(c, x, y); };
    auto nearRow = [&](int w, bool fromTop) { return w == 2 ? (fromTop ? m - 1 : m + 1) : m; };
    auto nearCol = [&](int w, bool fromLeft) { return w == 2 ? (fromLeft ? cx - 1 : cx + 1) : cx; };
    for (int dir = 0; dir < 2; ++dir) {  // up, down
        const int w = dir == 0 ? up : down;
        if (!w) continue;
        const bool fromTop = dir == 0;
        auto arm = [&](int x, int end) {
            if (fromTop) vline(x, 0, end);
            else vline(x, end, h - 1);
        };
        if (w == 1) {
            int end = m;  // a single line straight through stays unbroken
            const int opposite = dir == 0 ? down : up;
            if (horizontal && opposite != 1) end = (left && right) ? nearRow(horizontal, fromTop) : nearRow(horizontal, !fromTop);
            arm(cx, end);
        } else {
            for (int side = 0; side < 2; ++side) {  // left line, right line
                const int own = side == 0 ? left : right, other = side == 0 ? right : left;
                int end = m;
                if (own) end = nearRow(own, fromTop);
                else if (other) end = nearRow(other, !fromTop);
                arm(side == 0 ? cx - 1 : cx + 1, end);
            }
        }
    }
    for (int dir = 0; dir < 2; ++dir) {  // left, right
        const int w = dir == 0 ? left : right;
        if (!w) continue;
        const bool fromLeft = dir == 0;
        auto arm = [&](int y, int end) {
            if (fromLeft) hline(y, 0, end);
            else hline(y, end, 7);
        };
        if (w == 1) {
            int end = cx;
            const int opposite = dir == 0 ? right : left;
            if (vertical && opposite != 1) end = (up && down) ? nearCol(vertical, fromLeft) : nearCol(vertical, !fromLeft);
            arm(m, end);
        } else {
            for (int side = 0; side < 2; ++side) {  // upper line, lower line
                const int own = side == 0 ? up : down, other = side == 0 ? down : up;
                int end = cx;
                if (own) end = nearCol(own, fromLeft);
                else if (other) end = nearCol(other, !fromLeft);
                arm(side == 0 ? m - 1 : m + 1, end);
            }
        }
    }
    return true;
}

// Glyphs of our own drawing, as rows of 8 characters ('#' set), from the
// top of the cell.
using OwnGlyphs = std::map<int, std::vector<const char*>>;

// Small symbols the 4x6 face lacks.
const OwnGlyphs& symbols4x6() {
    static const OwnGlyphs symbols = {
#include "symbols4x6.inc"
    };
    return symbols;
}

// The 8x8 glyphs that the widening below renders badly, redrawn by hand.
const OwnGlyphs& corrections8x8() {
    static const OwnGlyphs glyphs = {
#include "corrections8x8.inc"
    };
    return glyphs;
}

// Widens a glyph of the 5x8 face (placed from column 0, its ink in columns
// 0-3, or 0-4 for the few five-column letters) to columns 0-6 with
// two-pixel vertical strokes.  A four-column design maps its columns to
// 0-1, 2-3, 3-4 and 5-6: every stroke becomes two pixels wide, the design
// stays symmetric about column 3, and its two middle columns share column
// 3, so that seven columns suffice.  A five-column design maps to 0-1, 1-2,
// 3, 4-5 and 5-6, so that the three stems of m and w stay apart.
Cell widen(const Cell& narrow) {
    static constexpr std::array<std::array<int, 2>, 4> four = {{{0, 1}, {2, 3}, {3, 4}, {5, 6}}};
    static constexpr std::array<std::array<int, 2>, 5> five = {{{0, 1}, {1, 2}, {3, 3}, {4, 5}, {5, 6}}};
    std::uint8_t ink = 0;
    for (std::uint8_t row : narrow) ink |= row;
    if (ink & 0x07u) throw std::runtime_error("a 5x8 glyph has ink beyond its fifth column");
    const bool fiveColumns = (ink & 0x08u) != 0;
    Cell wide(narrow.size(), 0);
    for (std::size_t y = 0; y < narrow.size(); ++y) {
        for (int x = 0; x < (fiveColumns ? 5 : 4); ++x) {
            if (!(narrow[y] & (0x80u >> x))) continue;
            const auto& to = fiveColumns ? five[static_cast<std::size_t>(x)] : four[static_cast<std::size_t>(x)];
            for (int w : to) setPixel(wide, w, static_cast<int>(y));
        }
    }
    return wide;
}

enum class Placement { centred, widened };

CellFont buildFont(const PcfFont& f, const OwnGlyphs* own, Placement placement) {
    CellFont out;
    out.height = f.ascent + f.descent;
    int advance = 8;
    if (auto it = f.glyphs.find(U'M'); it != f.glyphs.end()) advance = it->second.width;
    const int xoff = placement == Placement::widened ? 0 : (8 - advance) / 2 > 0 ? (8 - advance) / 2 : 0;
    std::vector<int> missing;
    for (int code = 0; code < 256; ++code) {
        Cell cell(static_cast<std::size_t>(out.height), 0);
        if (code == 0 || code == 32 || code == 255) {
            // blank
        } else if (drawnCharacter(code, out.height, cell)) {
            // drawn to the full cell
        } else if (own && own->count(code)) {
            const auto& rows = own->at(code);
            if (rows.size() > cell.size()) throw std::runtime_error("own glyph " + std::to_string(code) + " is too tall");
            for (std::size_t y = 0; y < rows.size(); ++y) {
                for (int x = 0; x < 8 && rows[y][x]; ++x) {
                    if (rows[y][x] == '#') setPixel(cell, x, static_cast<int>(y));
                }
            }
        } else if (!placeGlyph(f, base::codePage437[code], xoff, cell)) {
            missing.push_back(code);
        } else if (placement == Placement::widened) {
            cell = widen(cell);
        }
        out.cells[static_cast<std::size_t>(code)] = cell;
    }
    if (!missing.empty()) {
        std::string list;
        for (int c : missing) list.append(" ").append(std::to_string(c));
        throw std::runtime_error("glyphs missing for codes" + list);
    }
    return out;
}

void writeFon(const CellFont& f, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (const Cell& c : f.cells) out.write(reinterpret_cast<const char*>(c.data()), static_cast<std::streamsize>(c.size()));
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

std::string cArray(const char* name, const CellFont& f) {
    std::ostringstream s;
    s << "constexpr std::uint8_t " << name << "[" << 256 * f.height << "] = {\n";
    for (int code = 0; code < 256; ++code) {
        s << "    ";
        for (std::uint8_t b : f.cells[static_cast<std::size_t>(code)]) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X,", b);
            s << hex;
        }
        s << "  // " << code << "\n";
    }
    s << "};\n";
    return s.str();
}

void writeFontData(const CellFont& f14, const CellFont& f8, const std::string& path) {
    std::ofstream out(path);
    out << "// The adapter's built-in character sets, generated by tools/fontgen from\n"
           "// the 8x14 face of xfonts-terminus (SIL Open Font License 1.1, see\n"
           "// data/fonts/OFL-1.1.txt) and the misc-fixed 5x8 face of xfonts-base\n"
           "// (public domain), widened to two-pixel strokes with some letters\n"
           "// redrawn by hand (public domain too), in code page 437 order.  Do not\n"
           "// edit by hand.\n"
           "//\n"
           "// The 8x8 set holds all 256 codes: the 128 of the adapter's set and the\n"
           "// upper half, so that the 8x8 text slot shows every code.\n"
           "#include \"platform/platform.h\"\n\n"
           "namespace platform {\n\nnamespace {\n\n";
    out << cArray("font8x14", f14) << "\n" << cArray("font8x8", f8);
    out << "\n}  // namespace\n\n"
           "const std::uint8_t* builtinFont8x14() { return font8x14; }\n"
           "const std::uint8_t* builtinFont8x8() { return font8x8; }\n\n"
           "}  // namespace platform\n";
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    std::string src = "/usr/share/fonts/X11/misc", outDir = "data/fonts", fontData = "src/platform/fontdata.cpp";
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string opt = argv[k];
        if (opt == "--src") src = argv[k + 1];
        else if (opt == "--out") outDir = argv[k + 1];
        else if (opt == "--fontdata") fontData = argv[k + 1];
        else {
            std::fprintf(stderr, "usage: fontgen [--src DIR] [--out DIR] [--fontdata FILE]\n");
            return 2;
        }
    }
    try {
        auto build = [&](const std::string& name, const OwnGlyphs* own, Placement placement) {
            try {
                return buildFont(readPcf(src + "/" + name), own, placement);
            } catch (const std::exception& e) {
                throw std::runtime_error(name + ": " + e.what());
            }
        };
        const CellFont f14 = build("ter-u14n_unicode.pcf.gz", nullptr, Placement::centred);
        const CellFont f9 = build("6x9.pcf.gz", nullptr, Placement::centred);
        const CellFont f8 = build("5x8.pcf.gz", &corrections8x8(), Placement::widened);
        const CellFont f6 = build("4x6.pcf.gz", &symbols4x6(), Placement::centred);
        writeFon(f14, outDir + "/14x9.fon");
        writeFon(f9, outDir + "/8x9.fon");
        writeFon(f8, outDir + "/8x8.fon");
        writeFon(f6, outDir + "/4x6.fon");
        writeFontData(f14, f8, fontData);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
