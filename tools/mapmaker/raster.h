// Drawing the map picture: a 640x350 raster of feature numbers (0-7) in
// plate carree, filled polygons for land, integer line walks for coasts,
// borders and the grid, the frame, and the choice of the time legend's
// place in open sea.
//
// Pixel convention, the same as the program's projection: the centre of
// column i lies at (lon - left) * xScale = i and the centre of row j at
// (top - lat) * yScale = j, so a point belongs to the pixel its projected
// coordinates round to (ties to even).
#pragma once

#include "mapfile.h"
#include "topology.h"
#include "base/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mapmaker {

enum Feature : std::uint8_t {
    kBackground = 0,
    kOcean = 1,
    kLand = 2,
    kOceanGrid = 3,
    kBorder = 4,
    kLandGrid = 5,
    kCoast = 6,
    kFrame = 7,
};

struct Raster {
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(kWidth * kHeight, kOcean);
    std::uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)]; }
    std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)]; }
    static bool inside(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
};

struct Projection {
    MapBounds b;
    double xScale = 0;
    double yScale = 0;
    explicit Projection(const MapBounds& bounds) : b(bounds) {
        if (!(b.right > b.left) || !(b.top > b.bottom)) {
            throw std::runtime_error("bounds must have right > left and top > bottom");
        }
        xScale = kWidth / (b.right - b.left);
        yScale = kHeight / (b.top - b.bottom);
    }
    double x(double lon) const { return (lon - b.left) * xScale; }
    double y(double lat) const { return (b.top - lat) * yScale; }
};

inline constexpr std::array<double, 3> kWorldOffsets{-360.0, 0.0, 360.0};

// Makes longitudes continuous: each step of more than 180 degrees is taken
// the short way round, so a ring that crosses the antimeridian (Fiji,
// Chukotka) becomes one piece beyond +-180.
inline Polyline unwrapped(const Polyline& line) {
    Polyline out;
    out.reserve(line.size() + 3);
    double shift = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        double lon = line[i].lon + shift;
        if (i > 0) {
            const double prev = out.back().lon;
            while (lon - prev > 180.0) { lon -= 360.0; shift -= 360.0; }
            while (lon - prev < -180.0) { lon += 360.0; shift += 360.0; }
        }
        out.push_back({lon, line[i].lat});
    }
    return out;
}

// An unwrapped ring that goes once round the earth (Antarctica) ends 360
// degrees away from where it started; it is closed along the nearer pole
// so that it encloses the polar cap.  Other rings come back unchanged.
inline Ring closedRing(const Ring& ring) {
    Ring r = unwrapped(ring);
    if (r.size() < 2) return r;
    const double net = r.back().lon - r.front().lon;
    if (std::fabs(net) > 180.0) {
        double latSum = 0;
        for (const auto& p : r) latSum += p.lat;
        const double pole = latSum < 0 ? -90.0 : 90.0;
        const LonLat first = r.front();
        const LonLat last = r.back();
        r.push_back({last.lon, pole});
        r.push_back({first.lon, pole});
        r.push_back(first);
    } else if (r.back().lon != r.front().lon || r.back().lat != r.front().lat) {
        r.push_back(r.front());
    }
    return r;
}

// Sets `value` on every pixel whose centre lies inside the polygon by the
// even-odd rule, the polygon taken at offsets -360, 0 and +360 degrees so
// that pieces beyond +-180 appear at the other edge.
inline void fillPolygon(Raster& img, const Projection& pr, const Polygon& poly, std::uint8_t value) {
    struct Edge { double x0, y0, x1, y1; };
    std::vector<Ring> rings;
    for (const auto& r : poly.rings) rings.push_back(closedRing(r));
    for (double offset : kWorldOffsets) {
        std::vector<Edge> edges;
        double minY = std::numeric_limits<double>::infinity(), maxY = -minY;
        double minX = minY, maxX = -minY;
        for (const auto& r : rings) {
            for (std::size_t i = 0; i + 1 < r.size(); ++i) {
                Edge e{pr.x(r[i].lon + offset), pr.y(r[i].lat), pr.x(r[i + 1].lon + offset), pr.y(r[i + 1].lat)};
                if (e.y0 == e.y1) continue;
                minY = std::min({minY, e.y0, e.y1});
                maxY = std::max({maxY, e.y0, e.y1});
                minX = std::min({minX, e.x0, e.x1});
                maxX = std::max({maxX, e.x0, e.x1});
                edges.push_back(e);
            }
        }
        if (edges.empty() || maxX < 0 || minX > kWidth || maxY < 0 || minY > kHeight) continue;
        const int jFirst = std::max(0, base::saturate<int>(std::ceil(minY)));
        const int jLast = std::min(kHeight - 1, base::saturate<int>(std::floor(maxY)));
        std::vector<double> xs;
        for (int j = jFirst; j <= jLast; ++j) {
            const double yc = j;
            xs.clear();
            for (const auto& e : edges) {
                // Half-open rule: an edge counts when the centre line lies in
                // [min y, max y), so a vertex on the line is counted once.
                if ((e.y0 <= yc) != (e.y1 <= yc)) {
                    xs.push_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
                }
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Pixels whose centre i satisfies xs[k] <= i < xs[k+1].
                const int i0 = std::max(0, base::saturate<int>(std::ceil(xs[k])));
                const int i1 = std::min(kWidth, base::saturate<int>(std::ceil(xs[k + 1])));
                for (int i = i0; i < i1; ++i) img.at(i, j) = value;
            }
        }
    }
}

// Integer line walk between two pixels, plotting those on the raster.
inline void walkLine(int x0, int y0, int x1, int y1, auto&& plot) {
    const long dx = std::labs(static_cast<long>(x1) - x0);
    const long dy = -std::labs(static_cast<long>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Clips the segment to a box slightly larger than the screen (Liang-Barsky)
// so that far-away parts of the world cost nothing on a regional map.
inline bool clipSegment(double& x0, double& y0, double& x1, double& y1) {
    const double lo[2] = {-2.0, -2.0};
    const double hi[2] = {kWidth + 1.0, kHeight + 1.0};
    double t0 = 0, t1 = 1;
    const double d[2] = {x1 - x0, y1 - y0};
    const double s[2] = {x0, y0};
    for (int a = 0; a < 2; ++a) {
        const double p[2] = {-d[a], d[a]};
        const double q[2] = {s[a] - lo[a], hi[a] - s[a]};
        for (int k = 0; k < 2; ++k) {
            if (p[k] == 0) {
                if (q[k] < 0) return false;
            } else {
                const double t = q[k] / p[k];
                if (p[k] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
            }
        }
    }
    if (t0 > t1) return false;
    const double nx0 = x0 + t0 * d[0], ny0 = y0 + t0 * d[1];
    const double nx1 = x0 + t1 * d[0], ny1 = y0 + t1 * d[1];
    x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    return true;
}

inline void drawSegment(Raster& img, double x0, double y0, double x1, double y1, auto&& valueAt) {
    if (!clipSegment(x0, y0, x1, y1)) return;
    walkLine(base::roundEven<int>(x0), base::roundEven<int>(y0),
             base::roundEven<int>(x1), base::roundEven<int>(y1), [&](int x, int y) {
                 if (Raster::inside(x, y)) img.at(x, y) = valueAt(x, y);
             });
}

// True for the artificial edges of the source data: cuts along the
// antimeridian and edges along the poles.  They are not coastline.
inline bool artificialEdge(const LonLat& a, const LonLat& b) {
    constexpr double eps = 1e-9;
    const bool aCut = std::fabs(std::fabs(a.lon) - 180.0) < eps;
    const bool bCut = std::fabs(std::fabs(b.lon) - 180.0) < eps;
    if (aCut && bCut) return true;
    return std::fabs(a.lat) > 89.99 && std::fabs(b.lat) > 89.99;
}

// Draws a line in the source's coordinates, at the three world offsets.
inline void drawPolyline(Raster& img, const Projection& pr, const Polyline& line, std::uint8_t value) {
    const Polyline u = unwrapped(line);
    for (double offset : kWorldOffsets) {
        for (std::size_t i = 0; i + 1 < u.size(); ++i) {
            if (artificialEdge(line[i], line[i + 1])) continue;
            drawSegment(img, pr.x(u[i].lon + offset), pr.y(u[i].lat), pr.x(u[i + 1].lon + offset),
                        pr.y(u[i + 1].lat), [value](int, int) { return value; });
        }
    }
}

// Multiples of `step` strictly inside (lo, hi).
inline std::vector<double> gridValues(double lo, double hi, double step) {
    std::vector<double> v;
    if (!(step > 0)) return v;
    const double first = std::floor(lo / step) + 1;
    for (double k = first; k * step < hi; k += 1) {
        const double value = k * step;
        if (value > lo) v.push_back(value);
    }
    return v;
}

// Latitude and longitude lines every `step` degrees, "ocean ll" over sea
// and "land ll" over land.  Lines run along whole rows and columns.
inline void drawGrid(Raster& img, const Projection& pr, double step) {
    auto gridValue = [&img](int x, int y) {
        const std::uint8_t under = img.at(x, y);
        return (under == kLand || under == kLandGrid) ? kLandGrid : kOceanGrid;
    };
    for (double lat : gridValues(std::max(pr.b.bottom, -90.0), std::min(pr.b.top, 90.0), step)) {
        const int j = base::roundEven<int>(pr.y(lat));
        if (j < 0 || j >= kHeight) continue;
        for (int i = 0; i < kWidth; ++i) img.at(i, j) = gridValue(i, j);
    }
    for (double lon : gridValues(pr.b.left, pr.b.right, step)) {
        const int i = base::roundEven<int>(pr.x(lon));
        if (i < 0 || i >= kWidth) continue;
        for (int j = 0; j < kHeight; ++j) img.at(i, j) = gridValue(i, j);
    }
}

inline void drawFrame(Raster& img) {
    for (int i = 0; i < kWidth; ++i) { img.at(i, 0) = kFrame; img.at(i, kHeight - 1) = kFrame; }
    for (int j = 0; j < kHeight; ++j) { img.at(0, j) = kFrame; img.at(kWidth - 1, j) = kFrame; }
}

// The time legend: 8 characters by 3 lines of the 8x14 font.
inline constexpr int kLegendWidth = 64;
inline constexpr int kLegendHeight = 42;
inline constexpr int kMinLegendClearance = 4;

inline bool isSea(std::uint8_t f) { return f == kOcean || f == kOceanGrid; }

struct LegendPlace {
    int x = 0;
    int y = 0;
    int clearance = 0;  // pixels of sea around the box, edges counting as land
};

// The place for the legend box whose surrounding sea is widest: every box
// pixel is sea, and the box keeps as far as possible from land and from the
// screen edges.  Ties go to the first box in scan order.  x is kept on a byte boundary so the text is drawn in whole
// bytes.  Nothing when no box has at least kMinLegendClearance of sea round it.
inline std::optional<LegendPlace> placeLegend(const Raster& img) {
    // Chessboard distance to the nearest pixel that is not sea, the area
    // outside the screen counting as not sea.
    const int w = kWidth, h = kHeight;
    const int big = w + h;
    std::vector<int> d(static_cast<std::size_t>(w) * h);
    auto D = [&](int x, int y) -> int& { return d[static_cast<std::size_t>(y) * w + x]; };
    auto get = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : D(x, y); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) D(x, y) = isSea(img.at(x, y)) ? big : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (D(x, y) > 0)
                D(x, y) = std::min({D(x, y), get(x - 1, y) + 1, get(x - 1, y - 1) + 1, get(x, y - 1) + 1,
                                    get(x + 1, y - 1) + 1});
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            if (D(x, y) > 0)
                D(x, y) = std::min({D(x, y), get(x + 1, y) + 1, get(x + 1, y + 1) + 1, get(x, y + 1) + 1,
                                    get(x - 1, y + 1) + 1});
    std::optional<LegendPlace> best;
    for (int y = 0; y + kLegendHeight <= h; ++y) {
        for (int x = 0; x + kLegendWidth <= w; x += 8) {
            int m = big;
            for (int yy = y; yy < y + kLegendHeight && m > 0; ++yy)
                for (int xx = x; xx < x + kLegendWidth; ++xx) m = std::min(m, D(xx, yy));
            if (m >= kMinLegendClearance && (!best || m > best->clearance)) best = LegendPlace{x, y, m};
        }
    }
    return best;
}

// Splits the raster into the four bit planes (plane 3, the overlay, clear).
inline std::array<Plane, kPlanes> planesOf(const Raster& img) {
    std::array<Plane, kPlanes> planes;
    for (auto& p : planes) p.assign(kPlaneBytes, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t v = img.at(x, y);
            const std::size_t byte = static_cast<std::size_t>(y) * kBytesPerLine + static_cast<std::size_t>(x / 8);
            const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            for (int p = 0; p < kPlanes; ++p)
                if (v & (1u << p)) planes[static_cast<std::size_t>(p)][byte] |= bit;
        }
    }
    return planes;
}

// The colour index of each pixel from the four planes.
inline std::vector<std::uint8_t> indicesOf(const std::array<Plane, kPlanes>& planes) {
    std::vector<std::uint8_t> out(kWidth * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t byte = static_cast<std::size_t>(y) * kBytesPerLine + static_cast<std::size_t>(x / 8);
            const int shift = 7 - (x % 8);
            std::uint8_t v = 0;
            for (int p = 0; p < kPlanes; ++p) {
                const Plane& pl = planes[static_cast<std::size_t>(p)];
                if (byte < pl.size() && ((pl[byte] >> shift) & 1u)) v = static_cast<std::uint8_t>(v | (1u << p));
            }
            out[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = v;
        }
    }
    return out;
}

struct MapSources {
    std::vector<Polygon> land;
    std::vector<Polyline> coast;
    std::vector<Polyline> borders;
};

// The whole picture, in drawing order: sea, land, grid, borders, coast,
// frame.
inline Raster drawMap(const MapSources& src, const Projection& pr, double gridStep) {
    Raster img;
    for (const auto& poly : src.land) fillPolygon(img, pr, poly, kLand);
    drawGrid(img, pr, gridStep);
    for (const auto& line : src.borders) drawPolyline(img, pr, line, kBorder);
    for (const auto& line : src.coast) drawPolyline(img, pr, line, kCoast);
    drawFrame(img);
    return img;
}

// The default feature palette as 24-bit colours: the 6-bit rgbRGB codes,
// each channel (2 x primary + secondary) / 3 of full scale.
inline constexpr std::array<std::uint8_t, 16> kDefaultPalette{
    0x00, 0x01, 0x10, 0x09, 0x04, 0x09, 0x02, 0x3F,   // dark entries 0-7
    0x08, 0x39, 0x02, 0x01, 0x3C, 0x09, 0x3A, 0x3F};  // light entries 8-15

struct Rgb { std::uint8_t r, g, b; };

inline Rgb rgbOf(std::uint8_t code) {
    auto ch = [code](unsigned primary, unsigned secondary) {
        const unsigned level = 2u * ((code & primary) ? 1u : 0u) + ((code & secondary) ? 1u : 0u);
        return static_cast<std::uint8_t>(level * 85u);
    };
    return {ch(0x04, 0x20), ch(0x02, 0x10), ch(0x01, 0x08)};
}

}  // namespace mapmaker
