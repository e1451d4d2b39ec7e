#include "map/twilight.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ega/ega.h"
#include "map/projection.h"
#include "platform/numeric.h"
#include "platform/platform.h"

namespace {

bool stopsShading(std::uint8_t key) { return key == 27 || key == 'x' || key == 'X'; }

// The 4x4 ordered-dither matrix, indexed [y mod 4][x mod 4] by screen row
// and column: a shade of k quarters sets the pixels whose entry is below 4k.
constexpr std::uint8_t ditherMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The pattern bytes of the shades, [y mod 4][quarters]: bit 7 - x mod 8 for
// column x.  The matrix repeats every 4 columns, so one byte serves a row.
constexpr std::array<std::array<std::uint8_t, 5>, 4> ditherBytes = [] {
    std::array<std::array<std::uint8_t, 5>, 4> bytes{};
    for (int y = 0; y < 4; ++y)
        for (int q = 0; q <= 4; ++q) {
            unsigned byte = 0;
            for (int x = 0; x < 8; ++x)
                if (ditherMatrix[y][x & 3] < 4 * q) byte |= 0x80u >> x;
            bytes[static_cast<std::size_t>(y)][static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(byte);
        }
    return bytes;
}();

// An arc of a row, as the half-width in degrees on either side of the
// sun's longitude: in (0, 180), the whole row (180) or none of it.
constexpr double wholeRow = 180.0;
constexpr double noArc = -1.0;

// The half-width of the arc where the sun stands higher than the altitude
// whose sine is sinA: cos H = (sin a - sin phi sin delta) / (cos phi cos
// delta), limited to the whole row or none of it where no hour angle fits.
double arcHalfWidth(double sinA, double sinPhi, double cosPhi, double sinDelta, double cosDelta) {
    const double num = sinA - sinPhi * sinDelta;
    const double den = cosPhi * cosDelta;
    if (!(den > 0.0)) return num < 0.0 ? wholeRow : noArc;  // a pole row: the height does not change
    if (num <= -den) return wholeRow;
    if (num >= den) return noArc;
    return std::acos(num / den) * radToDeg;
}

struct Span {
    std::int16_t x1, x2;
};

// Columns of a longitude interval [a, b], b - a at most 360, brought into
// [-180, 180] as the lit area's arcs are: up to two spans.  excludeA and
// excludeB leave out the column of that end (the neighbouring band's).
int spansOf(double a, double b, bool excludeA, bool excludeB, std::array<Span, 2>& out) {
    auto column = [](double lon, int shift) { return static_cast<std::int16_t>(projectLongitude(lon) + shift); };
    const int sa = excludeA ? 1 : 0, sb = excludeB ? -1 : 0;
    int n = 0;
    auto add = [&](std::int16_t x1, std::int16_t x2) {
        if (x1 <= x2) out[static_cast<std::size_t>(n++)] = {x1, x2};
    };
    if (b < -180.0) {
        add(column(a + 360.0, sa), column(b + 360.0, sb));
    } else if (a < -180.0) {
        add(column(a + 360.0, sa), projectLongitude(180.0));
        add(projectLongitude(-180.0), column(b, sb));
    } else if (a > 180.0) {
        add(column(a - 360.0, sa), column(b - 360.0, sb));
    } else if (b > 180.0) {
        add(column(a, sa), projectLongitude(180.0));
        add(projectLongitude(-180.0), column(b - 360.0, sb));
    } else {
        add(column(a, sa), column(b, sb));
    }
    return n;
}

constexpr int maxRows = 350;
constexpr int bandCount = 3;

}  // namespace

void shadeTwilightBands(double delta, double lambda, bool nightSide, std::uint8_t& pendingKey) {
    ega::DrawState& d = ega::drawState();
    // The edge of the lit area (altitude 0) and the three band limits, in
    // the order from the lit area outwards.  On the day side the bands lie
    // outside the lit area (the sun 6, 12 and 18 degrees below the
    // horizon) and set pixels of a shade; on the night side the sun of the
    // computation is the antipode, the bands lie inside the lit area (the
    // antipode 6, 12 and 18 degrees up) and clear the pixels outside the
    // shade.
    const double limit[bandCount + 1] = {0.0, nightSide ? 6.0 : -6.0, nightSide ? 12.0 : -12.0,
                                         nightSide ? 18.0 : -18.0};
    // Shade of the band between limit[k] and limit[k + 1], in quarters.
    const int quarters[bandCount] = {nightSide ? 1 : 3, 2, nightSide ? 3 : 1};
    double sinLimit[bandCount + 1];
    for (int k = 0; k <= bandCount; ++k) sinLimit[k] = std::sin(limit[k] * degToRad);

    // The lit area's own edge is computed by the lit area's formula; taken
    // here one column inside it (day side) or outside it (night side), the
    // band next to it overlaps the lit area's edge column instead of
    // leaving a gap beside it, which setting on the day side and clearing
    // outside the lit area on the night side leave unchanged.
    const double xScale = mapGeometry().xScale;
    const double oneColumn = std::isfinite(xScale) && xScale > 0.0 ? 1.0 / xScale : 0.0;

    const double sinDelta = std::sin(delta * degToRad);
    const double cosDelta = std::cos(delta * degToRad);
    const std::int16_t yFirst = projectLatitude(90.0);
    const std::int16_t yLast = projectLatitude(-90.0);
    const int rows = yFirst <= yLast ? std::min(yLast - yFirst + 1, maxRows) : 0;

    // Every row's arcs first, so that the rows' trigonometry overlaps; then
    // the drawing, polling the keyboard before each row.
    std::array<std::array<double, bandCount + 1>, maxRows> arcs;
    for (int k = 0; k < rows; ++k) {
        const double phi = latitudeOfRow(static_cast<std::int16_t>(yFirst + k));
        const double sinPhi = std::sin(phi * degToRad);
        const double cosPhi = std::cos(phi * degToRad);
        auto& a = arcs[static_cast<std::size_t>(k)];
        for (int b = 0; b <= bandCount; ++b) a[static_cast<std::size_t>(b)] = arcHalfWidth(sinLimit[b], sinPhi, cosPhi, sinDelta, cosDelta);
        double& edge = a[0];
        if (edge > 0.0 && edge < wholeRow) {
            edge = nightSide ? std::min(edge + oneColumn, wholeRow) : edge - oneColumn;
            if (edge <= 0.0) edge = noArc;
        }
    }

    d.colour = nightSide ? 0 : 15;
    for (int k = 0; k < rows; ++k) {
        if (platform::keyPressed()) {
            pendingKey = platform::readKey();
            if (stopsShading(pendingKey)) break;
        }
        const auto y = static_cast<std::int16_t>(yFirst + k);
        const auto& shade = ditherBytes[static_cast<std::size_t>(y & 3)];
        const auto& a = arcs[static_cast<std::size_t>(k)];
        for (int b = 0; b < bandCount; ++b) {
            // The band between the arcs of two limits: the outer arc less
            // the inner one, on the west and the east side of the sun.
            const double outer = nightSide ? a[static_cast<std::size_t>(b)] : a[static_cast<std::size_t>(b + 1)];
            const double inner = nightSide ? a[static_cast<std::size_t>(b + 1)] : a[static_cast<std::size_t>(b)];
            if (outer < 0.0 || inner >= wholeRow) continue;
            // The night side clears the pixels outside the shade.
            const std::uint8_t set = shade[static_cast<std::size_t>(quarters[b])];
            const auto pattern = static_cast<std::uint8_t>(nightSide ? ~set : set);
            std::array<Span, 2> spans{};
            int n = 0;
            auto draw = [&]() {
                for (int i = 0; i < n; ++i) ega::drawPatternSpan(spans[static_cast<std::size_t>(i)].x1, y, spans[static_cast<std::size_t>(i)].x2, pattern);
            };
            if (inner < 0.0) {
                n = spansOf(lambda - outer, lambda + outer, false, false, spans);
                draw();
                continue;
            }
            n = spansOf(lambda - outer, lambda - inner, false, true, spans);
            draw();
            n = spansOf(lambda + inner, lambda + outer, true, false, spans);
            draw();
        }
    }
    d.colour = 15;
}
