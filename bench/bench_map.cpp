// Cost of the map subsystem's heavy steps: loading the shipped world map
// (file, unpacking, both pages), unpacking alone from memory, and shading
// the sunlit area of the world map beside a naive per-pixel shading of the
// same area, and with the twilight bands beside without them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <vector>

#include "ega/ega.h"
#include "map/mapfile.h"
#include "map/projection.h"
#include "map/shading.h"
#include "platform/platform.h"

namespace {

const char* const dataDir = SOLVARIN_SOURCE_DIR "/data";
const char* const worldMap = SOLVARIN_SOURCE_DIR "/data/Map1.ega";

void graphicsAsTheCycleLeavesIt() {
    ega::reset();
    ega::displayControl(ega::DC_GRAPHICS);
    map::reset();
}

void BM_LoadMap1(benchmark::State& state) {
    if (!std::filesystem::exists(worldMap)) {
        state.SkipWithError("data/Map1.ega is missing");
        return;
    }
    std::filesystem::current_path(dataDir);
    graphicsAsTheCycleLeavesIt();
    for (auto _ : state) {
        std::int16_t number = 1;
        benchmark::DoNotOptimize(map::loadMap(number));
    }
}
BENCHMARK(BM_LoadMap1)->Unit(benchmark::kMicrosecond);

void BM_UnpackMap1(benchmark::State& state) {
    const platform::FileResult file = platform::readWholeFile(worldMap);
    if (!file.ok) {
        state.SkipWithError("data/Map1.ega is missing");
        return;
    }
    map::MapImage image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map::parseMapImage(file.bytes, image));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 4 * 28000);
}
BENCHMARK(BM_UnpackMap1)->Unit(benchmark::kMicrosecond);

// A June sun over the Atlantic, as on 12 June 1988 at noon in the east of
// North America.
constexpr double sunLat = 23.1;
constexpr double sunLon = -75.0;

// The keyboard the display cycle hands the shading.
const map::KeyPoll platformKeys{platform::keyPressed, platform::readKey};

void BM_ShadeSunlitArea(benchmark::State& state) {
    graphicsAsTheCycleLeavesIt();
    map::RowSines rowSines;
    for (auto _ : state) {
        std::uint8_t key = ' ';
        map::shadeSunlitArea(sunLat, sunLon, map::ShadeSide::day, platformKeys, key, rowSines);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadeSunlitArea)->Unit(benchmark::kMicrosecond);

// The same shading with and without the twilight bands, for the day side
// (offset 0, NORM) and the night side (offset 180, REV).
void BM_ShadeSunlitAreaTwilight(benchmark::State& state) {
    graphicsAsTheCycleLeavesIt();
    const map::ShadeSide side = state.range(0) == 180 ? map::ShadeSide::night : map::ShadeSide::day;
    const bool twilight = state.range(1) != 0;
    map::RowSines rowSines;
    for (auto _ : state) {
        std::uint8_t key = ' ';
        map::shadeSunlitArea(sunLat, sunLon, side, platformKeys, key, rowSines, twilight);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadeSunlitAreaTwilight)
    ->ArgsProduct({{0, 180}, {0, 1}})
    ->ArgNames({"offset", "twilight"})
    ->Unit(benchmark::kMicrosecond);

// The same area pixel by pixel: the sun's height at every pixel centre
// with its own trigonometry, and the overlay bit set where it is positive.
void BM_NaivePerPixelShading(benchmark::State& state) {
    graphicsAsTheCycleLeavesIt();
    const map::MapGeometry& g = map::mapGeometry();
    constexpr double rad = std::numbers::pi / 180.0;
    auto& plane = ega::frameBuffer()[3];
    for (auto _ : state) {
        for (int y = 0; y < 350; ++y) {
            const double phi = (g.topLatitude - y / g.yScale) * rad;
            for (int x = 0; x < 640; ++x) {
                const double lon = (g.leftLongitude + x / g.xScale) * rad;
                const double h = std::sin(phi) * std::sin(sunLat * rad) +
                                 std::cos(phi) * std::cos(sunLat * rad) * std::cos(lon - sunLon * rad);
                const std::size_t o = std::size_t(y) * 80 + std::size_t(x) / 8;
                const auto bit = std::uint8_t(0x80u >> (x % 8));
                if (h > 0.0) plane[o] = std::uint8_t(plane[o] | bit);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NaivePerPixelShading)->Unit(benchmark::kMicrosecond);

}  // namespace
