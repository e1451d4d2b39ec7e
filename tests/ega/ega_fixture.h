// Shared set-up for the driver tests (and, as their base, the map tests):
// graphics on, pages and registers as the display cycle leaves them, and
// pixel helpers reading display memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "ega/ega.h"
#include "ega/font.h"
#include "pixel.h"

struct EgaTest : testing::Test {
    void SetUp() override {
        resetDriver();
        ega::enterGraphicsMode();
    }

    // The driver as at start-up, graphics off: the fonts of the source
    // tree, none loaded yet, the feature palette's defaults.
    static void resetDriver() {
        setenv("SOLVARIN_FONT_DIR", SOLVARIN_SOURCE_DIR "/data/fonts", 1);
        ega::reset();
    }

    static std::size_t byteOffset(int x, int y, int page = 0) { return pixelByteOffset(x, y, page); }
    static bool bit(int plane, int x, int y, int page = 0) { return pixelBit(ega::frameBuffer(), plane, x, y, page); }
    static int pixel(int x, int y, int page = 0) { return pixelIndex(ega::frameBuffer(), x, y, page); }

    // Pixels of page 0 that are not colour 0.
    static std::set<std::pair<int, int>> litPixels(int page = 0) {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (pixel(x, y, page)) s.insert({x, y});
            }
        }
        return s;
    }

    static ega::FrameBuffer snapshot() { return ega::frameBuffer(); }
};
