// Shared set-up for the driver tests: graphics on, pages and registers as
// the display cycle leaves them, and pixel helpers reading display memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "ega/ega.h"
#include "ega/font.h"

struct EgaTest : testing::Test {
    void SetUp() override {
        setenv("SOLVARIN_FONT_DIR", SOLVARIN_SOURCE_DIR "/data/fonts", 1);
        ega::resetFeaturePalette();
        ega::resetFontSlots();
        ega::drawState().graphicsOn = false;
        ega::resetDriverState();
        ega::enterGraphicsMode();
    }

    static int pixel(int x, int y, int page = 0) {
        int c = 0;
        const std::size_t o = std::size_t(page) * 32768 + std::size_t(y) * 80 + std::size_t(x) / 8;
        for (int p = 0; p < 4; ++p) {
            if ((ega::frameBuffer()[p][o] >> (7 - x % 8)) & 1) c |= 1 << p;
        }
        return c;
    }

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
