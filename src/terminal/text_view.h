// Internal to the terminal presentation: the text screen in the terminal.
// The 80x25 cells are written as text in their colours, blinking cells
// with the terminal's blink, centred, the cursor where the console's is;
// only the rows that differ from what the terminal holds are sent.  In a
// terminal smaller than 80x25 the screen is cut, and a note on the bottom
// row says so once.
#pragma once

#include <string>
#include <vector>

#include "terminal/screen.h"

namespace terminal {

struct TextView {
    std::vector<std::string> sentRows;  // per terminal row, what it holds
    bool cutNoted = false;
};

// Forgets what the terminal holds: the next drawing is whole.
void forgetTextView(TextView& t, const Screen& s);

// Draws the rows of the text screen that changed, and its cursor.
void drawTextView(TextView& t, Screen& s, std::string& out);

}  // namespace terminal
