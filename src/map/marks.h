// Marks over the map: a city's cross and name, drawn into the base picture
// when the map is loaded, and the sun marker, drawn in exclusive-or on the
// overlay plane in every pass.
#pragma once

#include <cstdint>
#include <string_view>

namespace map {

// Marks a city: a cross of 11 x 7 pixels (showMark) and the name with its
// top-left corner 9 pixels right of and 4 rows above the city (showName).
// Cities closer than 6 pixels to any edge of the screen, and so every city
// outside the map, get neither.  The caller has set colour, plane mask,
// write function and font slot.  Sets the text background transparent.
void markCity(bool showMark, bool showName, double lat, double lon, std::string_view name);

// The sun marker at a screen position: a vertical and a horizontal line and
// two ellipses (9 x 6 and 6 x 4), drawn in colour 15 with exclusive-or, so
// with the plane mask at 8 each pixel's overlay bit is inverted.  Leaves
// the write function exclusive-or and the text background transparent.
void drawSunMarker(std::int16_t x, std::int16_t y);

}  // namespace map
