#include "solar/sun.h"

#include <cmath>

#include "base/numeric.h"

namespace solar {

double evaluatePolynomial(const std::array<double, 13>& coefficients, double f) {
    double a = 0.0;
    for (double c : coefficients) a = a * f + c;
    return a;
}

SunPosition sunPosition(double t) {
    if (!std::isfinite(t)) t = 0.5;

    // Fraction of the year since t = 1.25 (1 January 1945 18:00 universal
    // time), in [0, 1]; floor agrees with dropping the fraction from
    // there on and keeps earlier times within the polynomials' range.
    const double y = (t - 1.25) / 365.25;
    const double f = y - std::floor(y);

    SunPosition sun;
    sun.latitude = evaluatePolynomial(declinationPolynomial, f);
    const double e = evaluatePolynomial(timeCorrectionPolynomial, f);

    // Fraction of the day since noon of universal time.
    const double g = t - std::floor(t);
    // 3.75 degrees is 15 minutes of time, E / 4 turns minutes into degrees,
    // and 360 x 0.3165 / 1440 degrees is 0.3165 minutes of time.
    const double longitude = 3.75 - 360.0 * g - e / 4.0 - 360.0 * 0.3165 / 1440.0;
    sun.longitude = base::wrapInto(longitude, -180.0, 180.0, 360.0);
    return sun;
}

}  // namespace solar
