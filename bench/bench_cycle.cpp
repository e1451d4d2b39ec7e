// Whole passes of the display cycle, headless and unpaced, on the world
// map with 25 cities marked and named and the FULL legend; and the cost of
// each drawing step of a pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "driver/citylist.h"
#include "driver/cycle.h"
#include "driver/options.h"
#include "driver/program.h"
#include "driver/timebase.h"
#include "ega/ega.h"
#include "map/marks.h"
#include "map/projection.h"
#include "map/shading.h"
#include "platform/platform.h"
#include "solar/legend.h"
#include "solar/sun.h"

namespace {

// A data directory with the world map and a list of 25 cities.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "solvarin-bench-cycle";
    fs::create_directories(dir);
    fs::copy_file(fs::path(SOLVARIN_SOURCE_DIR) / "data" / "Map1.ega", dir / "Map1.ega",
                  fs::copy_options::overwrite_existing);
    std::ofstream list(dir / "solvarin.dat", std::ios::binary);
    list << "5 EST\r\n";
    for (int i = 0; i < 25; ++i)
        list << (-60 + 5 * i) << " " << (-170 + 14 * i) << " City number " << i << "\r\n";
    list.close();
    setenv("SOLVARIN_VIDEO", "headless", 1);
    setenv("SOLVARIN_CLOCK", "1988-06-12 12:00:00", 1);
    setenv("SOLVARIN_KEYS", "{pass 2000000000}x", 1);  // never a key
    setenv("SOLVARIN_DIR", dir.c_str(), 1);
    char name[] = "solvarin";
    char mark[] = "MARK";
    char city[] = "CITY";
    char nocopy[] = "NOCOPY";
    char* argv[] = {name, mark, city, nocopy, nullptr};
    platform::initialise(4, argv);
    startUp();
    runPass(1);  // the first pass draws the map and the cities
}

// Passes with the sun from the model (MODEL, the default) or from the
// ephemeris (PRECISE).  With the clock standing still the rise and set of
// the day are worked out in the first PRECISE pass only; at 24 hours a
// pass (key F) every pass shows a new day.
void passes(benchmark::State& state, bool precise, double rateHours) {
    setUpOnce();
    displayOptions().precise = precise;
    timeBase().rateHours = rateHours;
    int pass = 2;
    for (auto _ : state) {
        runPass(pass);
        if (++pass > 1000000000) pass = 2;
    }
    displayOptions().precise = false;
    timeBase().rateHours = 0.0;
    timeBase().accumulatedHours = 0.0;
    state.SetItemsProcessed(state.iterations());
}

void WholePass(benchmark::State& state) { passes(state, false, 0.0); }
BENCHMARK(WholePass)->Unit(benchmark::kMicrosecond);

void WholePassPrecise(benchmark::State& state) { passes(state, true, 0.0); }
BENCHMARK(WholePassPrecise)->Unit(benchmark::kMicrosecond);

void WholePassDaily(benchmark::State& state) { passes(state, false, 24.0); }
BENCHMARK(WholePassDaily)->Unit(benchmark::kMicrosecond);

void WholePassDailyPrecise(benchmark::State& state) { passes(state, true, 24.0); }
BENCHMARK(WholePassDailyPrecise)->Unit(benchmark::kMicrosecond);

const SunPosition noonSun = sunPosition(15869.208333333334);

void StepShading(benchmark::State& state) {
    setUpOnce();
    std::uint8_t key = ' ';
    for (auto _ : state) {
        ega::displayControl(11);
        shadeSunlitArea(noonSun.latitude, noonSun.longitude, 0.0, key);
    }
}
BENCHMARK(StepShading)->Unit(benchmark::kMicrosecond);

void StepSunMarker(benchmark::State& state) {
    setUpOnce();
    const auto x = projectLongitude(noonSun.longitude);
    const auto y = projectLatitude(noonSun.latitude);
    for (auto _ : state) drawSunMarker(x, y);
}
BENCHMARK(StepSunMarker)->Unit(benchmark::kMicrosecond);

void StepLegend(benchmark::State& state) {
    setUpOnce();
    LegendInputs in;
    in.sun = noonSun;
    in.riseSet = riseSetTimes(0.5, noonSun.latitude, noonSun.longitude, cityList().observerLatitude,
                              cityList().observerLongitude);
    in.azimuthElevation = sunAzimuthElevation(noonSun.latitude, noonSun.longitude, cityList().observerLatitude,
                                              cityList().observerLongitude);
    in.legendTimeText = "88/06/12 12:00:00 EST";
    in.observerName = cityList().cities[0].name;
    for (auto _ : state) benchmark::DoNotOptimize(drawLegend(2, in));
}
BENCHMARK(StepLegend)->Unit(benchmark::kMicrosecond);

void StepFlip(benchmark::State& state) {
    setUpOnce();
    std::uint16_t flip = 11;
    for (auto _ : state) {
        ega::displayControl(flip);
        flip = static_cast<std::uint16_t>(24 - flip);
    }
}
BENCHMARK(StepFlip)->Unit(benchmark::kMicrosecond);

}  // namespace
