// The 80x25 colour text console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int textColumns = 80;
constexpr int textRows = 25;

struct TextCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
};

struct TextScreen {
    std::array<TextCell, textColumns * textRows> cells{};
    int cursorColumn = 0;  // 0-based
    int cursorRow = 0;     // 0-based
    std::uint8_t attribute = 7;
    bool readingLine = false;  // a line is being read: the cursor is shown
};

// The text screen as the console model holds it.
const TextScreen& textScreen();

void setTextAttribute(std::uint8_t attr);
std::uint8_t textAttribute();
void clearScreen();
// Column and row counted from 1, as on the PC.
void gotoXY(int column, int row);
void writeText(std::string_view text);
void writeLine(std::string_view text = {});
// Read a line with echo; Backspace removes the last character.  At most
// maxLength characters are kept; Enter ends the line (and the line end is
// written).  Extended keys are ignored.
std::string readLine(std::size_t maxLength = 255);

// Text of the screen, rows trimmed of trailing blanks, as UTF-8.
std::string screenText();
// Code page 437 character to its Unicode code point.
char32_t cp437ToUnicode(std::uint8_t c);

}  // namespace platform
