// The 80x25 colour text console: a screen of character cells with colour
// attributes, a cursor, writing with and without a line end, and reading
// a line with echo.

#include <string>

#include "platform/backend.h"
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

char32_t cp437ToUnicode(std::uint8_t c) {
    static const char32_t low[32] = {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
        0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
        0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    static const char32_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
        0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
        0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    if (c < 32) return low[c];
    if (c == 127) return 0x2302;
    if (c >= 128) return high[c - 128];
    return c;
}

namespace {
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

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
        appendUtf8(out, cp437ToUnicode(s.cells[static_cast<std::size_t>(r * textColumns + c)].ch));
    return out;
}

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
