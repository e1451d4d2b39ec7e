// A city's local time beside its name ("Tokyo 04:12"): drawn in every
// pass, since it changes with the minutes, after the city's name in the
// name's 8x8 face, on a cell of its own so that it reads over land and
// sea, by day and by night.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace map {

// The left end of a city's time: one character's width after a name of
// nameLength characters drawn at the city, or the name's own place when
// names are not shown; where that runs past the right edge of the
// screen, ending 9 pixels left of the city (as the name starts 9 pixels
// right of it).  False (nothing to draw) for a city that gets no name by
// markCity's edge rule, or whose time fits neither way.
bool cityTimePosition(double lat, double lon, std::size_t nameLength, bool namesShown, std::int16_t& x,
                      std::int16_t& y, std::size_t textLength);

struct CityTimeText {
    double latitude = 0.0, longitude = 0.0;
    std::size_t nameLength = 0;
    std::string_view text;  // "hh:mm"
    // A place of the caller's (LABELS: after the name where it was
    // placed): the text's top-left corner, instead of cityTimePosition's.
    bool placed = false;
    std::int16_t x = 0, y = 0;
};

// Draws every city's time at its place in the 8x8 face (font slot 2) into
// planes 0-2 of the drawing page: its letters the frame's feature (7,
// white by day and by night) on a cell of the background feature (0,
// black, a dim blue by day) that covers its glyphs' cells and one pixel
// more on the left, so each letter pixel differs from the pixels around it
// in three planes wherever it stands.  The overlay plane (the shading's
// day and night) is left as it is.  Each pass draws the whole cell again,
// so the minutes replace each other; a time drawn later covers an earlier
// one where they overlap.  The pixels are written straight into the
// planes, so that 22 cities cost about a microsecond and not 22 texts
// through the adapter's registers, whose state it leaves as it is.
// With `drawn`, each time drawn is told there: its index in times, its
// place and its length in glyphs.
struct DrawnCityTime {
    std::size_t index = 0;
    std::int16_t x = 0, y = 0;
    std::size_t length = 0;
};
void drawCityTimes(std::span<const CityTimeText> times, bool namesShown, std::vector<DrawnCityTime>* drawn = nullptr);

}  // namespace map
