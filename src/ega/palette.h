// The feature palette: the dark and the light colour of each of the eight
// map features, and the border colour.  A map pixel carries its feature
// number in planes 0-2; the overlay plane (plane 3) picks the light colour
// (entry 8 + f) where it is set and the dark colour (entry f) where it is
// clear.  displayControl loads the whole table into the palette registers
// whenever it switches graphics on or flips the pages; the colour set editor
// is the only writer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video.h"

namespace ega {

// Bytes 0-15: palette registers 0-15 (6-bit colour codes, "rgbRGB" from
// bit 5 down to bit 0); byte 16: the border colour.
using FeaturePalette = std::array<std::uint8_t, 17>;

// The values every run starts with.
inline constexpr FeaturePalette initialFeaturePalette{
    0x00, 0x01, 0x10, 0x09, 0x04, 0x09, 0x02, 0x3F,  // dark: features 0-7
    0x08, 0x39, 0x02, 0x01, 0x3C, 0x09, 0x3A, 0x3F,  // light: features 0-7
    0x00,                                            // border
};

// The program's one palette table (starts as initialFeaturePalette).
FeaturePalette& featurePalette();

// Put the table back to its initial values (start of a run; tests).
void resetFeaturePalette();

// Feature names, 10 characters each, blank-padded, in feature order.
inline constexpr std::array<std::string_view, 8> featureNames{
    "background", "ocean     ", "land      ", "ocean ll  ",
    "borders   ", "land ll   ", "boundary  ", "frame     ",
};

// The letters of a colour code, from bit 5 down to bit 0, and their bits.
using platform::colourLetterBits;
using platform::colourLetters;

}  // namespace ega
