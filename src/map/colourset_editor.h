// The colour set editor: the sixteen feature colours on the text screen,
// each as its "rgbRGB" letters and a swatch in the colour itself, changed by
// lines of the form "<entry> <letters>" until an empty line.
#pragma once

#include <cstdint>
#include <string_view>

namespace map {

// Runs the editor on the text console and changes the feature palette.
// Ends in the start-up text mode with yellow text.
void editColourSet();

// Draws the editor's screen for the current palette, up to and including the
// prompt, and loads the palette into the palette registers (one pass of
// editColourSet before it reads a line).
void showColourSetScreen();

// One entered line applied to the feature palette: its digits form the entry
// number (modulo 65,536), its letters r g b R G B the colour; other
// characters are ignored.  An entry over 15 changes nothing.  Only the first
// 20 characters count.
void applyColourSetLine(std::string_view line);

}  // namespace map
