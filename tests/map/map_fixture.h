// Shared set-up for the map tests: the driver tests' fixture with graphics
// on as the display cycle leaves it, the whole-world geometry, and helpers
// that build map image files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ega/ega.h"
#include "ega/ega_fixture.h"
#include "ega/font.h"
#include "map/mapfile.h"
#include "map/projection.h"
#include "map/shading.h"
#include "platform/platform.h"

// The keyboard a test hands the shading: the keys of a script, each read
// once, and a count of the polls.
struct ScriptedKeys {
    static inline std::string waiting;
    static inline int polls = 0;
    static void set(std::string keys) {
        waiting = std::move(keys);
        polls = 0;
    }
    static bool keyPressed() {
        ++polls;
        return !waiting.empty();
    }
    static std::uint8_t readKey() {
        const auto key = static_cast<std::uint8_t>(waiting.front());
        waiting.erase(0, 1);
        return key;
    }
    static map::KeyPoll keys() { return {keyPressed, readKey}; }
};

struct MapTest : EgaTest {
    void SetUp() override {
        resetDriver();
        ega::displayControl(ega::DC_GRAPHICS);
        map::reset();
    }

    // Installs a map's bounds as the loader does, scales included.
    static void useBounds(double top, double bottom, double left, double right) {
        map::GeometryRecord record;
        record.topLatitude = top;
        record.bottomLatitude = bottom;
        record.leftLongitude = left;
        record.rightLongitude = right;
        ASSERT_EQ(map::geometryFromRecord(record, map::mapGeometry()), map::MapFault::none);
    }

    // A map in planes 0-2 and a half-lit overlay, as after the shading, and
    // the drawing state the display cycle leaves for the sun and moon marks
    // (the colour is the caller's).
    static void shadedMapSetUp() {
        for (int p = 0; p < 3; ++p)
            for (std::size_t i = 0; i < 65536; ++i) ega::frameBuffer()[std::size_t(p)][i] = std::uint8_t(i * (p + 7));
        std::fill(ega::frameBuffer()[3].begin(), ega::frameBuffer()[3].begin() + 14000, 0xFF);
        ega::drawState().planeMask = 8;  // as displayControl leaves it
        ega::drawState().writeFunction = ega::FN_REPLACE;
        ega::drawState().backgroundColour = 0;
    }

    // The columns of a row whose overlay bit is set, as a 640-character
    // string of '#' and '.' (readable in a failure message).
    static std::string overlayRow(int y, int page = 0) {
        std::string s(640, '.');
        for (int x = 0; x < 640; ++x)
            if (bit(3, x, y, page)) s[std::size_t(x)] = '#';
        return s;
    }

    // The same for columns lo..hi set and the rest clear.
    static std::string spanRow(std::initializer_list<std::pair<int, int>> spans) {
        std::string s(640, '.');
        for (auto [lo, hi] : spans)
            for (int x = lo; x <= hi; ++x) s[std::size_t(x)] = '#';
        return s;
    }
};

// ---------------------------------------------------------------- map files

// One plane block: U, P = 4 + the token bytes, the tokens, padding up to
// whole records with `pad` (a value a reader must never take as data).
inline std::vector<std::uint8_t> planeBlock(std::uint16_t u, const std::vector<std::uint8_t>& tokens,
                                            std::uint8_t pad = 0x05, long pOverride = -1) {
    const std::size_t p = pOverride >= 0 ? std::size_t(pOverride) : 4 + tokens.size();
    std::vector<std::uint8_t> b{std::uint8_t(u & 0xFF), std::uint8_t(u >> 8), std::uint8_t(p & 0xFF),
                                std::uint8_t(p >> 8)};
    b.insert(b.end(), tokens.begin(), tokens.end());
    const std::size_t records = p == 0 ? 1 : 1 + (p - 1) / 128;
    const std::size_t size = std::max(records * 128, b.size());
    b.resize((size + 127) / 128 * 128, pad);
    return b;
}

// A geometry record from up to 16 field texts (field 0 first).
inline std::vector<std::uint8_t> geometryRecord(const std::vector<std::string>& fields) {
    std::vector<std::uint8_t> r(128, 0x20);
    for (std::size_t f = 0; f < 16; ++f) {
        const std::string t = f < fields.size() ? fields[f] : std::string();
        r[8 * f] = std::uint8_t(t.size());
        for (std::size_t i = 0; i < t.size() && i < 7; ++i) r[8 * f + 1 + i] = std::uint8_t(t[i]);
    }
    return r;
}

inline std::vector<std::uint8_t> worldGeometryRecord() {
    return geometryRecord({"", "90", "-90", "-180", "180", "24", "300", "7", "-8"});
}

inline void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Tokens for a whole 28,000-byte plane of one value (00h or FFh runs).
inline std::vector<std::uint8_t> runTokens(std::uint8_t v, std::size_t n) {
    std::vector<std::uint8_t> t;
    while (n > 0) {
        const std::size_t k = std::min<std::size_t>(n, 255);
        t.push_back(v);
        t.push_back(std::uint8_t(k));
        n -= k;
    }
    return t;
}
