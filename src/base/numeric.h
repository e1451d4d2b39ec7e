// Numeric support shared by every subsystem: the angle constants and
// range-safe conversions from reals to integers.  Out-of-range and NaN
// inputs saturate (NaN gives 0) instead of invoking undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace base {

// Degrees to radians and back; computed once, used for every conversion.
inline const double degToRad = std::numbers::pi / 180.0;
inline const double radToDeg = 180.0 / std::numbers::pi;

// Clamp a real into the range of integer type T, after it has already been
// brought to an integral value.  NaN becomes 0.
template <typename T>
constexpr T saturate(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // max() + 1 is a power of two and exact as a double.
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (v < lo) return std::numeric_limits<T>::min();
    if (v >= hiExclusive) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// Toward zero, saturating.
template <typename T = std::int32_t>
T truncTo(double v) { return saturate<T>(std::trunc(v)); }

// Nearest integer, halves to the even neighbour, saturating.
template <typename T = std::int32_t>
T roundEven(double v) { return saturate<T>(std::nearbyint(v)); }

// "While v > hi subtract period; then while v < lo add period", with a
// bounded cost.  Within a hundred turns of the range the steps are taken
// literally, so ordinary values give exactly the results of the plain loop;
// farther out the value is first reduced with fmod (exact), so a city at
// longitude 1e12 costs no more than one at 10.  Non-finite values are
// returned unchanged.
inline double wrapInto(double v, double lo, double hi, double period) {
    if (!std::isfinite(v)) return v;
    const double far = 100.0 * period;
    if (v > hi + far) v = hi + std::fmod(v - hi, period);
    else if (v < lo - far) v = lo - std::fmod(lo - v, period);
    while (v > hi) v -= period;
    while (v < lo) v += period;
    return v;
}

}  // namespace base
