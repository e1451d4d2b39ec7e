// The keep/flip rules that the drawing fast paths store their bytes
// through, checked against the write rules themselves (detail::planeResult)
// case by case.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "ega/internal.h"

namespace {

using ega::detail::keepFlip;
using ega::detail::keepFlipCell;
using ega::detail::keepFlipRun;
using ega::detail::planeResult;
using ega::detail::setResetWrite;

constexpr std::array<std::uint8_t, 4> functions{ega::FN_REPLACE, ega::FN_AND, ega::FN_OR, ega::FN_XOR};

// The drawing set-up with the given function and Set/Reset colour.
ega::AdapterRegisters drawingSetUp(std::uint8_t function, std::uint8_t colour) {
    ega::AdapterRegisters r;
    r.writeMode = 0;
    r.enableSetReset = 15;
    r.mapMask = 15;
    r.functionSelect = function;
    r.setReset = colour;
    return r;
}

std::string describe(unsigned function, unsigned colour, unsigned plane, unsigned latch, unsigned mask,
                     unsigned got, unsigned expected) {
    std::ostringstream s;
    s << "function " << function << " colour " << colour << " plane " << plane << " latch " << latch << " mask "
      << mask << ": " << got << " instead of " << expected;
    return s.str();
}

// Every function x colour x plane x latch x Bit Mask.
TEST(KeepFlip, StoresWhatTheWriteRulesStoreInEveryCase) {
    long failures = 0;
    std::string first;
    for (std::uint8_t function : functions) {
        for (unsigned colour = 0; colour < 16; ++colour) {
            ega::AdapterRegisters r = drawingSetUp(function, static_cast<std::uint8_t>(colour));
            const ega::detail::SetResetWrite w = setResetWrite(r, static_cast<std::uint8_t>(colour));
            ASSERT_EQ(w.planes, 15);
            for (unsigned p = 0; p < 4; ++p) {
                for (unsigned latch = 0; latch < 256; ++latch) {
                    r.latches[p] = static_cast<std::uint8_t>(latch);
                    // The written byte must not matter: Set/Reset feeds every plane.
                    const auto written = static_cast<std::uint8_t>(~latch);
                    for (unsigned mask = 0; mask < 256; ++mask) {
                        r.bitMask = static_cast<std::uint8_t>(mask);
                        const std::uint8_t expected = planeResult(r, p, written);
                        const std::uint8_t got = keepFlip<std::uint8_t>(static_cast<std::uint8_t>(latch), w.keep[p],
                                                                        w.flip[p], static_cast<std::uint8_t>(mask));
                        if (got != expected && failures++ == 0)
                            first = describe(function, colour, p, latch, mask, got, expected);
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "first: " << first;
}

// A text cell byte: the glyph pass in the foreground colour, then the
// background pass over the byte as the first pass left it.  Each bit of the
// result depends only on the same bit of latch and masks, so three mask
// pairs that put every bit once in each role (glyph, background, neither),
// under every latch, cover every case of every bit.  The same rule on
// eight bytes side by side in a 64-bit word gives the same bytes.
TEST(KeepFlip, CellBytesStoreWhatTheGlyphAndBackgroundPassesStore) {
    constexpr std::array<std::array<std::uint8_t, 2>, 3> rolePatterns{{
        {0b1001'0010, 0b0100'1001},
        {0b0100'1001, 0b0010'0100},
        {0b0010'0100, 0b1001'0010},
    }};
    constexpr std::uint64_t ones = 0x0101010101010101u;
    long failures = 0;
    std::string first;
    for (std::uint8_t function : functions) {
        for (unsigned fg = 0; fg < 16; ++fg) {
            for (unsigned bg = 0; bg < 16; ++bg) {
                ega::AdapterRegisters r = drawingSetUp(function, static_cast<std::uint8_t>(fg));
                const ega::detail::SetResetWrite fore = setResetWrite(r, static_cast<std::uint8_t>(fg));
                const ega::detail::SetResetWrite back = setResetWrite(r, static_cast<std::uint8_t>(bg));
                for (unsigned p = 0; p < 4; ++p) {
                    for (const auto& [mf, mb] : rolePatterns) {
                        std::array<std::uint8_t, 256> bytes{};
                        for (unsigned latch = 0; latch < 256; ++latch) {
                            r.setReset = static_cast<std::uint8_t>(fg);
                            r.latches[p] = static_cast<std::uint8_t>(latch);
                            r.bitMask = mf;
                            r.latches[p] = planeResult(r, p, 0);
                            r.setReset = static_cast<std::uint8_t>(bg);
                            r.bitMask = mb;
                            const std::uint8_t expected = planeResult(r, p, 0);
                            bytes[latch] = keepFlipCell<std::uint8_t>(static_cast<std::uint8_t>(latch), fore.keep[p],
                                                                      fore.flip[p], mf, back.keep[p], back.flip[p], mb);
                            if (bytes[latch] != expected && failures++ == 0)
                                first = describe(function, fg * 16 + bg, p, latch, mf, bytes[latch], expected);
                        }
                        for (unsigned k = 0; k < 256; k += 8) {
                            std::uint64_t latches = 0, want = 0;
                            for (unsigned b = 0; b < 8; ++b) latches |= std::uint64_t{k + b} << (8 * b);
                            std::memcpy(&want, &bytes[k], 8);
                            const std::uint64_t got = keepFlipCell<std::uint64_t>(
                                latches, fore.keep[p] * ones, fore.flip[p] * ones, mf * ones, back.keep[p] * ones,
                                back.flip[p] * ones, mb * ones);
                            if (got != want && failures++ == 0)
                                first = "64-bit word from latch " + std::to_string(k) + " differs from its bytes";
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "first (colour = 16 x foreground + background): " << first;
}

// The run form takes shortcuts (fill, inversion, nothing) under a full mask;
// every byte value through each kind of rule must come out as keepFlip.
TEST(KeepFlip, RunsStoreWhatTheRuleStoresInEveryByte) {
    for (std::uint8_t keep : {0x00, 0xFF, 0x0F}) {
        for (std::uint8_t flip : {0x00, 0xFF, 0xA5}) {
            for (std::uint8_t mask : {0xFF, 0x00, 0x81}) {
                std::array<std::uint8_t, 256> run{};
                for (unsigned v = 0; v < 256; ++v) run[v] = static_cast<std::uint8_t>(v);
                keepFlipRun(run.data(), run.size(), keep, flip, mask);
                for (unsigned v = 0; v < 256; ++v) {
                    ASSERT_EQ(run[v], keepFlip<std::uint8_t>(static_cast<std::uint8_t>(v), keep, flip, mask))
                        << "keep " << int(keep) << " flip " << int(flip) << " mask " << int(mask) << " byte " << v;
                }
            }
        }
    }
}

}  // namespace
