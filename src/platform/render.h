// The screen as a picture: the shown graphics page, or the 80x25 text
// screen drawn with the adapter's 8x14 character set, both 640x350 and
// both through the current palette registers.  Shared by the window and
// the PNG snapshots, so a snapshot is exactly what the window shows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

constexpr int screenPixelsWide = 640;
constexpr int screenPixelsHigh = 350;

// What changes with time on the text screen: the blink phase of the
// attribute's bit 7 (foreground shown only while on) and the line cursor.
struct RenderPhase {
    bool blinkOn = true;
    bool cursorOn = false;  // drawn only while a line is read
};

// Channel values of a 6-bit colour code: bits 0-2 blue, green, red at two
// thirds, bits 3-5 blue, green, red at one third; each channel is one of
// 0, 85, 170 and 255.
std::array<std::uint8_t, 3> colourCodeRgb(std::uint8_t code);

// Renders what the screen shows as RGB triples, row by row, and sets the
// size (always 640x350).  In graphics mode (video mode 16) the shown page
// of display memory; otherwise the text screen.
void renderScreen(std::vector<std::uint8_t>& rgb, int& width, int& height, RenderPhase phase = {});

// The two halves, for callers that hold their own state (tests).
void renderGraphicsPage(const VideoHardware& hw, std::uint8_t* rgb);
void renderTextScreen(const TextScreen& screen, const std::array<std::uint8_t, 17>& palette,
                      const std::uint8_t* font8x14, RenderPhase phase, std::uint8_t* rgb);

}  // namespace platform
