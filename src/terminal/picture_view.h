// Internal to the terminal presentation: the shown graphics page in the
// terminal.  libchafa turns the 640x350 picture into what the terminal
// shows best: kitty or sixel images where the terminal takes them,
// otherwise block and sextant symbols.  A picture is drawn again only when
// the shown page or the palette changed, and in symbols only the cells
// whose pixels changed are sent.  Where the terminal has cells enough, the
// legend's lines and the cities' names are written over the picture as
// text of the terminal's own.
#pragma once

#include <chafa.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/overlays.h"
#include "terminal/cells.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace terminal {

// Where a text goes: its row (-1: not shown), its first column and its
// cells (with a city's time the blank cell between it and its name, before
// or after it).
struct TextPlace {
    int row = -1, column = 0, n = 0;
    int blankFirst = 0, blankLast = 0;
    bool operator==(const TextPlace&) const = default;
};

// A text as written on its terminal row: where it was placed, where it
// stands, and the bytes that write it (the cursor's move, the colours, the
// letters).
struct WrittenText {
    platform::TextOverlay source;
    TextPlace place;
    int row = -1, column = 0, n = 0;  // row -1: not shown
    std::string bytes;
};

// The cells of a terminal row that its texts cover: first column, count.
using TextSpans = std::vector<std::pair<int, int>>;

struct PictureView {
    ChafaSymbolMap* symbols = nullptr;
    ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
    ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    ChafaCanvas* canvas = nullptr;          // the picture as one image, or a row of symbols
    std::vector<ChafaCanvas*> runCanvases;  // by width in cells, made when first needed
    PictureArea area;

    CellPicture cells;                      // the shown page as drawn, by cells
    std::vector<WrittenText> written;       // its texts as written, in its order
    std::array<std::uint8_t, 17> writtenPalette{};
    std::vector<std::string> sentText;      // per terminal row, the text written over its picture
    std::vector<TextSpans> sentSpans;       // per terminal row, the cells that text covers
    std::vector<std::uint8_t> rgb;          // the picture as one image (kitty, sixels)

    PictureView() = default;
    PictureView(const PictureView&) = delete;
    PictureView& operator=(const PictureView&) = delete;
    ~PictureView();
};

// How the picture goes out: images or symbols, in the screen's colours.
void choosePictureOutput(PictureView& v, const Screen& s);

// The picture's place at the screen's size, and canvases of that size.
void fitPictureView(PictureView& v, const Screen& s);

// Forgets what the terminal holds: the next drawing is whole.
void forgetPictureView(PictureView& v, const Screen& s);

// Draws what changed of the shown page since the last drawing.
void drawPictureView(PictureView& v, const Screen& s, std::string& out);

}  // namespace terminal
