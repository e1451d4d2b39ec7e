// Text over the picture: what the program wrote on a graphics page (the
// legend's lines, the cities' names), with where and how, so that a
// presentation whose cells are too coarse for the 8-pixel letters (the
// terminal) can show it as text of its own.  Display memory holds the text
// as drawn; these records change nothing in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TextOverlay {
    std::string text;                // code page 437
    int x = 0, y = 0;                // top left pixel of its first character cell
    int cellHeight = 8;              // the font's cell height, in scan lines
    std::uint8_t colour = 15;        // the letters' colour (0-15)
    std::uint8_t background = 255;   // the cells' colour (0-15), 255 transparent
    // A name beside a mark: the mark's pixel, for a presentation that puts
    // the name in a place of its own next to it.
    bool label = false;
    int markX = 0, markY = 0;
    // A city's time: written after the city's name (the label with the same
    // mark) where the presentation moved that name.
    bool afterName = false;
    // Drawn on a cell of its own (a city's time): the letters on their
    // background over the text's cells and one pixel more on the left,
    // whatever the picture had there.
    bool boxed = false;

    bool operator==(const TextOverlay&) const = default;
};

// The text of each graphics page (0 or 1), as the program last drew it
// there; the program writes the list in place (its storage kept from pass
// to pass).  A mode set forgets all.
std::vector<TextOverlay>& textOverlaysToSet(int page);
const std::vector<TextOverlay>& textOverlays(int page);
void clearTextOverlays();
// Whether the presentation in use shows them: the program gathers them only
// then, so the other presentations pay nothing for them in a pass.
bool textOverlaysWanted();

}  // namespace platform
