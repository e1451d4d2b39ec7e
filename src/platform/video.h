// The video hardware: display memory, video mode, shown page, palette
// registers and the built-in character sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The two graphics pages in each plane: page 0 at offset 0, page 1 at
// pageStride, each pageBytes long (80 bytes a row, 350 rows).
constexpr std::uint16_t pageStride = 32768;
constexpr std::uint16_t pageBytes = 28000;

// The palette a mode set loads: 0-5, 20, 7, 56-63, border 0.
constexpr std::array<std::uint8_t, 17> defaultPalette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0};

// The letters of a palette register's 6-bit colour code, from bit 5 down
// to bit 0, and their bits: what the colour set editor shows and the
// settings file holds.
inline constexpr std::string_view colourLetters = "rgbRGB";
inline constexpr std::array<std::uint8_t, 6> colourLetterBits{0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The adapter's display memory and its display side: four planes of 64 KiB,
// the video mode (3 text, 16 graphics), the shown page and the palette.
struct VideoHardware {
    std::array<std::array<std::uint8_t, 65536>, 4> planes{};
    int mode = 3;
    int shownPage = 0;
    // 16 entries and the border; at start the palette a mode set loads.
    std::array<std::uint8_t, 17> palette = defaultPalette;
};

// The offset in each plane of the page that is shown.
inline std::size_t shownPageOffset(const VideoHardware& hw) { return hw.shownPage == 1 ? pageStride : 0; }

VideoHardware& video();

// Set video mode 16 (640x350, 16 colours: clears display memory, shows
// page 0, loads the default palette) or 3 (80x25 colour text, the mode at
// start: clears the text screen, default palette).
void setVideoMode(int mode);
void selectDisplayPage(int page);
void setPaletteRegisters(const std::uint8_t table[17]);

// The adapter's built-in character sets: 256 glyphs of 14 bytes, and
// 256 glyphs of 8 bytes (codes 128-255 included); null when the platform
// offers none.
const std::uint8_t* builtinFont8x14();
const std::uint8_t* builtinFont8x8();

// Tell the backend that the screen changed (it may present it now).
void screenChanged();

}  // namespace platform
