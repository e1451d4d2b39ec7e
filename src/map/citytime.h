// A city's local time beside its name ("Tokyo 04:12"): drawn in every
// pass, since it changes with the minutes, in the overlay plane like the
// TIME legend, after the city's name in the name's 8x8 face.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace map {

// The left end of a city's time: one character's width after a name of
// nameLength characters drawn at the city, or the name's own place when
// names are not shown.  False (nothing to draw) for a city that gets no
// name by markCity's edge rule.
bool cityTimePosition(double lat, double lon, std::size_t nameLength, bool namesShown, std::int16_t& x,
                      std::int16_t& y);

// Draws the time text at the city (the caller has set colour, plane mask,
// write function and font slot, as for the TIME legend).
void drawCityTime(double lat, double lon, std::size_t nameLength, bool namesShown, std::string_view text);

}  // namespace map
