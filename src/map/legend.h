// The legend on the drawing page at the end of every pass: the texts of
// solar/legend.h, the FULL lines centred at the foot of the screen (with
// EVENTS a third above them), the TIME lines at the map's legend place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ega/ega.h"
#include "solar/legend.h"

namespace map {

// A text of the legend and the top left pixel of its first character.
struct PlacedText {
    std::string text;
    std::int16_t x = 0, y = 0;
};

// Draws the legend for legendMode and returns the texts drawn, in drawing
// order; with placed, also where each was drawn.  Ends with the replace
// write function.
std::vector<std::string> drawLegend(solar::LegendMode legendMode, const solar::LegendInputs& in,
                                    std::vector<PlacedText>* placed = nullptr);

// The cells the legend of a mode covers in a pass with these inputs: FULL
// its two lines (and the EVENTS line when the inputs have the day's
// events, as wide as its widest form), TIME its three at the legend place,
// NONE none.  Only the
// observer's name, the time text and the legend place count: the numbers
// and times the lines hold have fixed widths, so the boxes hold for every
// pass with the same names (the sun, rise and set, azimuth and elevation
// of the inputs are not used).
std::vector<ega::PixelBox> legendArea(solar::LegendMode legendMode, const solar::LegendInputs& in);

}  // namespace map
