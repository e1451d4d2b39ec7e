// Cost of the per-pass time and solar computations: the sub-solar point,
// the rise and set texts, and the date text; and the same sun and observer
// values from the model and from the ephemeris.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "base/numeric.h"
#include "solar/ephemeris.h"
#include "solar/riseset.h"
#include "solar/sun.h"
#include "time/datetext.h"

namespace {

// A spread of display times: one pass every 37 minutes from 12 June 1988.
double passTime(std::int64_t i) { return 15869.5 + static_cast<double>(i % 100000) * (37.0 / 1440.0); }

void BM_SunPosition(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        solar::SunPosition s = solar::sunPosition(passTime(i++) + 5.0 / 24.0 - 0.5);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SunPosition);

void BM_RiseSetTimes(benchmark::State& state) {
    std::int64_t i = 0;
    const double lat = 40.0 * base::degToRad;
    const double lon = -75.0 * base::degToRad;
    for (auto _ : state) {
        const double d = passTime(i++);
        const solar::SunPosition s = solar::sunPosition(d + 5.0 / 24.0 - 0.5);
        solar::RiseSetTimes r = solar::riseSetTimes(d - std::floor(d), s.latitude, s.longitude, lat, lon);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RiseSetTimes);

void BM_SunAzimuthElevation(benchmark::State& state) {
    std::int64_t i = 0;
    const double lat = 40.0 * base::degToRad;
    const double lon = -75.0 * base::degToRad;
    for (auto _ : state) {
        const double d = passTime(i++);
        const solar::SunPosition s = solar::sunPosition(d + 5.0 / 24.0 - 0.5);
        solar::SunAzimuthElevation a = solar::sunAzimuthElevation(s.latitude, s.longitude, lat, lon);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_SunAzimuthElevation);

// The sun of a pass and the observer's values, the model's against the
// ephemeris's.  The passes are 37 minutes apart, so with the ephemeris one
// pass in about 39 starts a new local day and works out its rise and set.
void BM_PassSunAndObserverModel(benchmark::State& state) {
    std::int64_t i = 0;
    const double lat = 40.0 * base::degToRad;
    const double lon = -75.0 * base::degToRad;
    for (auto _ : state) {
        const double d = passTime(i++);
        const solar::SunPosition s = solar::sunPosition(d + 5.0 / 24.0 - 0.5);
        solar::RiseSetTimes r = solar::riseSetTimes(d - std::trunc(d), s.latitude, s.longitude, lat, lon);
        solar::SunAzimuthElevation a = solar::sunAzimuthElevation(s.latitude, s.longitude, lat, lon);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_PassSunAndObserverModel);

void BM_PassSunAndObserverPrecise(benchmark::State& state) {
    std::int64_t i = 0;
    const double lat = 40.0 * base::degToRad;
    const double lon = -75.0 * base::degToRad;
    solar::AlmanacDay day;
    solar::EphemerisCache places;
    for (auto _ : state) {
        const double d = passTime(i++);
        const solar::ApparentSun s = solar::apparentSun(d + 5.0 / 24.0 - 0.5, places);
        solar::RiseSetTimes r =
            solar::almanacRiseSetTimes(d - std::trunc(d), std::floor(d) + 5.0 / 24.0 - 0.5, s, lat, lon, day, places);
        solar::SunAzimuthElevation a = solar::topocentricAzimuthElevation(s, lat, lon);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_PassSunAndObserverPrecise);

// The parts: one place straight from the ephemeris; the sun interpolated
// between cached places; the rise and set of the next day (one new place).
void BM_ApparentSunAt(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        solar::ApparentSun s = solar::apparentSunAt(passTime(i++) + 5.0 / 24.0 - 0.5);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ApparentSunAt);

void BM_ApparentSunInterpolated(benchmark::State& state) {
    std::int64_t i = 0;
    solar::EphemerisCache places;
    for (auto _ : state) {
        solar::ApparentSun s = solar::apparentSun(15869.2 + static_cast<double>(i++ % 1000) * 1e-4, places);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ApparentSunInterpolated);

void BM_AlmanacDayOfTheNextDay(benchmark::State& state) {
    std::int64_t i = 0;
    solar::EphemerisCache places;
    for (auto _ : state) {
        solar::AlmanacDay day = solar::almanacDay(15869.0 + static_cast<double>(i++ % 20000) + 5.0 / 24.0 - 0.5, 40.0 * base::degToRad,
                                    -75.0 * base::degToRad, places);
        benchmark::DoNotOptimize(day);
    }
}
BENCHMARK(BM_AlmanacDayOfTheNextDay);

void BM_FormatDateTime(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        std::string text = timecal::formatDateTime(passTime(i++));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatDateTime);

}  // namespace
