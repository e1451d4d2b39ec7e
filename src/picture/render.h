// The screen as a picture: the shown graphics page, or the 80x25 text
// screen drawn with the adapter's 8x14 character set, both 640x350 and
// both through the current palette registers.  Shared by the window and
// the PNG snapshots, so a snapshot is exactly what the window shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace picture {

constexpr int screenPixelsWide = 640;
constexpr int screenPixelsHigh = 350;

// What changes with time on the text screen: the blink phase of the
// attribute's bit 7 (foreground shown only while on) and the line cursor.
struct RenderPhase {
    bool blinkOn = true;
    bool cursorOn = false;  // drawn only while a line is read
};

constexpr std::size_t screenPixelCount = std::size_t{screenPixelsWide} * screenPixelsHigh;

// Channel values of a 6-bit colour code: bits 0-2 blue, green, red at two
// thirds, bits 3-5 blue, green, red at one third; each channel is one of
// 0, 85, 170 and 255.
std::array<std::uint8_t, 3> colourCodeRgb(std::uint8_t code);

// The same colour as one 32-bit pixel 0x00RRGGBB (the window's texture
// format, XRGB8888): red in bits 16-23, green 8-15, blue 0-7.
std::uint32_t colourCodePixel(std::uint8_t code);

// Renders what the screen shows as 32-bit pixels (0x00RRGGBB), row by row,
// and sets the size (always 640x350).  In graphics mode (video mode 16)
// the shown page of display memory; otherwise the text screen.
void renderScreenPixels(std::vector<std::uint32_t>& pixels, int& width, int& height, RenderPhase phase = {});

// The same picture as packed R, G, B bytes (for PNG files): the pixels of
// renderScreenPixels, repacked, so both show exactly the same colours.
void renderScreen(std::vector<std::uint8_t>& rgb, int& width, int& height, RenderPhase phase = {});
void pixelsToRgb(const std::uint32_t* pixels, std::size_t count, std::uint8_t* rgb);

// The two halves, for callers that hold their own state (tests); each
// writes screenPixelCount pixels.
void renderGraphicsPixels(const platform::VideoHardware& hw, std::uint32_t* pixels);
// Only scan lines firstLine to endLine (excluded), each into its place in
// pixels (a whole page's pixels): for a caller that keeps the rest.
void renderGraphicsLines(const platform::VideoHardware& hw, int firstLine, int endLine, std::uint32_t* pixels);
void renderTextPixels(const platform::TextScreen& screen, const std::array<std::uint8_t, 17>& palette,
                      const std::uint8_t* font8x14, RenderPhase phase, std::uint32_t* pixels);

// The shown page of each plane, then the palette: all that a graphics
// picture depends on, for telling whether it has changed since it was
// drawn.
void copyShownPage(const platform::VideoHardware& hw, std::vector<std::uint8_t>& out);

// The shown page as one byte per pixel, its colour index 0-15 (the sum of
// its plane bits), row by row: screenPixelCount bytes.
void shownPageIndices(const platform::VideoHardware& hw, std::uint8_t* indices);

// The ways renderGraphicsPixels can decode a page: it takes the widest the
// processor has.  renderGraphicsPixelsVia renders by the one named and
// returns false (writing nothing) where the processor lacks it, so tests
// can compare them.
enum class PixelPath { portable, ssse3, avx2 };
bool renderGraphicsPixelsVia(PixelPath path, const platform::VideoHardware& hw, std::uint32_t* pixels);

}  // namespace picture
