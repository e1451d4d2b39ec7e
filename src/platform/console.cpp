// The 80x25 colour text console: a screen of character cells with colour
// attributes, a cursor, writing with and without a line end, and reading
// a line with echo.

#include <array>
#include <string>

#include "platform/seam.h"
#include "base/codepage437.h"
#include "platform/state.h"

namespace platform {

namespace {

TextScreen& screen() {
    static TextScreen s;
    return s;
}

void scrollUp() {
    TextScreen& s = screen();
    for (int r = 1; r < textRows; ++r)
        for (int c = 0; c < textColumns; ++c)
            s.cells[static_cast<std::size_t>((r - 1) * textColumns + c)] =
                s.cells[static_cast<std::size_t>(r * textColumns + c)];
    for (int c = 0; c < textColumns; ++c)
        s.cells[static_cast<std::size_t>((textRows - 1) * textColumns + c)] = TextCell{' ', s.attribute};
}

void newLine() {
    TextScreen& s = screen();
    s.cursorColumn = 0;
    if (++s.cursorRow >= textRows) {
        s.cursorRow = textRows - 1;
        scrollUp();
    }
}

}  // namespace

const TextScreen& textScreen() { return screen(); }

void setTextAttribute(std::uint8_t attr) { screen().attribute = attr; }
std::uint8_t textAttribute() { return screen().attribute; }

void clearScreen() {
    TextScreen& s = screen();
    for (auto& cell : s.cells) cell = TextCell{' ', s.attribute};
    s.cursorColumn = 0;
    s.cursorRow = 0;
    screenChanged();
}

// The text mode set: blank screen in the normal colour, cursor home.
void resetTextScreen() {
    TextScreen& s = screen();
    for (auto& cell : s.cells) cell = TextCell{' ', 7};
    s.cursorColumn = 0;
    s.cursorRow = 0;
}

void gotoXY(int column, int row) {
    TextScreen& s = screen();
    if (column < 1 || column > textColumns || row < 1 || row > textRows) return;
    s.cursorColumn = column - 1;
    s.cursorRow = row - 1;
}

void consolePutChar(std::uint8_t c) {
    TextScreen& s = screen();
    if (c == '\r') { s.cursorColumn = 0; return; }
    if (c == '\n') { newLine(); return; }
    s.cells[static_cast<std::size_t>(s.cursorRow * textColumns + s.cursorColumn)] = TextCell{c, s.attribute};
    if (++s.cursorColumn >= textColumns) newLine();
}

void writeText(std::string_view text) {
    for (char ch : text) consolePutChar(static_cast<std::uint8_t>(ch));
    screenChanged();
}

void writeLine(std::string_view text) {
    for (char ch : text) consolePutChar(static_cast<std::uint8_t>(ch));
    newLine();
    screenChanged();
}

std::string readLine(std::size_t maxLength) {
    TextScreen& s = screen();
    std::string line;
    s.readingLine = true;
    screenChanged();
    for (;;) {
        std::uint8_t k = readKey();
        if (k == 0) {  // extended key: its scan code follows and is ignored
            readKey();
            continue;
        }
        if (k == 13) break;
        if (k == 8) {
            if (!line.empty()) {
                line.pop_back();
                if (s.cursorColumn > 0) {
                    --s.cursorColumn;
                } else if (s.cursorRow > 0) {
                    --s.cursorRow;
                    s.cursorColumn = textColumns - 1;
                }
                s.cells[static_cast<std::size_t>(s.cursorRow * textColumns + s.cursorColumn)] =
                    TextCell{' ', s.attribute};
                screenChanged();
            }
            continue;
        }
        if (k < 32 || line.size() >= maxLength) continue;  // control keys, full line
        line.push_back(static_cast<char>(k));
        consolePutChar(k);
        screenChanged();
    }
    s.readingLine = false;
    newLine();
    screenChanged();
    return line;
}

// Code 0 shows as a blank, as the PC's screen shows it.
char32_t cp437ToUnicode(std::uint8_t c) { return c == 0 ? U' ' : base::codePage437[c]; }

namespace {

// Row r trimmed of trailing blanks, as UTF-8.
std::string rowText(int r) {
    const TextScreen& s = screen();
    auto blank = [&](int c) {
        std::uint8_t ch = s.cells[static_cast<std::size_t>(r * textColumns + c)].ch;
        return ch == ' ' || ch == 0;
    };
    int last = textColumns - 1;
    while (last >= 0 && blank(last)) --last;
    std::string out;
    for (int c = 0; c <= last; ++c)
        base::appendUtf8(out, cp437ToUnicode(s.cells[static_cast<std::size_t>(r * textColumns + c)].ch));
    return out;
}

}  // namespace

// All 25 rows, each trimmed of trailing blanks and ended with a line feed.
std::string screenText() {
    std::string out;
    for (int r = 0; r < textRows; ++r) out += rowText(r) + "\n";
    return out;
}

// Only the rows that hold something: what stays visible on the terminal.
std::string nonBlankScreenRows() {
    std::string out;
    for (int r = 0; r < textRows; ++r) {
        std::string row = rowText(r);
        if (!row.empty()) out += row + "\n";
    }
    return out;
}

}  // namespace platform
