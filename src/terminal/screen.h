// Internal to the terminal presentation: the terminal's screen as the
// picture and the text screen are written to it: its size, the control
// strings of its terminfo entry ready to send, the colours it takes and
// the cursor.  The control strings go out through tputs, which honours
// their padding (an old terminal's entry asks for pauses, "$<5>", that are
// never to be printed); terminfo's header, whose capability macros clash
// with ordinary words, stays in screen.cpp.
#pragma once

#include <chafa.h>

#include <array>
#include <cstdint>
#include <string>

#include "terminal/terminal.h"

namespace terminal {

struct Screen {
    int columns = 80, rows = 25;
    int cellWidth = 0, cellHeight = 0;  // a cell's pixels; 0 where the terminal does not say
    // Control strings from terminfo, padded; moveTo is the cursor
    // position's pattern, padded once its parameters are in.
    std::string enterAlternate, leaveAlternate, hideCursor, showCursor, plain, blink, clearAll, keypadOff, moveTo;
    // What libchafa knows of the terminal, and the colours it takes.
    ChafaTermInfo* termInfo = nullptr;
    TerminalColours colours = TerminalColours::indexed16;
    bool cursorVisible = false;  // hidden from the start
    int cursorRow = 0, cursorColumn = 0;

    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen();
};

// The control strings of the terminal on fd, by its terminfo entry (TERM);
// false with the reason when it has none or cannot place the cursor.
bool readControlStrings(Screen& s, int fd, std::string& whyNot);

// The colours the terminal takes, by libchafa's knowledge of terminals
// (TERM and the variables terminals set).
void detectColours(Screen& s);

// The size the terminal on fd gives now (as it was where it gives none).
void readScreenSize(Screen& s, int fd);

// The bytes that move the cursor to a 0-based row and column.
std::string cursorAt(const Screen& s, int row, int column);

// The bytes that set the colours, as near as the terminal's colours come.
void appendColours(const Screen& s, std::string& out, const std::array<std::uint8_t, 3>& fg,
                   const std::array<std::uint8_t, 3>& bg);

// The cursor shown at row and column, or hidden: where the output left it
// unless it is shown.
void placeCursor(Screen& s, std::string& out, bool visible, int row, int column);

// What gives the screen back: attributes off, the cursor shown, the
// alternate screen left (without one the picture is cleared away).
std::string givingBack(const Screen& s);

// Writes all of bytes to fd, waiting while it is full; stops where the
// terminal has gone (its hang-up signal ends the program).
void writeAll(int fd, const std::string& bytes);

}  // namespace terminal
