// Cost of the per-pass time and solar computations: the sub-solar point,
// the rise and set texts, and the date text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/numeric.h"
#include "solar/riseset.h"
#include "solar/sun.h"
#include "time/datetext.h"

namespace {

// A spread of display times: one pass every 37 minutes from 12 June 1988.
double passTime(std::int64_t i) { return 15869.5 + static_cast<double>(i % 100000) * (37.0 / 1440.0); }

void BM_sunPosition(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        SunPosition s = sunPosition(passTime(i++) + 5.0 / 24.0 - 0.5);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_sunPosition);

void BM_riseSetTimes(benchmark::State& state) {
    std::int64_t i = 0;
    const double lat = 40.0 * degToRad;
    const double lon = -75.0 * degToRad;
    for (auto _ : state) {
        const double d = passTime(i++);
        const SunPosition s = sunPosition(d + 5.0 / 24.0 - 0.5);
        RiseSetTimes r = riseSetTimes(d - std::floor(d), s.latitude, s.longitude, lat, lon);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_riseSetTimes);

void BM_sunAzimuthElevation(benchmark::State& state) {
    std::int64_t i = 0;
    const double lat = 40.0 * degToRad;
    const double lon = -75.0 * degToRad;
    for (auto _ : state) {
        const double d = passTime(i++);
        const SunPosition s = sunPosition(d + 5.0 / 24.0 - 0.5);
        SunAzimuthElevation a = sunAzimuthElevation(s.latitude, s.longitude, lat, lon);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_sunAzimuthElevation);

void BM_formatDateTime(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        std::string text = formatDateTime(passTime(i++));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_formatDateTime);

}  // namespace
