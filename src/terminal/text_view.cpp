// The text screen in the terminal.

#include "terminal/text_view.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/codepage437.h"
#include "picture/render.h"
#include "platform/console.h"
#include "platform/video.h"

namespace terminal {

namespace {

// One text row as the terminal shows it: its first `count` cells.
std::string textRow(const Screen& s, const platform::TextScreen& t, const std::array<std::uint8_t, 17>& palette, int row,
                    int count) {
    // The row opens and closes with s.plain, so it can be sent alone, whatever colours the output
    // before it left set.
    std::string line = s.plain;
    // No colour is -1, so the first cell sets both colours.
    int lastFg = -1, lastBg = -1;
    bool lastBlink = false;
    for (int c = 0; c < count; ++c) {
        const platform::TextCell& cell = t.cells[static_cast<std::size_t>(row * platform::textColumns + c)];
        // Attribute 0x9E, for example, is colour 14 on colour 1, blinking: the top bit is blink,
        // which leaves the background only three bits.
        const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
        const bool blinking = (cell.attr & 0x80) != 0;
        if (blinking != lastBlink) {
            // Blink ends through s.plain, which drops the colours too; forgetting the last ones
            // makes the test below set them again.
            line += s.plain;
            if (blinking) line += s.blink;
            lastBlink = blinking;
            lastFg = lastBg = -1;
        }
        if (fg != lastFg || bg != lastBg) {
            appendColours(s, line, picture::colourCodeRgb(palette[static_cast<std::size_t>(fg)]),
                          picture::colourCodeRgb(palette[static_cast<std::size_t>(bg)]));
            lastFg = fg;
            lastBg = bg;
        }
        base::appendUtf8(line, platform::cp437ToUnicode(cell.ch));
    }
    line += s.plain;
    return line;
}

}  // namespace

// Also sizes sentRows to the terminal, so it must run before the first drawTextView and again when
// s.rows changes: the drawing indexes it unchecked.
void forgetTextView(TextView& t, const Screen& s) { t.sentRows.assign(static_cast<std::size_t>(s.rows), std::string()); }

void drawTextView(TextView& t, Screen& s, std::string& out) {
    const platform::TextScreen& screen = platform::textScreen();
    const auto& palette = platform::video().palette;
    const int visibleColumns = std::min(platform::textColumns, s.columns);
    const int visibleRows = std::min(platform::textRows, s.rows);
    // A terminal 100 columns wide leaves 10 at the left; a narrower one than the screen gives 0,
    // so the right side is cut.
    const int left = std::max(0, (s.columns - platform::textColumns) / 2);
    const int top = std::max(0, (s.rows - platform::textRows) / 2);
    for (int r = 0; r < visibleRows; ++r) {
        std::string line = textRow(s, screen, palette, r, visibleColumns);
        std::string& sent = t.sentRows[static_cast<std::size_t>(top + r)];
        // The finished text is compared, not the cells, so a palette change also resends the rows
        // it touches.
        if (line != sent) {
            out += cursorAt(s, top + r, left) + line;
            sent.swap(line);
        }
    }
    // A blank screen loses nothing by being cut, so the note waits for the first visible
    // character.
    const bool blank = std::all_of(screen.cells.begin(), screen.cells.end(),
                                   [](const platform::TextCell& c) { return c.ch == ' ' || c.ch == 0; });
    if ((visibleColumns < platform::textColumns || visibleRows < platform::textRows) && !t.cutNoted && !blank) {
        // Said once, on the bottom row, until that row changes.
        t.cutNoted = true;
        std::string note = "Terminal " + std::to_string(s.columns) + "x" + std::to_string(s.rows) +
                           " is smaller than the 80x25 screen: the screen is cut";
        // The note is plain ASCII, so its bytes count its columns.
        if (static_cast<int>(note.size()) > s.columns) note.resize(static_cast<std::size_t>(s.columns));
        // The note is not entered in sentRows, so a text row there is still compared with its own
        // last text.
        out += cursorAt(s, s.rows - 1, 0) + s.plain + note;
    }
    // The console's cursor, shown while a line is read.
    const bool inView = screen.cursorColumn < visibleColumns && screen.cursorRow < visibleRows;
    // Comes last, because writing rows and the note moves the terminal's cursor.
    placeCursor(s, out, screen.readingLine && inView, top + screen.cursorRow, left + screen.cursorColumn);
}

}  // namespace terminal
