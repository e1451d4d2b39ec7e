// The moon's share of a pass: its place from the cache of quarter-day
// places (what a pass computes), straight from the ephemeris, the day's
// rise and set (worked out once a local day), and the symbol.
#include <benchmark/benchmark.h>

#include "ega/ega.h"
#include "map/moonmark.h"
#include "base/numeric.h"
#include "solar/moon.h"

namespace {

using base::degToRad;
using namespace solar;
using map::drawMoonMarker;
using map::moonSymbolSteps;

constexpr double noon1988 = 15869.208333333334;  // 12 June 1988 12:00 EST

void BM_MoonPlaceCached(benchmark::State& state) {
    MoonCache cache;
    for (auto _ : state) benchmark::DoNotOptimize(moonPlace(noon1988, cache));
}
BENCHMARK(BM_MoonPlaceCached)->Unit(benchmark::kMicrosecond);

void BM_MoonPlaceDirect(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(moonPlaceAt(noon1988));
}
BENCHMARK(BM_MoonPlaceDirect)->Unit(benchmark::kMicrosecond);

void BM_MoonAzimuthElevation(benchmark::State& state) {
    const MoonPlace moon = moonPlaceAt(noon1988);
    for (auto _ : state) benchmark::DoNotOptimize(moonAzimuthElevation(moon, 40.0 * degToRad, -75.0 * degToRad));
}
BENCHMARK(BM_MoonAzimuthElevation)->Unit(benchmark::kMicrosecond);

// A new day every time: the search of a pass that shows a new local day.
void BM_MoonDayNew(benchmark::State& state) {
    MoonCache cache;
    MoonDay day;
    double start = 15868.708333333334;
    for (auto _ : state) {
        benchmark::DoNotOptimize(moonDay(start, 40.0 * degToRad, -75.0 * degToRad, day, cache));
        start += 1.0;
    }
}
BENCHMARK(BM_MoonDayNew)->Unit(benchmark::kMicrosecond);

void BM_MoonMarker(benchmark::State& state) {
    ega::reset();
    ega::displayControl(ega::DC_GRAPHICS);
    int step = 0;
    for (auto _ : state) {
        drawMoonMarker(320, 175, step);
        step = (step + 1) % moonSymbolSteps;
    }
}
BENCHMARK(BM_MoonMarker)->Unit(benchmark::kMicrosecond);

}  // namespace
