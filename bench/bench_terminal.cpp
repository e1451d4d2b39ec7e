// The terminal's cells of the shown page, at 160x50 (133 x 50 cells of the
// picture): a look that finds the page as it was (most looks: a pass's two
// pages hold the same picture), a look after the clock moved a second (the
// legend's figures and the terminator change), and a fresh start, which is
// what every change cost before the cells were kept.

#include <benchmark/benchmark.h>

#include "platform/video.h"
#include "terminal/cells.h"
#include "worldclock.h"

namespace {

constexpr int columns = 133, rows = 50;

driver::Run& startClock() {
    driver::Run& run = bench::startClockOnce("solvarin-bench-terminal");
    run.options.showCityMarks = true;
    return run;
}

void BM_CellsPageUnchanged(benchmark::State& state) {
    startClock();
    terminal::CellPicture cells;
    terminal::resetCells(cells, columns, rows, true);
    terminal::updateCells(cells, platform::video(), {});
    for (auto _ : state) benchmark::DoNotOptimize(terminal::updateCells(cells, platform::video(), {}));
}
BENCHMARK(BM_CellsPageUnchanged)->Unit(benchmark::kMicrosecond);

void BM_CellsAfterASecond(benchmark::State& state) {
    driver::Run& run = startClock();
    run.time.rateHours = 1.0 / 3600;
    terminal::CellPicture cells;
    terminal::resetCells(cells, columns, rows, true);
    terminal::updateCells(cells, platform::video(), {});
    int pass = 2;
    for (auto _ : state) {
        state.PauseTiming();
        driver::runPass(run, pass++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(terminal::updateCells(cells, platform::video(), {}));
    }
    run.time.rateHours = 0.0;
}
BENCHMARK(BM_CellsAfterASecond)->Unit(benchmark::kMicrosecond);

void BM_CellsFreshStart(benchmark::State& state) {
    startClock();
    terminal::CellPicture cells;
    for (auto _ : state) {
        terminal::resetCells(cells, columns, rows, true);
        benchmark::DoNotOptimize(terminal::updateCells(cells, platform::video(), {}));
    }
}
BENCHMARK(BM_CellsFreshStart)->Unit(benchmark::kMicrosecond);

}  // namespace
