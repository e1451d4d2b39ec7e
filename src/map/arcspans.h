// A row's arc of longitudes as spans of columns: the one rule for the lit
// area and the twilight bands of how an arc that crosses the date line is
// cut in two.
#pragma once

#include <cstdint>

namespace map {

// One or two spans of a row, each empty when its first column lies past
// its last.
struct ArcSpans {
    std::int16_t x1, x2;  // the first span
    std::int16_t x3, x4;  // the second, when the arc crosses 180 degrees
};
constexpr ArcSpans noSpans{1, 0, 1, 0};

// The arc halfWidth degrees either side of the longitude centre (centre in
// [-180, 180], halfWidth in [0, 180]) as spans of a row.  The two ends are
// brought into [-180, 180] and put on columns by column(longitude); the
// map's edges are the columns west180 and east180 of -180 and 180.  An
// arc whose west end passes -180 runs from the map's west edge to its east
// end and from its west end to the map's east edge; one whose east end
// passes 180 runs from its west end to the map's east edge and from the
// map's west edge to its east end.  Both ends cannot pass at once within
// those ranges.
//
// The ends and the cut are worked out without branches: a caller whose
// half-width has just been computed would otherwise guess the cut before
// the width is ready, and a wrong guess costs more than the few operations.
template <class Column>
[[gnu::always_inline]] inline ArcSpans arcSpans(double centre, double halfWidth, Column column, std::int16_t west180,
                                                std::int16_t east180) {
    const double w = centre - halfWidth, e = centre + halfWidth;
    const bool turnsWest = w < -180.0, turnsEast = e > 180.0;
    const std::int16_t west = column(w + (turnsWest ? 360.0 : 0.0));
    const std::int16_t east = column(e - (turnsEast ? 360.0 : 0.0));
    return {turnsWest ? west180 : west, turnsEast ? east180 : east,
            turnsWest ? west : turnsEast ? west180 : std::int16_t{1},
            turnsWest ? east180 : turnsEast ? east : std::int16_t{0}};
}

}  // namespace map
