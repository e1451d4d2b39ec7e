// solvarin-render's time-lapse: a year of daily frames (365 passes of the
// display cycle, each shown page taken as indices) encoded as one animated
// GIF; the same passes without the encoder, and the encoder alone on the
// frames made beforehand.  Frames per second are the items per second.
// And a 4K wallpaper fitted and written, against the encoder's defaults.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "driver/program.h"
#include "driver/run.h"
#include "headless/headless.h"
#include "picture/picture.h"
#include "platform/platform.h"

namespace {

constexpr int yearFrames = 365;

// The clock's state as solvarin-render sets it up, on the shipped world map
// and city list, MARK CITY and the FULL legend, at noon of 1 January 1988,
// a day a pass.
driver::Run& setUpOnce() {
    static driver::Run run;
    static bool done = false;
    if (done) return run;
    done = true;
    const std::string data = std::string(SOLVARIN_SOURCE_DIR) + "/data";
    setenv("SOLVARIN_DIR", data.c_str(), 1);
    setenv("SOLVARIN_FONT_DIR", (data + "/fonts").c_str(), 1);
    char name[] = "solvarin-render";
    char* argv[] = {name, nullptr};
    platform::Presentations offered;
    offered.entries = {headless::presentation()};
    if (const auto failed = platform::initialise(1, argv, offered, platform::Presentation::none)) {
        std::fputs(failed->message.c_str(), stderr);
        std::exit(failed->status);
    }
    driver::prepareState(run);
    driver::applyKeyword(run, "MARK");
    driver::applyKeyword(run, "CITY");
    driver::enterDisplayCycle(run);
    // Noon in the sample list's zone (5 hours behind universal time).
    platform::ClockReading noon;
    noon.year = 1988;
    noon.month = 1;
    noon.day = 1;
    noon.hour = 17;
    platform::holdClock(noon);
    run.time.rateHours = 24.0;
    return run;
}

int nextPass() {
    static int pass = 0;
    return ++pass;
}

picture::IndexedPicture frame() {
    driver::runPass(setUpOnce(), nextPass());
    return picture::shownPagePicture(platform::video());
}

void BM_YearGif(benchmark::State& state) {
    setUpOnce();
    std::FILE* out = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        picture::GifWriter gif;
        bool ok = gif.begin(out, 640, 350, platform::video().palette);
        for (int k = 0; k < yearFrames; ++k) ok = ok && gif.addFrame(frame(), 10);
        ok = ok && gif.finish();
        if (!ok) state.SkipWithError("GIF encoder failed");
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * yearFrames);
}
BENCHMARK(BM_YearGif)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_YearPassesOnly(benchmark::State& state) {
    setUpOnce();
    for (auto _ : state)
        for (int k = 0; k < yearFrames; ++k) benchmark::DoNotOptimize(frame());
    state.SetItemsProcessed(state.iterations() * yearFrames);
}
BENCHMARK(BM_YearPassesOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_YearEncoderOnly(benchmark::State& state) {
    setUpOnce();
    std::vector<picture::IndexedPicture> frames;
    for (int k = 0; k < yearFrames; ++k) frames.push_back(frame());
    std::FILE* out = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        picture::GifWriter gif;
        bool ok = gif.begin(out, 640, 350, platform::video().palette);
        for (const auto& f : frames) ok = ok && gif.addFrame(f, 10);
        ok = ok && gif.finish();
        if (!ok) state.SkipWithError("GIF encoder failed");
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * yearFrames);
}
BENCHMARK(BM_YearEncoderOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A 4K wallpaper: the shown page fitted to 3840 x 2160 with --fit cover
// and encoded, as solvarin-render writes it (row by row, zlib level 3, the
// Up filter), beside the whole fitted picture encoded with libpng's
// defaults (level 6, adaptive filters), as it was written before.
void BM_Wallpaper4kWritten(benchmark::State& state) {
    setUpOnce();
    const picture::IndexedPicture page = frame();
    std::FILE* out = std::fopen("/dev/null", "wb");
    for (auto _ : state)
        if (!picture::writeFittedPng(out, page, platform::video().palette, 3840, 2160, picture::Fit::cover))
            state.SkipWithError("PNG encoder failed");
    std::fclose(out);
}
BENCHMARK(BM_Wallpaper4kWritten)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Wallpaper4kDefaultEncoder(benchmark::State& state) {
    setUpOnce();
    const picture::IndexedPicture page = frame();
    std::FILE* out = std::fopen("/dev/null", "wb");
    for (auto _ : state)
        if (!picture::writeRgbPng(out, picture::fitPicture(page, platform::video().palette, 3840, 2160,
                                                           picture::Fit::cover)))
            state.SkipWithError("PNG encoder failed");
    std::fclose(out);
}
BENCHMARK(BM_Wallpaper4kDefaultEncoder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
