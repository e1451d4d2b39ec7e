#include "map/twilight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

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
// The shades nest: every pixel of a lighter shade is set in a darker one.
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

using RowMask = std::array<std::uint8_t, ega::bytesPerRow>;

// Puts the pattern into the mask over columns x1..x2 (on the screen,
// x1 <= x2), ORed into the bytes at the two ends and stored in the bytes
// between: the arcs are added from the outermost in, and an inner arc's
// pattern holds every pixel of an outer one's.  With inverted the mask
// holds the pixels outside the patterns instead (ANDed at the ends).
void addColumns(RowMask& mask, int x1, int x2, std::uint8_t pattern, bool inverted) {
    const auto first = static_cast<std::size_t>(x1 / 8), last = static_cast<std::size_t>(x2 / 8);
    const auto firstBits = static_cast<std::uint8_t>(0xFFu >> (x1 & 7));
    const auto lastBits = static_cast<std::uint8_t>((0xFFu << (7 - (x2 & 7))) & 0xFFu);
    auto put = [&](std::size_t b, std::uint8_t bits) {
        const auto p = static_cast<std::uint8_t>(pattern & bits);
        mask[b] = inverted ? static_cast<std::uint8_t>(mask[b] & ~p) : static_cast<std::uint8_t>(mask[b] | p);
    };
    if (first == last) {
        put(first, static_cast<std::uint8_t>(firstBits & lastBits));
        return;
    }
    put(first, firstBits);
    std::fill(mask.begin() + static_cast<std::ptrdiff_t>(first + 1), mask.begin() + static_cast<std::ptrdiff_t>(last),
              inverted ? static_cast<std::uint8_t>(~pattern) : pattern);
    put(last, lastBits);
}

// An arc's columns: the projections of its west and east ends brought
// into [-180, 180] as the lit area's arcs are; when that took a turn the
// arc is split at 180 degrees into the part from its west end to the map's
// east edge and the part from the map's west edge to its east end.
struct ArcEnds {
    double west, east;  // longitudes to project
    bool split;
};

ArcEnds arcEnds(double lambda, double h) {
    const double w = lambda - h, e = lambda + h;
    return {w < -180.0 ? w + 360.0 : w, e > 180.0 ? e - 360.0 : e, w < -180.0 || e > 180.0};
}

constexpr int maxRows = 350;
constexpr int bandCount = 3;

}  // namespace

void shadeTwilightBands(double delta, double lambda, bool nightSide, std::uint8_t& pendingKey) {
    ega::DrawState& d = ega::drawState();
    // The three band limits, from the lit area outwards.  On the day side
    // they lie outside the lit area (the sun 6, 12 and 18 degrees below the
    // horizon), and each arc of a limit gets its band's shade: the shades
    // nest, so an arc's pixels end with the darkest shade of the arcs that
    // hold them.  On the night side the sun of the computation is the
    // antipode, the limits lie inside the lit area (the antipode 6, 12 and
    // 18 degrees up), and the lit area keeps 1/4 of its pixels outside the
    // first arc, 1/2 inside it, 3/4 inside the second and all inside the
    // third: the pixels it does not keep are cleared.
    const double limit[bandCount] = {nightSide ? 6.0 : -6.0, nightSide ? 12.0 : -12.0, nightSide ? 18.0 : -18.0};
    const int quarters[bandCount] = {nightSide ? 2 : 3, nightSide ? 3 : 2, nightSide ? 4 : 1};
    // The arcs from the outermost in.
    const int order[bandCount] = {nightSide ? 0 : 2, 1, nightSide ? 2 : 0};
    double sinLimit[bandCount];
    for (int b = 0; b < bandCount; ++b) sinLimit[b] = std::sin(limit[b] * degToRad);

    const double sinDelta = std::sin(delta * degToRad);
    const double cosDelta = std::cos(delta * degToRad);
    const std::int16_t yFirst = projectLatitude(90.0);
    const std::int16_t yLast = projectLatitude(-90.0);
    const int rows = yFirst <= yLast ? std::min(yLast - yFirst + 1, maxRows) : 0;

    // The rows the lit area filled whole (its polar cap) and those it left
    // alone (the other cap), by its own bounds.  On the day side a filled
    // row has nothing to add, on the night side a row left alone nothing to
    // clear: like the lit area's caps they are passed over without a poll.
    const int yTop = projectLatitude(90.0 - std::fabs(delta));
    const int yBottom = projectLatitude(std::fabs(delta) - 90.0);
    auto litWhole = [&](int y) { return (delta > 0.0 && y < yTop) || (delta < 0.0 && y > yBottom); };
    auto leftAlone = [&](int y) { return (y < yTop || y > yBottom) && !litWhole(y); };

    // Every row's arcs first, so that the rows' trigonometry overlaps, and
    // their ends projected together; then the drawing, polling the
    // keyboard before each row that changes.
    std::array<std::array<double, bandCount>, maxRows> arcs;
    std::array<std::array<ArcEnds, bandCount>, maxRows> ends;
    std::array<double, maxRows * bandCount * 2> longitudes{};
    for (int k = 0; k < rows; ++k) {
        // Rows lie within +-90 degrees, where the cosine is not negative.
        const double sinPhi = sineOfRowLatitude(static_cast<std::int16_t>(yFirst + k));
        const double cosPhi = std::sqrt(std::max(0.0, 1.0 - sinPhi * sinPhi));
        const auto r = static_cast<std::size_t>(k);
        for (std::size_t b = 0; b < bandCount; ++b) {
            const double h = arcHalfWidth(sinLimit[b], sinPhi, cosPhi, sinDelta, cosDelta);
            arcs[r][b] = h;
            ends[r][b] = arcEnds(lambda, h);
            longitudes[(r * bandCount + b) * 2] = ends[r][b].west;
            longitudes[(r * bandCount + b) * 2 + 1] = ends[r][b].east;
        }
    }
    std::array<std::int16_t, maxRows * bandCount * 2> columns{};
    projectLongitudes(std::span(longitudes).first(static_cast<std::size_t>(rows) * bandCount * 2), columns);

    d.colour = nightSide ? 0 : 15;
    const int west180 = projectLongitude(-180.0), east180 = projectLongitude(180.0);
    for (int k = 0; k < rows; ++k) {
        const int y = yFirst + k;
        const auto r = static_cast<std::size_t>(k);
        const auto& a = arcs[r];
        if (nightSide ? leftAlone(y) || a[2] >= wholeRow : litWhole(y) || a[2] < 0.0) continue;
        if (platform::keyPressed()) {
            pendingKey = platform::readKey();
            if (stopsShading(pendingKey)) break;
        }
        const auto& shade = ditherBytes[static_cast<std::size_t>(y & 3)];
        // The night side's mask: the pixels to clear, all but those of the
        // lightest shade to begin with.
        RowMask mask{};
        if (nightSide) mask.fill(static_cast<std::uint8_t>(~shade[1]));
        for (int b : order) {
            const auto i = static_cast<std::size_t>(b);
            const std::uint8_t pattern = shade[static_cast<std::size_t>(quarters[b])];
            auto add = [&](int x1, int x2) {
                if (x1 <= x2) addColumns(mask, x1, x2, pattern, nightSide);
            };
            if (a[i] < 0.0) continue;
            if (a[i] >= wholeRow) {
                add(west180, east180);
                continue;
            }
            const int west = columns[(r * bandCount + i) * 2], east = columns[(r * bandCount + i) * 2 + 1];
            if (ends[r][i].split) {
                add(west, east180);
                add(west180, east);
            } else {
                add(west, east);
            }
        }
        ega::drawRowMask(static_cast<std::int16_t>(y), mask);
    }
    d.colour = 15;
}
