// The shown graphics page in the terminal, with the text written over it.

#include "terminal/picture_view.h"

#include <algorithm>
#include <string_view>

#include "base/codepage437.h"
#include "picture/render.h"
#include "platform/console.h"
#include "platform/video.h"

namespace terminal {

namespace {

constexpr int wide = picture::screenPixelsWide, high = picture::screenPixelsHigh;

ChafaCanvas* newCanvas(const PictureView& v, const Screen& s, int columns, int rows) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, columns, rows);
    if (s.cellWidth > 0 && s.cellHeight > 0) chafa_canvas_config_set_cell_geometry(config, s.cellWidth, s.cellHeight);
    chafa_canvas_config_set_canvas_mode(config, v.canvasMode);
    chafa_canvas_config_set_pixel_mode(config, v.pixelMode);
    chafa_canvas_config_set_symbol_map(config, v.symbols);
    ChafaCanvas* made = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    return made;
}

void releaseRunCanvases(PictureView& v) {
    for (ChafaCanvas* c : v.runCanvases)
        if (c) chafa_canvas_unref(c);
    v.runCanvases.clear();
}

// A row's cells first to end (end excluded) as symbols, from its band of
// cell pixels.
void appendCells(PictureView& v, const Screen& s, const std::vector<std::uint8_t>& band, int first, int end,
                 std::string& out) {
    const int n = end - first;
    if (v.runCanvases.size() <= static_cast<std::size_t>(n)) v.runCanvases.resize(static_cast<std::size_t>(n) + 1, nullptr);
    ChafaCanvas*& c = v.runCanvases[static_cast<std::size_t>(n)];
    if (!c) c = newCanvas(v, s, n, 1);
    const int stride = v.area.columns * cellPixels * 3;
    chafa_canvas_draw_all_pixels(c, CHAFA_PIXEL_RGB8, band.data() + static_cast<std::size_t>(first) * cellPixels * 3,
                                 n * cellPixels, cellPixels, stride);
    GString* printed = chafa_canvas_print(c, s.termInfo);
    std::string_view line(printed->str, printed->len);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    out.append(line);
    g_string_free(printed, TRUE);
}

// The picture as one image (kitty, sixels), at the picture's place.
void drawAsImage(PictureView& v, const Screen& s, std::string& out) {
    v.rgb.resize(picture::screenPixelCount * 3);
    picture::pixelsToRgb(v.cells.pixels.data(), v.cells.pixels.size(), v.rgb.data());
    chafa_canvas_draw_all_pixels(v.canvas, CHAFA_PIXEL_RGB8, v.rgb.data(), wide, high, wide * 3);
    GString* printed = chafa_canvas_print(v.canvas, s.termInfo);
    out += cursorAt(s, v.area.top, v.area.left);
    out.append(printed->str, printed->len);
    g_string_free(printed, TRUE);
}

// ---------------------------------------------------------------- text over the picture

// The legend's lines and the cities' names are written as text of the
// terminal's own wherever the terminal has the 80 columns of the text
// screen: in cells of the picture's (10 pixels wide and more in 80
// columns, 4 or 5 in 160) its 8-pixel letters are blurred into symbols.
// The picture beneath is the same, less the letters: they are taken out
// of it before it is turned into symbols, so the legend's seconds no
// longer change the picture's cells and its rows are not made again each
// second.
bool textOverPicture(const PictureView& v, const Screen& s) {
    return v.pixelMode == CHAFA_PIXEL_MODE_SYMBOLS && s.columns >= 80;
}

std::uint32_t packed(const std::array<std::uint8_t, 3>& c) {
    return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
}
std::array<std::uint8_t, 3> unpacked(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

std::array<std::uint8_t, 3> paletteRgb(const std::array<std::uint8_t, 17>& palette, int index) {
    return picture::colourCodeRgb(palette[static_cast<std::size_t>(index & 15)]);
}

int cellColumnOf(const PictureView& v, int x) {
    return v.area.left + std::clamp(x, 0, wide - 1) * v.area.columns / wide;
}
int cellRowOf(const PictureView& v, int y) { return v.area.top + std::clamp(y, 0, high - 1) * v.area.rows / high; }

bool inPicture(const PictureView& v, int column) {
    return column >= v.area.left && column < v.area.left + v.area.columns;
}

// The pixels of a terminal cell of the picture.
void pixelsOfCell(const PictureView& v, int row, int column, std::vector<std::size_t>& pixels) {
    pixels.clear();
    const int c = column - v.area.left, r = row - v.area.top;
    const int x0 = c * wide / v.area.columns, x1 = std::max(x0 + 1, (c + 1) * wide / v.area.columns);
    const int y0 = r * high / v.area.rows, y1 = std::max(y0 + 1, (r + 1) * high / v.area.rows);
    for (int y = y0; y < std::min(y1, high); ++y)
        for (int x = x0; x < std::min(x1, wide); ++x)
            pixels.push_back(static_cast<std::size_t>(y) * wide + static_cast<std::size_t>(x));
}

// Where a text goes, before it is shortened against the others.  A legend
// line stands on the row its letters' middle falls in, centred where it
// was drawn (moved as far as it must to fit the picture), or centred on
// the terminal where it is wider than the picture; a name in the cell
// right of its mark, or left of it where the picture ends first or drew
// it there.  A city's time goes after its name as written (`name`, where
// there is one), a blank cell of its own between them, on the side of the
// mark the name is on.
TextPlace placeOfText(const PictureView& v, const Screen& s, const platform::TextOverlay& o, const WrittenText* name) {
    TextPlace p;
    const int wanted = static_cast<int>(o.text.size());
    const bool legend = !o.label;
    p.n = std::min(wanted, legend ? s.columns : v.area.columns);
    if (p.n <= 0 || o.y + o.cellHeight <= 0 || o.y >= high) return {};
    const int n = p.n;
    const int right = v.area.left + v.area.columns;  // one past the picture's last column
    const int drawnWide = 8 * wanted;
    if (name) {
        p.row = name->row;
        const bool after = name->column > cellColumnOf(v, o.markX);
        p.blankFirst = after ? 1 : 0;
        p.blankLast = after ? 0 : 1;
        p.n = n + 1;
        p.column = after ? name->column + name->n : name->column - 1 - n;
        p.column = std::clamp(p.column, v.area.left, right - p.n);
        return p;
    } else if (o.label && o.x == o.markX + 9 && o.y == o.markY - 4) {
        // Where the name is drawn at first: right of its mark.
        p.row = cellRowOf(v, o.markY);
        const int mark = cellColumnOf(v, o.markX);
        p.column = mark + 1 + n <= right ? mark + 1 : mark - n;
    } else if (o.label) {
        // Where LABELS moved it (left of its mark, above or below it, where
        // the right was taken): within the cells of the drawn name, on its
        // side of the mark, on the row its letters' middle falls in.
        p.row = cellRowOf(v, o.y + o.cellHeight / 2);
        if (o.x + drawnWide <= o.markX) p.column = cellColumnOf(v, o.x + drawnWide) - n;
        else if (o.x > o.markX) p.column = cellColumnOf(v, o.x);
        else p.column = cellColumnOf(v, o.x + drawnWide / 2) - n / 2;
    } else {
        // Centred on the cells the drawn line takes, which are more.
        p.row = cellRowOf(v, o.y + o.cellHeight / 2);
        p.column = cellColumnOf(v, o.x + drawnWide / 2) - n / 2;
    }
    if (legend && n > v.area.columns) p.column = (s.columns - n) / 2;
    else p.column = std::clamp(p.column, v.area.left, right - n);
    return p;
}

// A text shortened where it would cover one written before it on its row
// (`taken`: the cells of those): a name or legend line keeps what comes
// before the first such cell, less a blank between the two; a city's time
// goes whole or not at all.
void shortenAgainst(TextPlace& p, const platform::TextOverlay& o, const TextSpans& taken) {
    for (const auto& [column, n] : taken) {
        if (column + n <= p.column || column >= p.column + p.n) continue;
        p.n = o.boxed || column <= p.column ? 0 : std::max(0, column - 1 - p.column);
        if (p.n == 0) return;
    }
}

// Writes a text's cells at its place.  Over the map each cell keeps the
// colour the picture has there; beside the picture the picture's black.
void writeText(const PictureView& v, const Screen& s, const platform::TextOverlay& o,
               const std::array<std::uint8_t, 17>& palette, const TextPlace& place, WrittenText& w) {
    w.source = o;
    w.place = place;
    w.row = -1;
    w.column = w.n = 0;
    w.bytes.clear();
    if (place.n <= 0 || place.row < 0) return;
    w.row = place.row;
    w.column = place.column;
    w.n = place.n;
    const auto fg = paletteRgb(palette, o.colour);
    const bool opaque = o.background < 16;
    const auto bg = opaque ? paletteRgb(palette, o.background) : fg;
    w.bytes += cursorAt(s, w.row, w.column);
    std::vector<std::size_t> pixels;
    std::uint32_t last = 0xFFFFFFFF;
    const int letters = w.n - place.blankFirst - place.blankLast;
    for (int cell = 0; cell < w.n; ++cell) {
        const int i = cell - place.blankFirst;
        const bool blank = i < 0 || i >= letters;
        std::uint32_t cellBg = packed(bg);
        if (!opaque) {
            if (inPicture(v, w.column + cell)) {
                pixelsOfCell(v, w.row, w.column + cell, pixels);
                cellBg = commonColour(v.cells.pixels, pixels, 0xFFFFFFFF, packed(fg));
            } else {
                cellBg = 0;
            }
        }
        if (cellBg != last) {
            appendColours(s, w.bytes, fg, unpacked(cellBg));
            last = cellBg;
        }
        const auto ch = blank ? std::uint8_t{' '} : static_cast<std::uint8_t>(o.text[static_cast<std::size_t>(i)]);
        base::appendUtf8(w.bytes, platform::cp437ToUnicode(ch < 32 ? ' ' : ch));
    }
}

// Whether the picture changed beneath a text written over the map (whose
// cells take their colours from it).
bool pictureChangedUnder(const PictureView& v, const WrittenText& w) {
    if (w.row < 0 || w.source.background < 16) return false;
    const int r = w.row - v.area.top, c = w.column - v.area.left;
    const int x0 = c * wide / v.area.columns, x1 = (c + w.n) * wide / v.area.columns + 1;
    const int y0 = r * high / v.area.rows, y1 = std::max(y0 + 1, (r + 1) * high / v.area.rows);
    for (int y = y0; y < std::min(y1, high); ++y) {
        const LineRange& d = v.cells.dirty[static_cast<std::size_t>(y)];
        if (d.lo < d.hi && d.lo < x1 && x0 < d.hi) return true;
    }
    return false;
}

// The written name a city's time goes after: the one of the same mark
// before it.
const WrittenText* nameBefore(const PictureView& v, std::size_t k) {
    const platform::TextOverlay& o = v.cells.texts[k];
    for (std::size_t j = 0; j < k; ++j)
        if (const WrittenText& e = v.written[j]; e.row >= 0 && e.source.label && !e.source.afterName &&
                                                 e.source.markX == o.markX && e.source.markY == o.markY)
            return &e;
    return nullptr;
}

// The texts over the picture, each written anew only where it, its place,
// the palette or the picture beneath it changed; by row of the picture,
// the bytes of its texts and the cells they cover.  The legend's lines
// take their cells first (the picture draws them over the names), then
// the names and times in the order drawn, each shortened where it would
// cover one before it.
void writeTexts(PictureView& v, const Screen& s, const std::array<std::uint8_t, 17>& palette,
                std::vector<std::string>& text, std::vector<TextSpans>& spans) {
    if (v.writtenPalette != palette) v.written.clear();
    v.writtenPalette = palette;
    const std::size_t count = v.cells.texts.size();
    v.written.resize(count);
    std::vector<TextSpans> taken(static_cast<std::size_t>(v.area.rows));
    for (const bool labels : {false, true})
        for (std::size_t k = 0; k < count; ++k) {
            const platform::TextOverlay& o = v.cells.texts[k];
            if (o.label != labels) continue;
            WrittenText& w = v.written[k];
            TextPlace place = placeOfText(v, s, o, o.afterName ? nameBefore(v, k) : nullptr);
            const auto row = static_cast<std::size_t>(place.row - v.area.top);
            if (place.row >= 0) shortenAgainst(place, o, taken[row]);
            const TextPlace now = place.n > 0 ? place : TextPlace{};
            if (!(w.source == o) || !(w.place == now) || pictureChangedUnder(v, w))
                writeText(v, s, o, palette, now, w);
            if (w.row < 0) continue;
            taken[row].emplace_back(w.column, w.n);
            text[row] += w.bytes;
            spans[row].emplace_back(w.column, w.n);
        }
}

// ---------------------------------------------------------------- cells

bool covers(const TextSpans& spans, int left, int c) {
    for (const auto& [column, n] : spans)
        if (c >= column - left && c < column - left + n) return true;
    return false;
}

// The cells beside the picture that a row's text covered and covers no
// longer, blanked (the picture's own cells are made again instead).
void blankCellsLeft(const PictureView& v, const Screen& s, int row, const TextSpans& was, const TextSpans& now,
                    std::string& out) {
    for (const auto& [column, n] : was)
        for (int c = column; c < column + n; ++c) {
            if (inPicture(v, c) || covers(now, 0, c)) continue;
            out += cursorAt(s, row, c);
            out += s.plain;
            out += ' ';
        }
}

// The cells of picture row r to make again: those whose pixels changed
// and those a text has left, less those a text covers now (it is not
// drawn beneath them).  False when there are none.
bool cellsToDraw(const PictureView& v, int r, const std::string& text, const TextSpans& spans,
                 std::vector<bool>& changed) {
    const auto i = static_cast<std::size_t>(r), row = static_cast<std::size_t>(v.area.top + r);
    const int left = v.area.left;
    changed = v.cells.changed[i];
    if (text != v.sentText[row])
        for (const auto& [column, n] : v.sentSpans[row])
            for (int c = std::max(column - left, 0); c < std::min(column - left + n, v.area.columns); ++c)
                if (!covers(spans, left, c)) changed[static_cast<std::size_t>(c)] = true;
    bool any = false;
    for (int c = 0; c < v.area.columns; ++c) {
        if (changed[static_cast<std::size_t>(c)] && covers(spans, left, c)) changed[static_cast<std::size_t>(c)] = false;
        any = any || changed[static_cast<std::size_t>(c)];
    }
    return any;
}

// The changed cells of picture row r in runs, each run taking in short
// gaps (a cursor move costs about what a few cells do).
void appendChangedRuns(PictureView& v, const Screen& s, int r, const std::vector<bool>& changed, std::string& out) {
    for (int c = 0; c < v.area.columns;) {
        if (!changed[static_cast<std::size_t>(c)]) {
            ++c;
            continue;
        }
        int end = c + 1, gap = 0;
        for (int k = end; k < v.area.columns && gap < 4; ++k) {
            if (changed[static_cast<std::size_t>(k)]) {
                end = k + 1;
                gap = 0;
            } else {
                ++gap;
            }
        }
        out += cursorAt(s, v.area.top + r, v.area.left + c);
        out += s.plain;
        appendCells(v, s, v.cells.bands[static_cast<std::size_t>(r)], c, end, out);
        c = end;
    }
}

// In symbols each row of cells is made from its own band of picture rows,
// always the same band for the same row, scaled to the 8 x 8 pixels of
// each cell that libchafa works in: a cell's symbol then depends on its
// own pixels alone.  Only the cells whose pixels changed are made again (a
// moving terminator changes a pixel or two of a row), and a cell made
// again is the cell made the first time.  A cell under text is not drawn
// at all: the text covers it.  The text over the picture follows, row by
// row, written again where it changed or where the picture beneath was
// written.
void drawAsSymbols(PictureView& v, const Screen& s, const std::array<std::uint8_t, 17>& palette, std::string& out) {
    const auto rows = static_cast<std::size_t>(v.area.rows);
    std::vector<std::string> text(rows);
    std::vector<TextSpans> spans(rows);
    writeTexts(v, s, palette, text, spans);
    std::vector<bool> resent(rows, false), changed;
    for (int r = 0; r < v.area.rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (!cellsToDraw(v, r, text[i], spans[i], changed)) continue;
        appendChangedRuns(v, s, r, changed, out);
        resent[i] = true;
    }
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t row = static_cast<std::size_t>(v.area.top) + i;
        if (!resent[i] && text[i] == v.sentText[row]) continue;
        blankCellsLeft(v, s, static_cast<int>(row), v.sentSpans[row], spans[i], out);
        out += text[i];
        if (!text[i].empty()) out += s.plain;
        v.sentText[row].swap(text[i]);
        v.sentSpans[row].swap(spans[i]);
    }
}

}  // namespace

PictureArea fitPicture(int columns, int rows, int cellWidth, int cellHeight, bool keepLastRow) {
    PictureArea a;
    const int usableRows = std::max(1, keepLastRow && rows > 1 ? rows - 1 : rows);
    const int usableColumns = std::max(1, columns);
    // Cell height over width; a terminal that gives no pixel size has cells
    // about twice as tall as wide.
    const double aspect = cellWidth > 0 && cellHeight > 0 ? static_cast<double>(cellHeight) / cellWidth : 2.0;
    // columns / (rows * aspect) = 4 / 3
    const double wideFromRows = usableRows * aspect * 4.0 / 3.0;
    if (wideFromRows <= usableColumns) {
        a.rows = usableRows;
        a.columns = std::clamp(static_cast<int>(wideFromRows + 0.5), 1, usableColumns);
    } else {
        a.columns = usableColumns;
        // Clamped as a real first: a terminal may report any cell size, and
        // the rows it gives need not fit an int.
        a.rows = static_cast<int>(std::clamp(usableColumns * 3.0 / (4.0 * aspect) + 0.5, 1.0, static_cast<double>(usableRows)));
    }
    a.left = (usableColumns - a.columns) / 2;
    a.top = (usableRows - a.rows) / 2;
    return a;
}

PictureView::~PictureView() {
    if (canvas) chafa_canvas_unref(canvas);
    releaseRunCanvases(*this);
    if (symbols) chafa_symbol_map_unref(symbols);
}

void choosePictureOutput(PictureView& v, const Screen& s) {
    switch (s.colours) {
        case TerminalColours::direct: v.canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR; break;
        // The 16 below are the user's own colours.
        case TerminalColours::indexed256: v.canvasMode = CHAFA_CANVAS_MODE_INDEXED_240; break;
        case TerminalColours::indexed16: v.canvasMode = CHAFA_CANVAS_MODE_INDEXED_16; break;
        case TerminalColours::indexed8: v.canvasMode = CHAFA_CANVAS_MODE_INDEXED_8; break;
        case TerminalColours::none: v.canvasMode = CHAFA_CANVAS_MODE_FGBG; break;
    }
    auto has = [&](ChafaTermSeq seq) { return chafa_term_info_have_seq(s.termInfo, seq) != FALSE; };
    if (has(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) v.pixelMode = CHAFA_PIXEL_MODE_KITTY;
    else if (has(CHAFA_TERM_SEQ_BEGIN_SIXELS)) v.pixelMode = CHAFA_PIXEL_MODE_SIXELS;
    else v.pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    // The canvases are small (a row of cells): more threads cost more than
    // they save.
    chafa_set_n_threads(1);
    v.symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(v.symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SEXTANT |
                                                                         CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID));
}

void fitPictureView(PictureView& v, const Screen& s) {
    const bool inSymbols = v.pixelMode == CHAFA_PIXEL_MODE_SYMBOLS;
    // A picture printed as one image on the bottom row would scroll the
    // screen.
    v.area = fitPicture(s.columns, s.rows, s.cellWidth, s.cellHeight, !inSymbols);
    if (v.canvas) chafa_canvas_unref(v.canvas);
    releaseRunCanvases(v);
    v.canvas = newCanvas(v, s, v.area.columns, inSymbols ? 1 : v.area.rows);
}

void forgetPictureView(PictureView& v, const Screen& s) {
    v.sentText.assign(static_cast<std::size_t>(s.rows), std::string());
    v.sentSpans.assign(static_cast<std::size_t>(s.rows), {});
    const bool inSymbols = v.pixelMode == CHAFA_PIXEL_MODE_SYMBOLS;
    resetCells(v.cells, inSymbols ? v.area.columns : 0, inSymbols ? v.area.rows : 0, textOverPicture(v, s));
    v.written.clear();
}

void drawPictureView(PictureView& v, const Screen& s, std::string& out) {
    const platform::VideoHardware& hw = platform::video();
    if (!updateCells(v.cells, hw, platform::textOverlays(hw.shownPage))) return;
    if (v.pixelMode == CHAFA_PIXEL_MODE_SYMBOLS) drawAsSymbols(v, s, hw.palette, out);
    else drawAsImage(v, s, out);
}

}  // namespace terminal
