#include "map/shading.h"

#include <cmath>

#include "ega/ega.h"
#include "map/projection.h"
#include "platform/numeric.h"
#include "platform/platform.h"

namespace {

void fullWidthRow(std::int16_t y) { ega::drawSpan(projectLongitude(-180.0), y, projectLongitude(180.0)); }

bool stopsShading(std::uint8_t key) { return key == 27 || key == 'x' || key == 'X'; }

}  // namespace

void shadeSunlitArea(double sunLat, double sunLon, double shadeOffset, std::uint8_t& pendingKey) {
    ega::drawState().colour = 15;

    double delta = sunLat;
    double lambda = sunLon + shadeOffset;
    if (shadeOffset > 10.0) delta = -delta;
    lambda = numeric::wrapInto(lambda, -180.0, 180.0, 360.0);

    ega::setWriteMode(0);

    // North polar cap: the latitudes north of 90 - delta, where the sun
    // does not set.
    if (delta > 0.0) {
        const std::int16_t first = projectLatitude(90.0);
        const std::int16_t last = static_cast<std::int16_t>(projectLatitude(90.0 - delta) - 1);
        for (std::int16_t y = first; y <= last; ++y) fullWidthRow(y);
    }

    // The band between the polar limits, one row at a time.
    const std::int16_t yTop = projectLatitude(90.0 - std::fabs(delta));
    const std::int16_t yBottom = projectLatitude(std::fabs(delta) - 90.0);
    const double s = std::sin(delta * degToRad);
    const double c = std::cos(delta * degToRad);
    const double c2 = c * c;
    for (std::int16_t y = yTop; y <= yBottom; ++y) {
        if (platform::keyPressed()) {
            pendingKey = platform::readKey();
            if (stopsShading(pendingKey)) return;
        }
        const double phi = latitudeOfRow(y);
        const double t = std::sin(phi * degToRad);
        const double d = c2 - t * t;
        double h;
        if (d > 0.0) {
            // Sunset hour angle: cos H = -tan(phi) tan(delta), as
            // 90 + arcsin(tan phi tan delta) through the arctangent.
            h = 90.0 + std::atan(t * s / std::sqrt(d)) * radToDeg;
        } else {
            h = phi * delta > 0.0 ? 180.0 : 0.0;
        }
        const double w = lambda - h;
        const double e = lambda + h;
        if (w < -180.0) {
            ega::drawSpan(projectLongitude(-180.0), y, projectLongitude(e));
            ega::drawSpan(projectLongitude(w + 360.0), y, projectLongitude(180.0));
        } else if (e > 180.0) {
            ega::drawSpan(projectLongitude(w), y, projectLongitude(180.0));
            ega::drawSpan(projectLongitude(-180.0), y, projectLongitude(e - 360.0));
        } else {
            ega::drawSpan(projectLongitude(w), y, projectLongitude(e));
        }
    }

    // South polar cap, for a sun south of the equator.
    if (delta < 0.0) {
        const std::int16_t first = static_cast<std::int16_t>(projectLatitude(-90.0 - delta) + 1);
        const std::int16_t last = projectLatitude(-90.0);
        for (std::int16_t y = first; y <= last; ++y) fullWidthRow(y);
    }

    ega::setWriteMode(0);
}
