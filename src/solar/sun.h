// The sub-solar point: where the sun stands at the zenith at a moment of
// universal time.  An empirical model: one polynomial of degree 12 in the
// fraction of the year for the declination, one for a time correction, and
// the rotation of the earth at 360 degrees a day.
#pragma once

#include <array>

namespace solar {

struct SunPosition {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive, within [-180, 180]
};

// Coefficients, highest power first (entry k multiplies f^(12 - k)).
// Declination in degrees.
inline constexpr std::array<double, 13> declinationPolynomial = {
    4271.05958744061,   6412.44534112931,   -129970.450445386, 416976.433535328,
    -662254.876404814,  616833.628343121,   -354929.809218877, 127708.325640701,
    -28070.2193437673,  2665.73101856666,   322.219505757566,  35.5134523751808,
    -23.0100982342962};

// Time correction E in minutes of time.
inline constexpr std::array<double, 13> timeCorrectionPolynomial = {
    467496.424942078,   -2683575.2761837,   6784049.30377946,  -10021362.6092881,
    9689749.97130232,   -6473271.05762511,  3017085.70342749,  -942619.501848409,
    180709.079904507,   -20049.0703161904,  2006.03379745013,  -218.950157078129,
    11.7929110799741};

// One of the polynomials at f, by Horner's rule.
double evaluatePolynomial(const std::array<double, 13>& coefficients, double f);

// The sub-solar point at t, days of universal time counted from
// 31 December 1944 12:00 (the fraction of t is 0 at every noon of
// universal time).  The fraction of the year is taken in [0, 1) also for
// times before 1 January 1945 18:00, so they keep their season.  A NaN or
// infinite t is taken as t = 0.5 (1 January 1945 00:00 universal time).
SunPosition sunPosition(double t);

}  // namespace solar
