// The terminal's screen: terminfo's control strings, the colours, the
// cursor; and the nearest colours of the terminal's smaller sets.

#include "terminal/screen.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// terminfo last: its header defines the capability names as macros; the
// ones that are ordinary words are taken back.
#include <term.h>
#undef columns
#undef lines
#undef tab
#undef bell
#undef newline
#undef tone
#undef buttons
#undef hangup
#undef pulse

namespace terminal {

namespace {

// The 16 standard colours as the PC's text colours look, in the
// terminal's order (red is 1, blue 4).
constexpr std::uint8_t standardColours[16][3] = {
    {0, 0, 0},    {170, 0, 0},   {0, 170, 0},   {170, 85, 0},   {0, 0, 170},   {170, 0, 170},
    {0, 170, 170}, {170, 170, 170}, {85, 85, 85}, {255, 85, 85}, {85, 255, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};

int distance2(int r, int g, int b, const std::array<std::uint8_t, 3>& rgb) {
    const int dr = r - rgb[0], dg = g - rgb[1], db = b - rgb[2];
    return dr * dr + dg * dg + db * db;
}

// tputs writes a byte at a time through a function of this shape.
std::string* tputsOut = nullptr;
extern "C" int appendTputsByte(int c) {
    tputsOut->push_back(static_cast<char>(c));
    return c;
}

// A control string as it goes to the terminal: its padding done by tputs
// (pad characters at the terminal's speed, or nothing where it has flow
// control), never printed.
std::string padded(const char* control) {
    std::string out;
    if (control == nullptr || *control == '\0') return out;
    tputsOut = &out;
    tputs(control, 1, appendTputsByte);
    tputsOut = nullptr;
    return out;
}

// A capability string of the terminal, ready to send; empty where it has
// none.
std::string capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return padded(s);
}

}  // namespace

std::uint8_t nearestStandardColour(const std::array<std::uint8_t, 3>& rgb, int count) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < std::clamp(count, 1, 16); ++i) {
        const int d = distance2(standardColours[i][0], standardColours[i][1], standardColours[i][2], rgb);
        if (d < bestDistance) { best = i; bestDistance = d; }
    }
    return static_cast<std::uint8_t>(best);
}

std::uint8_t nearest256Pen(const std::array<std::uint8_t, 3>& rgb) {
    // The 6x6x6 cube: levels 0, 95, 135, 175, 215, 255.
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    auto value = [](int i) { return i == 0 ? 0 : 55 + 40 * i; };
    const int r = level(rgb[0]), g = level(rgb[1]), b = level(rgb[2]);
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = distance2(value(r), value(g), value(b), rgb);
    // The grey ramp: 232-255 are 8, 18, ..., 238.
    const int grey = (rgb[0] + rgb[1] + rgb[2]) / 3;
    const int step = std::clamp((grey - 3) / 10, 0, 23);
    if (const int d = distance2(8 + 10 * step, 8 + 10 * step, 8 + 10 * step, rgb); d < bestDistance) best = 232 + step;
    return static_cast<std::uint8_t>(best);
}

Screen::~Screen() {
    if (termInfo) chafa_term_info_unref(termInfo);
}

bool readControlStrings(Screen& s, int fd, std::string& whyNot) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != 0) {  // 0 is OK
        const char* term = std::getenv("TERM");
        whyNot = term && *term ? std::string("the terminal type \"") + term + "\" is not known to terminfo"
                               : std::string("TERM is not set");
        return false;
    }
    if (const char* cup = tigetstr("cup"); cup != nullptr && cup != reinterpret_cast<char*>(-1)) s.moveTo = cup;
    if (s.moveTo.empty()) {
        whyNot = "the terminal cannot place the cursor";
        return false;
    }
    s.enterAlternate = capability("smcup");
    s.leaveAlternate = capability("rmcup");
    s.hideCursor = capability("civis");
    s.showCursor = capability("cnorm");
    s.plain = capability("sgr0");
    s.blink = capability("blink");
    s.clearAll = capability("clear");
    s.keypadOff = capability("rmkx");
    return true;
}

void detectColours(Screen& s) {
    s.termInfo = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    auto has = [&](ChafaTermSeq seq) { return chafa_term_info_have_seq(s.termInfo, seq) != FALSE; };
    if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) s.colours = TerminalColours::direct;
    else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) s.colours = TerminalColours::indexed256;
    else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) s.colours = TerminalColours::indexed16;
    else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_8)) s.colours = TerminalColours::indexed8;
    else s.colours = TerminalColours::none;
}

void readScreenSize(Screen& s, int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        s.columns = ws.ws_col;
        s.rows = ws.ws_row;
        s.cellWidth = ws.ws_xpixel > 0 ? ws.ws_xpixel / ws.ws_col : 0;
        s.cellHeight = ws.ws_ypixel > 0 ? ws.ws_ypixel / ws.ws_row : 0;
    }
}

std::string cursorAt(const Screen& s, int row, int column) { return padded(tiparm(s.moveTo.c_str(), row, column)); }

void appendColours(const Screen& s, std::string& out, const std::array<std::uint8_t, 3>& fg,
                   const std::array<std::uint8_t, 3>& bg) {
    gchar buf[CHAFA_TERM_SEQ_LENGTH_MAX + 1];
    gchar* end = buf;
    switch (s.colours) {
        case TerminalColours::direct:
            end = chafa_term_info_emit_set_color_fgbg_direct(s.termInfo, buf, fg[0], fg[1], fg[2], bg[0], bg[1], bg[2]);
            break;
        case TerminalColours::indexed256:
            end = chafa_term_info_emit_set_color_fgbg_256(s.termInfo, buf, nearest256Pen(fg), nearest256Pen(bg));
            break;
        case TerminalColours::indexed16:
            end = chafa_term_info_emit_set_color_fgbg_16(s.termInfo, buf, nearestStandardColour(fg, 16),
                                                         nearestStandardColour(bg, 16));
            break;
        case TerminalColours::indexed8:
            end = chafa_term_info_emit_set_color_fgbg_8(s.termInfo, buf, nearestStandardColour(fg, 8),
                                                        nearestStandardColour(bg, 8));
            break;
        case TerminalColours::none:
            break;
    }
    out.append(buf, static_cast<std::size_t>(end - buf));
}

void placeCursor(Screen& s, std::string& out, bool visible, int row, int column) {
    if (visible) {
        if (!out.empty() || !s.cursorVisible || row != s.cursorRow || column != s.cursorColumn)
            out += cursorAt(s, row, column);
        if (!s.cursorVisible) out += s.showCursor;
    } else if (s.cursorVisible) {
        out += s.hideCursor;
    }
    s.cursorVisible = visible;
    s.cursorRow = row;
    s.cursorColumn = column;
}

std::string givingBack(const Screen& s) {
    return s.plain + s.showCursor + (s.leaveAlternate.empty() ? s.clearAll : s.leaveAlternate);
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) { done += static_cast<std::size_t>(n); continue; }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        return;  // the terminal has gone (its hang-up signal ends the program)
    }
}

}  // namespace terminal
