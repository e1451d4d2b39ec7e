// The shown page as the terminal's cells see it, kept up to date by what
// changed: each call compares the page's scan lines with the ones it last
// took, decodes again only the lines that differ, and scales again only
// the cells whose picture pixels changed.  A
// cell's 8 x 8 pixels (libchafa makes a symbol from that many) are then
// exactly what a fresh start would give for the same page: a test holds
// this against a new CellPicture after every change.
//
// Where the terminal writes the page's text as text of its own, the
// letters are taken out of the picture beneath (each letter pixel in the
// colour its cell's background has), so the legend's seconds change the
// text and not the picture's cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/overlays.h"
#include "platform/video.h"

namespace terminal {

constexpr int cellPixels = 8;  // a cell's pixels each way, as libchafa takes them

struct LineRange {
    int lo = 0, hi = 0;  // pixels lo to hi (excluded); empty when equal
};

struct CellPicture {
    int columns = 0, rows = 0;  // the cells; none to keep only the pixels
    bool takeTextOut = false;
    std::vector<std::uint8_t> page;             // the planes' shown page, then the palette, as last taken
    std::vector<std::uint32_t> decoded;         // that page's pixels, 0x00RRGGBB, 640 x 350
    std::vector<std::uint32_t> pixels;          // the same with the text's letters taken out
    std::vector<std::uint32_t> before;          // pixels as the cells were last made from
    std::vector<platform::TextOverlay> texts;   // the text taken out
    std::vector<std::vector<std::uint8_t>> bands;  // per row of cells: its cells' pixels, R, G, B
    std::vector<std::vector<bool>> changed;     // per row, per cell: changed by the last update
    std::vector<LineRange> dirty;               // per scan line: the pixels the last update changed
};

// The colour most of the pixels at `at` have, leaving out `except`
// (`fallback` when every pixel has it).
std::uint32_t commonColour(const std::vector<std::uint32_t>& pixels, const std::vector<std::size_t>& at,
                           std::uint32_t except, std::uint32_t fallback);

// Forgets everything: the next update changes every cell.
void resetCells(CellPicture& p, int columns, int rows, bool takeTextOut);

// Takes the shown page, its palette and (with takeTextOut) its text.
// Returns whether anything differed from the last update; `changed` then
// says which cells.
bool updateCells(CellPicture& p, const platform::VideoHardware& hw, const std::vector<platform::TextOverlay>& texts);

}  // namespace terminal
