// The driver's whole-page and text operations beside memset/memcpy of the
// same number of bytes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ega/ega.h"
#include "ega/font.h"
#include "picture/render.h"

namespace {

// The byte count shared by the rendering benchmark and its memcpy baseline, so that their rates
// compare directly: 640 x 350 = 224,000 pixels of 4 bytes.
constexpr std::size_t pixelBytes = picture::screenPixelCount * sizeof(std::uint32_t);  // 896,000

// The static flag makes the set-up run once per process, so a later benchmark starts with the
// frame buffer and draw state the earlier ones left. That is why each benchmark sets the draw
// state it depends on itself.
void setUpGraphics() {
    static bool done = false;
    if (done) return;
    // The last argument 0 keeps a font directory that the environment already names.
    setenv("SOLVARIN_FONT_DIR", SOLVARIN_SOURCE_DIR "/data/fonts", 0);
    ega::resetDriverState();
    ega::displayControl(ega::DC_GRAPHICS);
    ega::fillPage(0, 1, 15);
    ega::copyPage(0, 1, 15);
    done = true;
}

// Clearing the overlay plane of the drawing page: 28,000 bytes of one plane.
void BM_FillDrawPageOverlay(benchmark::State& state) {
    setUpGraphics();
    for (auto _ : state) {
        ega::fillDrawPage(0, 8, 0);
        // Plane mask 8 is bit 3, hence index 3 of the frame buffer.
        benchmark::DoNotOptimize(ega::frameBuffer()[3].data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 28000);
}
BENCHMARK(BM_FillDrawPageOverlay);

// The baseline works on a vector of its own and needs no graphics set-up; 28,000 is 350 rows of 80
// bytes.
void BM_MemsetOverlay(benchmark::State& state) {
    std::vector<std::uint8_t> plane(28000);
    for (auto _ : state) {
        std::memset(plane.data(), 0, plane.size());
        // Handing out the pointer and then clobbering memory makes the compiler assume the bytes
        // are read; without the pair it could drop the memset as a dead store.
        benchmark::DoNotOptimize(plane.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 28000);
}
BENCHMARK(BM_MemsetOverlay);

// Copying page 0 to page 1 in all planes: 4 x 28,000 bytes.
void BM_CopyPage(benchmark::State& state) {
    setUpGraphics();
    for (auto _ : state) {
        ega::copyPage(0, 1, 15);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * 28000);
}
BENCHMARK(BM_CopyPage);

void BM_MemcpyPage(benchmark::State& state) {
    std::vector<std::uint8_t> from(4 * 28000, 1), to(4 * 28000);
    for (auto _ : state) {
        // Four separate copies, one per plane, rather than a single one of 112,000 bytes; plane 3
        // starts at byte 84,000.
        for (int p = 0; p < 4; ++p) std::memcpy(&to[std::size_t(p) * 28000], &from[std::size_t(p) * 28000], 28000);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * 28000);
}
BENCHMARK(BM_MemcpyPage);

// A full-width span into the overlay plane: 80 bytes of one plane.
void BM_DrawSpanFullWidth(benchmark::State& state) {
    setUpGraphics();
    // Mask and colour both have bit 3 set, so the span sets bits in the overlay. They are assigned
    // before the loop to stay out of the timing.
    ega::drawState().planeMask = 8;
    ega::drawState().colour = 8;
    int y = 0;
    for (auto _ : state) {
        ega::drawSpan(0, static_cast<std::int16_t>(y), 639);
        y = y == 349 ? 0 : y + 1;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 80);
}
BENCHMARK(BM_DrawSpanFullWidth);

void BM_MemsetSpan(benchmark::State& state) {
    std::vector<std::uint8_t> plane(28000);
    int y = 0;
    for (auto _ : state) {
        // The wrap after row 349 keeps this in bounds: that row starts at byte 27,920 and its 80
        // bytes end exactly at 28,000.
        std::memset(&plane[std::size_t(y) * 80], 0xFF, 80);
        y = y == 349 ? 0 : y + 1;
        benchmark::DoNotOptimize(plane.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 80);
}
BENCHMARK(BM_MemsetSpan);

// A 53-character legend line in the 8x14 font on an opaque background, all
// planes: 53 cells x 14 rows, 4 planes.
void BM_DrawText53(benchmark::State& state) {
    setUpGraphics();
    ega::drawState().planeMask = 15;
    ega::drawState().colour = 15;
    ega::drawState().backgroundColour = 0;
    ega::drawState().fontSlot = 0;
    // The 53 in the byte counts and in the memset baseline is this string's length written by
    // hand; change them together.
    const char* text = "Sun 23.4N 120.7W  Mon 21 Jun 1993 12:34:56 UTC  R0512";
    for (auto _ : state) {
        ega::drawText(4, 335, text);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 53 * 14 * 4);
}
BENCHMARK(BM_DrawText53);

void BM_MemsetText53(benchmark::State& state) {
    std::vector<std::uint8_t> planes(4 * 28000);
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            // Rows 335 to 348 lie within the page: in plane 3 the last write starts at 84,000 +
            // 348 x 80 = 111,840 and ends before 112,000.
            for (int j = 0; j < 14; ++j) std::memset(&planes[std::size_t(p) * 28000 + std::size_t(335 + j) * 80], 0x5A, 53);
        }
        benchmark::DoNotOptimize(planes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 53 * 14 * 4);
}
BENCHMARK(BM_MemsetText53);

// The shown page as the window's 32-bit pixels: 640 x 350 x 4 bytes out.
void BM_RenderGraphicsPixels(benchmark::State& state) {
    setUpGraphics();
    for (int p = 0; p < 4; ++p) {
        // The cast keeps the low byte, so offset 7 of plane 0 gives 259 - 256 = 3. As 37 is odd,
        // any 256 successive offsets take every byte value once, and the step of 11 makes the
        // planes differ, so the picture is not one flat colour.
        for (int o = 0; o < 28000; ++o) ega::frameBuffer()[p][o] = static_cast<std::uint8_t>(o * 37 + p * 11);
    }
    std::vector<std::uint32_t> pixels(picture::screenPixelCount);
    for (auto _ : state) {
        picture::renderGraphicsPixels(platform::video(), pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // The rate counts the pixel bytes written, not the 112,000 plane bytes filled above.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixelBytes);
}
BENCHMARK(BM_RenderGraphicsPixels);

void BM_MemcpyPixels(benchmark::State& state) {
    std::vector<std::uint8_t> from(pixelBytes, 3), to(pixelBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixelBytes);
}
BENCHMARK(BM_MemcpyPixels);

}  // namespace
