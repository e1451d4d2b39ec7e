// The terminal backend: the clock in the terminal it was started from.
//
// Graphics (the shown page) go through libchafa, which turns the 640x350
// picture into what the terminal shows best: kitty or sixel images where
// the terminal takes them, otherwise block and sextant symbols in 24-bit,
// 256 or 16 colours.  The text screen is written as text: the 80x25 cells
// in their colours, blinking cells with the terminal's blink, centred,
// the cursor where the console's cursor is.  Keys come through libtermkey
// (terminal_keys.cpp).  The screen's control strings (alternate screen,
// cursor, positions, attributes) come from the terminal's terminfo entry
// and go out through tputs, which honours their padding (an old terminal's
// entry asks for pauses, "$<5>", that are never to be printed).
//
// Only what changed is sent: a picture is drawn again only when the shown
// page or the palette changed, and of a picture in symbols or of the text
// screen only the rows that differ from what the terminal holds.  The
// terminal is given back (alternate screen left, modes restored) on every
// end of the program: the normal and abnormal ends, the signals the
// platform acts on, exit() from anywhere, an exception that escapes and a
// fault (SIGSEGV, SIGABRT, ...) that ends it at once.  A stop (SIGTSTP, or
// the terminal's suspend key, which in raw mode arrives as a key) gives it
// back the same way, and the program takes it again when continued.

#include "terminal/terminal.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <termkey.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/overlays.h"
#include "platform/seam.h"
#include "base/codepage437.h"
#include "picture/render.h"
#include "terminal/cells.h"
#include "terminal/terminal_keys.h"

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

// ---------------------------------------------------------------- pure parts

PictureArea fitPicture(int columns, int rows, int cellWidth, int cellHeight, bool keepLastRow) {
    PictureArea a;
    const int usableRows = std::max(1, keepLastRow && rows > 1 ? rows - 1 : rows);
    const int usableColumns = std::max(1, columns);
    // Cell height over width; a terminal that gives no pixel size has cells
    // about twice as tall as wide.
    const double aspect = cellWidth > 0 && cellHeight > 0 ? static_cast<double>(cellHeight) / cellWidth : 2.0;
    // columns / (rows * aspect) = 4 / 3
    const double wideFromRows = usableRows * aspect * 4.0 / 3.0;
    if (wideFromRows <= usableColumns) {
        a.rows = usableRows;
        a.columns = std::clamp(static_cast<int>(wideFromRows + 0.5), 1, usableColumns);
    } else {
        a.columns = usableColumns;
        a.rows = std::clamp(static_cast<int>(usableColumns * 3.0 / (4.0 * aspect) + 0.5), 1, usableRows);
    }
    a.left = (usableColumns - a.columns) / 2;
    a.top = (usableRows - a.rows) / 2;
    return a;
}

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

// ---------------------------------------------------------------- the backend

namespace {

constexpr int frameMs = 40;  // at most 25 pictures a second

// SIGWINCH: a byte down a pipe wakes the wait for keys.
int resizePipe[2] = {-1, -1};
volatile std::sig_atomic_t resized = 0;

extern "C" void noteResize(int) {
    resized = 1;
    if (resizePipe[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(resizePipe[1], &byte, 1);
        errno = saved;
    }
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

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct TerminalBackend;
TerminalBackend* activeTerminal = nullptr;
std::terminate_handler terminateBefore = nullptr;
void restoreActiveTerminal();

// What a fault's handler writes and sets to give the terminal back: made
// ready while the terminal is held, so that the handler only calls write
// and tcsetattr.
struct FaultRestore {
    char bytes[256];
    std::size_t size = 0;
    termios modes{};
    bool haveModes = false;
    volatile std::sig_atomic_t held = 0;  // the terminal is ours now
};
FaultRestore faultRestore;

// The faults a program raises in itself end it at once, by their default
// action (a core where one is wanted); the terminal is given back first.
// The action found (the default, or a sanitizer's report) is put back and
// the fault taken again: an instruction that faulted faults again on the
// return, a signal sent (by kill or abort) is raised once more.
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGSYS, SIGABRT};
struct sigaction actionBefore[NSIG];

extern "C" void restoreOnFault(int sig, siginfo_t* info, void*) {
    if (faultRestore.held) {
        faultRestore.held = 0;
        [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, faultRestore.bytes, faultRestore.size);
        if (faultRestore.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &faultRestore.modes);
    }
    sigaction(sig, &actionBefore[sig], nullptr);
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

void catchFaults() {
    for (int sig : faultSignals) {
        struct sigaction sa {};
        sa.sa_sigaction = restoreOnFault;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_SIGINFO;
        sigaction(sig, &sa, &actionBefore[sig]);
    }
}

// A text as written on its terminal row: where, and the bytes that write
// it (the cursor's move, the colours, the letters).
struct WrittenText {
    platform::TextOverlay source;
    int row = -1, column = 0, n = 0;  // row -1: not shown
    std::string bytes;
};

struct TerminalBackend final : platform::Backend {
    termios savedModes{};
    TermKey* reader = nullptr;
    KeyByteGuard guard;             // between the terminal and libtermkey
    bool escapePending = false;     // the start of a sequence waits for its end
    std::int64_t escapeSinceMs = 0;
    bool restored = false;
    bool modesSaved = false;        // the terminal's modes as found
    bool screenTaken = false;       // the alternate screen is entered
    bool suspended = false;         // given back for a stop
    // The terminal's suspend and quit characters: in raw mode they arrive
    // as keys, and are acted on as the terminal would.
    int suspendChar = -1, quitChar = -1;

    // Control strings from terminfo, padded; moveTo is the cursor
    // position's pattern, padded once its parameters are in.
    std::string enterAlternate, leaveAlternate, hideCursor, showCursor, plain, blink, clearAll, keypadOff, moveTo;

    ChafaTermInfo* termInfo = nullptr;
    ChafaSymbolMap* symbols = nullptr;
    ChafaCanvas* canvas = nullptr;
    ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
    ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    TerminalColours colours = TerminalColours::indexed16;

    int columns = 80, rows = 25, cellWidth = 0, cellHeight = 0;
    PictureArea area;

    enum class Shown { nothing, graphics, text } shown = Shown::nothing;
    std::vector<std::string> sentRows;     // per terminal row, what it holds
    std::vector<std::string> sentText;     // per row, the text written over its picture
    std::vector<std::vector<std::pair<int, int>>> sentSpans;  // its cells: first column, count
    CellPicture cells;                     // the shown page as drawn, by cells
    std::vector<WrittenText> written;  // its texts as written, in its order
    std::array<std::uint8_t, 17> writtenPalette{};
    std::vector<ChafaCanvas*> runCanvases;  // by width in cells, made when first needed
    std::vector<std::uint8_t> rgb;         // the picture as one image (kitty, sixels)
    bool cutNoted = false;
    bool cursorVisible = false;  // hidden from the start
    int cursorRow = 0, cursorColumn = 0;
    bool dirty = true;
    std::int64_t lastRenderMs = -frameMs;

    ~TerminalBackend() override {
        restore();
        if (canvas) chafa_canvas_unref(canvas);
        releaseRunCanvases();
        if (symbols) chafa_symbol_map_unref(symbols);
        if (termInfo) chafa_term_info_unref(termInfo);
    }

    // ------------------------------------------------------------ set-up

    bool start(std::string& whyNot) {
        int error = 0;
        if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) {  // 0 is OK
            const char* term = std::getenv("TERM");
            whyNot = term && *term ? std::string("the terminal type \"") + term + "\" is not known to terminfo"
                                   : std::string("TERM is not set");
            return false;
        }
        if (const char* cup = tigetstr("cup"); cup != nullptr && cup != reinterpret_cast<char*>(-1)) moveTo = cup;
        if (moveTo.empty()) {
            whyNot = "the terminal cannot place the cursor";
            return false;
        }
        enterAlternate = capability("smcup");
        leaveAlternate = capability("rmcup");
        hideCursor = capability("civis");
        showCursor = capability("cnorm");
        plain = capability("sgr0");
        blink = capability("blink");
        clearAll = capability("clear");
        keypadOff = capability("rmkx");

        modesSaved = tcgetattr(STDIN_FILENO, &savedModes) == 0;
        noteControlCharacters();
        reader = newTerminalKeyReader(STDIN_FILENO);
        if (!reader) {
            whyNot = "the terminal's keyboard cannot be read";
            return false;
        }
        chooseOutput();

        if (pipe2(resizePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
            struct sigaction sa {};
            sa.sa_handler = noteResize;
            sigemptyset(&sa.sa_mask);
            sigaction(SIGWINCH, &sa, nullptr);
        }
        activeTerminal = this;
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            std::atexit(restoreActiveTerminal);
            terminateBefore = std::set_terminate([] {
                restoreActiveTerminal();
                if (terminateBefore) terminateBefore();
                std::abort();
            });
        }
        catchFaults();
        screenTaken = true;
        writeAll(STDOUT_FILENO, enterAlternate + hideCursor + clearAll);
        prepareFaultRestore();
        readSize();
        return true;
    }

    void noteControlCharacters() {
        auto character = [&](int index) {
            const cc_t c = savedModes.c_cc[index];
            return modesSaved && c != _POSIX_VDISABLE ? static_cast<int>(c) : -1;
        };
        suspendChar = (savedModes.c_lflag & ISIG) ? character(VSUSP) : -1;
        quitChar = (savedModes.c_lflag & ISIG) ? character(VQUIT) : -1;
    }

    // What gives the screen back: attributes off, the cursor shown, the
    // alternate screen left (without one the picture is cleared away).
    std::string givingBack() const {
        return plain + showCursor + (leaveAlternate.empty() ? clearAll : leaveAlternate);
    }

    void prepareFaultRestore() {
        faultRestore.held = 0;
        const std::string bytes = givingBack() + keypadOff;
        faultRestore.size = std::min(bytes.size(), sizeof faultRestore.bytes);
        std::memcpy(faultRestore.bytes, bytes.data(), faultRestore.size);
        faultRestore.modes = savedModes;
        faultRestore.haveModes = modesSaved;
        faultRestore.held = 1;
    }

    // What the terminal takes, by libchafa's knowledge of terminals (TERM
    // and the variables terminals set).
    void chooseOutput() {
        termInfo = chafa_term_db_detect(chafa_term_db_get_default(), environ);
        auto has = [&](ChafaTermSeq seq) { return chafa_term_info_have_seq(termInfo, seq) != FALSE; };
        if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
            colours = TerminalColours::direct;
            canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
        } else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
            colours = TerminalColours::indexed256;
            canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;  // the 16 below are the user's own colours
        } else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
            colours = TerminalColours::indexed16;
            canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
        } else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_8)) {
            colours = TerminalColours::indexed8;
            canvasMode = CHAFA_CANVAS_MODE_INDEXED_8;
        } else {
            colours = TerminalColours::none;
            canvasMode = CHAFA_CANVAS_MODE_FGBG;
        }
        if (has(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) pixelMode = CHAFA_PIXEL_MODE_KITTY;
        else if (has(CHAFA_TERM_SEQ_BEGIN_SIXELS)) pixelMode = CHAFA_PIXEL_MODE_SIXELS;
        else pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
        // The canvases are small (a row of cells): more threads cost more
        // than they save.
        chafa_set_n_threads(1);
        symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SEXTANT |
                                                                           CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID));
    }

    ChafaCanvas* newCanvas(int wide, int high) const {
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, wide, high);
        if (cellWidth > 0 && cellHeight > 0) chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
        chafa_canvas_config_set_canvas_mode(config, canvasMode);
        chafa_canvas_config_set_pixel_mode(config, pixelMode);
        chafa_canvas_config_set_symbol_map(config, symbols);
        ChafaCanvas* made = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);
        return made;
    }

    void releaseRunCanvases() {
        for (ChafaCanvas* c : runCanvases)
            if (c) chafa_canvas_unref(c);
        runCanvases.clear();
    }

    // A row's cells first to end (end excluded) as symbols, from its band
    // of cell pixels.
    void appendCells(const std::vector<std::uint8_t>& band, int first, int end, std::string& out) {
        const int n = end - first;
        if (runCanvases.size() <= static_cast<std::size_t>(n)) runCanvases.resize(static_cast<std::size_t>(n) + 1, nullptr);
        ChafaCanvas*& c = runCanvases[static_cast<std::size_t>(n)];
        if (!c) c = newCanvas(n, 1);
        const int stride = area.columns * cellPixels * 3;
        chafa_canvas_draw_all_pixels(c, CHAFA_PIXEL_RGB8, band.data() + static_cast<std::size_t>(first) * cellPixels * 3,
                                     n * cellPixels, cellPixels, stride);
        GString* printed = chafa_canvas_print(c, termInfo);
        std::string_view line(printed->str, printed->len);
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        out.append(line);
        g_string_free(printed, TRUE);
    }

    void readSize() {
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns = ws.ws_col;
            rows = ws.ws_row;
            cellWidth = ws.ws_xpixel > 0 ? ws.ws_xpixel / ws.ws_col : 0;
            cellHeight = ws.ws_ypixel > 0 ? ws.ws_ypixel / ws.ws_row : 0;
        }
        area = fitPicture(columns, rows, cellWidth, cellHeight, pixelMode != CHAFA_PIXEL_MODE_SYMBOLS);
        if (canvas) chafa_canvas_unref(canvas);
        releaseRunCanvases();
        canvas = newCanvas(area.columns, pixelMode == CHAFA_PIXEL_MODE_SYMBOLS ? 1 : area.rows);
        // Everything is drawn afresh on the cleared screen.
        shown = Shown::nothing;
        dirty = true;
    }

    // ------------------------------------------------------------ giving back

    void restore() {
        if (restored) return;
        restored = true;
        if (activeTerminal == this) activeTerminal = nullptr;
        faultRestore.held = 0;
        if (screenTaken && !suspended) writeAll(STDOUT_FILENO, givingBack());
        if (reader) termkey_destroy(reader);  // keypad mode off, the modes it changed back
        reader = nullptr;
        if (modesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
        signal(SIGWINCH, SIG_DFL);
        for (int& fd : resizePipe) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }

    void leaveScreen() override { restore(); }

    bool holdsTerminal() const override { return true; }
    bool showsTextOverlays() const override { return true; }

    // Before a stop: the terminal as the end leaves it.
    void suspendScreen() override {
        if (restored || suspended) return;
        faultRestore.held = 0;
        writeAll(STDOUT_FILENO, givingBack());
        termkey_stop(reader);  // keypad mode off, the modes it changed back
        if (modesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
        suspended = true;
    }

    // Continued: raw mode, keypad, alternate screen and hidden cursor
    // again, everything drawn afresh (the terminal's size too may have
    // changed).  After a stop the program did not make itself (SIGSTOP),
    // the reader's modes are set again.  The modes found now are the ones
    // to give back: the shell's, as after a stop it hands the terminal on.
    void resumeScreen() override {
        if (restored) return;
        if (!suspended) termkey_stop(reader);
        else if (tcgetattr(STDIN_FILENO, &savedModes) == 0) {
            modesSaved = true;
            noteControlCharacters();
        }
        termkey_start(reader);
        suspended = false;
        writeAll(STDOUT_FILENO, enterAlternate + hideCursor + clearAll);
        cursorVisible = false;
        prepareFaultRestore();
        readSize();
        render();
    }

    // ------------------------------------------------------------ output

    std::string at(int row, int column) const { return padded(tiparm(moveTo.c_str(), row, column)); }

    void appendColours(std::string& out, std::uint8_t fgCode, std::uint8_t bgCode) const {
        appendRgbColours(out, picture::colourCodeRgb(fgCode), picture::colourCodeRgb(bgCode));
    }

    void appendRgbColours(std::string& out, const std::array<std::uint8_t, 3>& fg, const std::array<std::uint8_t, 3>& bg) const {
        gchar buf[CHAFA_TERM_SEQ_LENGTH_MAX + 1];
        gchar* end = buf;
        switch (colours) {
            case TerminalColours::direct:
                end = chafa_term_info_emit_set_color_fgbg_direct(termInfo, buf, fg[0], fg[1], fg[2], bg[0], bg[1], bg[2]);
                break;
            case TerminalColours::indexed256:
                end = chafa_term_info_emit_set_color_fgbg_256(termInfo, buf, nearest256Pen(fg), nearest256Pen(bg));
                break;
            case TerminalColours::indexed16:
                end = chafa_term_info_emit_set_color_fgbg_16(termInfo, buf, nearestStandardColour(fg, 16),
                                                             nearestStandardColour(bg, 16));
                break;
            case TerminalColours::indexed8:
                end = chafa_term_info_emit_set_color_fgbg_8(termInfo, buf, nearestStandardColour(fg, 8),
                                                            nearestStandardColour(bg, 8));
                break;
            case TerminalColours::none:
                break;
        }
        out.append(buf, static_cast<std::size_t>(end - buf));
    }

    // Clears the screen for something else to be shown.
    void startShowing(Shown what, std::string& out) {
        if (shown == what) return;
        out += plain + clearAll;
        sentRows.assign(static_cast<std::size_t>(rows), std::string());
        sentText.assign(static_cast<std::size_t>(rows), std::string());
        sentSpans.assign(static_cast<std::size_t>(rows), {});
        const bool inSymbols = pixelMode == CHAFA_PIXEL_MODE_SYMBOLS;
        resetCells(cells, inSymbols ? area.columns : 0, inSymbols ? area.rows : 0, textOverPicture());
        written.clear();
        shown = what;
    }

    void renderGraphics(std::string& out) {
        const platform::VideoHardware& v = platform::video();
        startShowing(Shown::graphics, out);
        if (!updateCells(cells, v, platform::textOverlays(v.shownPage))) return;
        if (pixelMode != CHAFA_PIXEL_MODE_SYMBOLS) {
            constexpr int w = picture::screenPixelsWide, h = picture::screenPixelsHigh;
            rgb.resize(picture::screenPixelCount * 3);
            picture::pixelsToRgb(cells.pixels.data(), cells.pixels.size(), rgb.data());
            chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), w, h, w * 3);
            GString* printed = chafa_canvas_print(canvas, termInfo);
            out += at(area.top, area.left);
            out.append(printed->str, printed->len);
            g_string_free(printed, TRUE);
            return;
        }
        // In symbols each row of cells is made from its own band of picture
        // rows, always the same band for the same row, scaled to the 8 x 8
        // pixels of each cell that libchafa works in: a cell's symbol then
        // depends on its own pixels alone.  Only the cells whose pixels
        // changed are made again (a moving terminator changes a pixel or
        // two of a row), and a cell made again is the cell made the first
        // time.  A cell under text is not drawn at all: the text covers it.
        std::vector<bool> resent(static_cast<std::size_t>(area.rows), false);
        std::vector<std::string> text(static_cast<std::size_t>(area.rows));
        std::vector<std::vector<std::pair<int, int>>> spans(static_cast<std::size_t>(area.rows));
        // Each text is written anew only where it, the palette or the
        // picture beneath it changed.
        if (writtenPalette != v.palette) written.clear();
        writtenPalette = v.palette;
        written.resize(cells.texts.size());
        for (std::size_t k = 0; k < cells.texts.size(); ++k) {
            WrittenText& w = written[k];
            const platform::TextOverlay& o = cells.texts[k];
            if (o.afterName) {
                // Placed by its name, which may have been written anew.
                const WrittenText* name = nullptr;
                for (std::size_t j = 0; j < k && !name; ++j)
                    if (const WrittenText& e = written[j]; e.row >= 0 && e.source.label && !e.source.afterName &&
                                                           e.source.markX == o.markX && e.source.markY == o.markY)
                        name = &e;
                writeText(o, v.palette, w, name);
            } else if (!(w.source == o) || pictureChangedUnder(w)) {
                writeText(o, v.palette, w, nullptr);
            }
            if (w.row < 0) continue;
            text[static_cast<std::size_t>(w.row - area.top)] += w.bytes;
            spans[static_cast<std::size_t>(w.row - area.top)].emplace_back(w.column, w.n);
        }
        std::vector<bool> changed;
        for (int r = 0; r < area.rows; ++r) {
            const auto i = static_cast<std::size_t>(r), row = static_cast<std::size_t>(area.top + r);
            changed = cells.changed[i];
            auto covered = [&](int c) {
                for (const auto& [column, n] : spans[i])
                    if (c >= column - area.left && c < column - area.left + n) return true;
                return false;
            };
            // Where text has gone, the picture beneath is written again.
            if (text[i] != sentText[row])
                for (const auto& [column, n] : sentSpans[row])
                    for (int c = std::max(column - area.left, 0); c < std::min(column - area.left + n, area.columns); ++c)
                        if (!covered(c)) changed[static_cast<std::size_t>(c)] = true;
            bool any = false;
            for (int c = 0; c < area.columns; ++c) {
                if (changed[static_cast<std::size_t>(c)] && covered(c)) changed[static_cast<std::size_t>(c)] = false;
                any = any || changed[static_cast<std::size_t>(c)];
            }
            if (!any) continue;
            for (int c = 0; c < area.columns;) {
                if (!changed[static_cast<std::size_t>(c)]) {
                    ++c;
                    continue;
                }
                // A run of changed cells, taking in short gaps.
                int end = c + 1, gap = 0;
                for (int k = end; k < area.columns && gap < 4; ++k) {
                    if (changed[static_cast<std::size_t>(k)]) {
                        end = k + 1;
                        gap = 0;
                    } else {
                        ++gap;
                    }
                }
                out += at(area.top + r, area.left + c);
                out += plain;
                appendCells(cells.bands[i], c, end, out);
                c = end;
            }
            resent[i] = true;
        }
        // The text over the picture, row by row: written again where it
        // changed or where the picture beneath was written.
        for (int r = 0; r < area.rows; ++r) {
            const auto i = static_cast<std::size_t>(r), row = static_cast<std::size_t>(area.top + r);
            if (!resent[i] && text[i] == sentText[row]) continue;
            out += text[i];
            if (!text[i].empty()) out += plain;
            sentText[row].swap(text[i]);
            sentSpans[row].swap(spans[i]);
        }
    }

    // ------------------------------------------------------------ text over the picture

    // The legend's lines and the cities' names are written as text of the
    // terminal's own where its cells are many enough for them: an 8-pixel
    // letter in a cell of 4 or 5 pixels cannot be read.  The picture beneath
    // is the same, less the letters: they are taken out of it before it is
    // turned into symbols, so the legend's seconds no longer change the
    // picture's cells and its rows are not made again each second.
    bool textOverPicture() const {
        return pixelMode == CHAFA_PIXEL_MODE_SYMBOLS && columns >= 100 && area.columns >= 80;
    }

    static std::uint32_t packed(const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    static std::array<std::uint8_t, 3> unpacked(std::uint32_t c) {
        return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
    }
    static std::uint32_t packed(const std::array<std::uint8_t, 3>& c) { return packed(c.data()); }

    static std::array<std::uint8_t, 3> paletteRgb(const std::array<std::uint8_t, 17>& palette, int index) {
        return picture::colourCodeRgb(palette[static_cast<std::size_t>(index & 15)]);
    }

    int cellColumnOf(int x) const {
        return area.left + std::clamp(x, 0, picture::screenPixelsWide - 1) * area.columns / picture::screenPixelsWide;
    }
    int cellRowOf(int y) const {
        return area.top + std::clamp(y, 0, picture::screenPixelsHigh - 1) * area.rows / picture::screenPixelsHigh;
    }

    // The pixels of a terminal cell of the picture.
    void pixelsOfCell(int row, int column, std::vector<std::size_t>& pixels) const {
        pixels.clear();
        constexpr int wide = picture::screenPixelsWide, high = picture::screenPixelsHigh;
        const int c = column - area.left, r = row - area.top;
        const int x0 = c * wide / area.columns, x1 = std::max(x0 + 1, (c + 1) * wide / area.columns);
        const int y0 = r * high / area.rows, y1 = std::max(y0 + 1, (r + 1) * high / area.rows);
        for (int y = y0; y < std::min(y1, high); ++y)
            for (int x = x0; x < std::min(x1, wide); ++x)
                pixels.push_back(static_cast<std::size_t>(y) * wide + static_cast<std::size_t>(x));
    }

    // Writes a text's cells for its terminal row.  A legend line stands on
    // the row its letters' middle falls in, centred where it was drawn
    // (moved as far as it must to fit); a name in the cell right of its
    // mark, or left of it where the picture ends first or drew it there.
    // Over the map each cell keeps the colour the picture has there.
    // A city's time goes after its name as written (`name`, where there is
    // one), one cell apart, on the side of the mark the name is on.
    void writeText(const platform::TextOverlay& o, const std::array<std::uint8_t, 17>& palette, WrittenText& w,
                   const WrittenText* name) const {
        w.source = o;
        w.row = -1;
        w.bytes.clear();
        const int n = std::min(static_cast<int>(o.text.size()), area.columns);
        if (n <= 0) return;
        const int right = area.left + area.columns;  // one past the picture's last column
        int row, column;
        const int drawnWide = 8 * static_cast<int>(o.text.size());
        if (name) {
            row = name->row;
            column = name->column > cellColumnOf(o.markX) ? name->column + name->n + 1 : name->column - 1 - n;
        } else if (o.label && o.x == o.markX + 9 && o.y == o.markY - 4) {
            // Where the name is drawn at first: right of its mark.
            row = cellRowOf(o.markY);
            const int mark = cellColumnOf(o.markX);
            column = mark + 1 + n <= right ? mark + 1 : mark - n;
        } else if (o.label) {
            // Where LABELS moved it (left of its mark, above or below it,
            // where the right was taken): within the cells of the drawn
            // name, on its side of the mark, on the row its letters'
            // middle falls in.
            row = cellRowOf(o.y + o.cellHeight / 2);
            if (o.x + drawnWide <= o.markX) column = cellColumnOf(o.x + drawnWide) - n;
            else if (o.x > o.markX) column = cellColumnOf(o.x);
            else column = cellColumnOf(o.x + drawnWide / 2) - n / 2;
        } else {
            // Centred on the cells the drawn line takes, which are more.
            row = cellRowOf(o.y + o.cellHeight / 2);
            column = cellColumnOf(o.x + drawnWide / 2) - n / 2;
        }
        column = std::clamp(column, area.left, right - n);
        if (o.y + o.cellHeight <= 0 || o.y >= picture::screenPixelsHigh) return;
        w.row = row;
        w.column = column;
        w.n = n;
        const auto fg = paletteRgb(palette, o.colour);
        const bool opaque = o.background < 16;
        const auto bg = opaque ? paletteRgb(palette, o.background) : fg;
        std::string& line = w.bytes;
        line += at(row, column);
        std::vector<std::size_t> pixels;
        std::uint32_t last = 0xFFFFFFFF;
        for (int i = 0; i < n; ++i) {
            std::uint32_t cellBg = packed(bg);
            if (!opaque) {
                pixelsOfCell(row, column + i, pixels);
                cellBg = commonColour(cells.pixels, pixels, 0xFFFFFFFF, packed(fg));
            }
            if (cellBg != last) {
                appendRgbColours(line, fg, unpacked(cellBg));
                last = cellBg;
            }
            const auto ch = static_cast<std::uint8_t>(o.text[static_cast<std::size_t>(i)]);
            base::appendUtf8(line, platform::cp437ToUnicode(ch < 32 ? ' ' : ch));
        }
    }

    // Whether the picture changed beneath a text written over the map (whose
    // cells take their colours from it).
    bool pictureChangedUnder(const WrittenText& w) const {
        if (w.row < 0 || w.source.background < 16) return false;
        constexpr int wide = picture::screenPixelsWide, high = picture::screenPixelsHigh;
        const int r = w.row - area.top, c = w.column - area.left;
        const int x0 = c * wide / area.columns, x1 = (c + w.n) * wide / area.columns + 1;
        const int y0 = r * high / area.rows, y1 = std::max(y0 + 1, (r + 1) * high / area.rows);
        for (int y = y0; y < std::min(y1, high); ++y) {
            const LineRange& d = cells.dirty[static_cast<std::size_t>(y)];
            if (d.lo < d.hi && d.lo < x1 && x0 < d.hi) return true;
        }
        return false;
    }

    // One text row as the terminal shows it: its first `count` cells.
    std::string textRow(const platform::TextScreen& t, const std::array<std::uint8_t, 17>& palette, int row, int count) const {
        std::string s = plain;
        int lastFg = -1, lastBg = -1;
        bool lastBlink = false;
        for (int c = 0; c < count; ++c) {
            const platform::TextCell& cell = t.cells[static_cast<std::size_t>(row * platform::textColumns + c)];
            const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
            const bool blinking = (cell.attr & 0x80) != 0;
            if (blinking != lastBlink) {
                s += plain;
                if (blinking) s += blink;
                lastBlink = blinking;
                lastFg = lastBg = -1;
            }
            if (fg != lastFg || bg != lastBg) {
                appendColours(s, palette[static_cast<std::size_t>(fg)], palette[static_cast<std::size_t>(bg)]);
                lastFg = fg;
                lastBg = bg;
            }
            base::appendUtf8(s, platform::cp437ToUnicode(cell.ch));
        }
        s += plain;
        return s;
    }

    void renderText(std::string& out) {
        startShowing(Shown::text, out);
        const platform::TextScreen& t = platform::textScreen();
        const auto& palette = platform::video().palette;
        const int visibleColumns = std::min(platform::textColumns, columns);
        const int visibleRows = std::min(platform::textRows, rows);
        const int left = std::max(0, (columns - platform::textColumns) / 2);
        const int top = std::max(0, (rows - platform::textRows) / 2);
        for (int r = 0; r < visibleRows; ++r) {
            std::string line = textRow(t, palette, r, visibleColumns);
            std::string& sent = sentRows[static_cast<std::size_t>(top + r)];
            if (line != sent) {
                out += at(top + r, left) + line;
                sent.swap(line);
            }
        }
        const bool blank = std::all_of(t.cells.begin(), t.cells.end(),
                                       [](const platform::TextCell& c) { return c.ch == ' ' || c.ch == 0; });
        if ((visibleColumns < platform::textColumns || visibleRows < platform::textRows) && !cutNoted && !blank) {
            // Said once, on the bottom row, until that row changes.
            cutNoted = true;
            std::string note = "Terminal " + std::to_string(columns) + "x" + std::to_string(rows) +
                               " is smaller than the 80x25 screen: the screen is cut";
            if (static_cast<int>(note.size()) > columns) note.resize(static_cast<std::size_t>(columns));
            out += at(rows - 1, 0) + plain + note;
        }
        // The console's cursor, shown while a line is read.
        const bool inView = t.cursorColumn < visibleColumns && t.cursorRow < visibleRows;
        placeCursor(out, t.readingLine && inView, top + t.cursorRow, left + t.cursorColumn);
    }

    // The terminal's cursor: where the output left it unless it is shown.
    void placeCursor(std::string& out, bool visible, int row, int column) {
        if (visible) {
            if (!out.empty() || !cursorVisible || row != cursorRow || column != cursorColumn) out += at(row, column);
            if (!cursorVisible) out += showCursor;
        } else if (cursorVisible) {
            out += hideCursor;
        }
        cursorVisible = visible;
        cursorRow = row;
        cursorColumn = column;
    }

    void render() {
        lastRenderMs = nowMs();
        dirty = false;
        std::string out;
        if (platform::video().mode == 16) {
            renderGraphics(out);
            placeCursor(out, false, 0, 0);
        } else {
            renderText(out);
        }
        if (!out.empty()) writeAll(STDOUT_FILENO, out);
    }

    int msUntilFrame() const {
        const std::int64_t left = lastRenderMs + frameMs - nowMs();
        return left > 0 ? static_cast<int>(left) : 0;
    }

    void renderIfDue() {
        if (restored) return;
        if (resized) {
            resized = 0;
            char drain[64];
            while (resizePipe[0] >= 0 && read(resizePipe[0], drain, sizeof drain) > 0) {
            }
            readSize();
        }
        if (dirty && msUntilFrame() == 0) render();
    }

    // The screen is drawn at the next look at the keys, not here: a pass
    // changes the page, then the palette, one after the other, and the
    // next look (at the latest the wait after the pass) draws both at once.
    void present() override { dirty = true; }

    // ------------------------------------------------------------ keys

    // The bytes are read here, not by libtermkey, so that they pass the
    // guard against the sequences it cannot take.
    void readKeys(std::deque<std::uint8_t>& keys) {
        char bytes[256];
        const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            raise(SIGHUP);  // the terminal has gone: end as on its hang-up
            return;
        }
        std::string_view rest(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
        // The suspend and quit characters, as the terminal would take them
        // outside raw mode: the keys before them count, the character does
        // not, and the signal is acted on at the platform's next look.
        while (!rest.empty()) {
            const auto special = std::find_if(rest.begin(), rest.end(), [&](char c) {
                const int b = static_cast<unsigned char>(c);
                return b == suspendChar || b == quitChar;
            });
            const std::size_t before = static_cast<std::size_t>(special - rest.begin());
            std::string safe;
            guard.pass(rest.substr(0, before), safe);
            takeKeys(safe, keys, false);
            if (before == rest.size()) break;
            raise(static_cast<unsigned char>(rest[before]) == suspendChar ? SIGTSTP : SIGQUIT);
            rest.remove_prefix(before + 1);
        }
    }

    void takeKeys(std::string_view bytes, std::deque<std::uint8_t>& keys, bool force) {
        const bool waiting = feedTerminalKeys(reader, bytes, keys, force) || guard.holding();
        if (waiting && !escapePending) escapeSinceMs = nowMs();
        escapePending = waiting;
    }

    // The wait is over: what waits for the rest of a sequence counts as typed.
    void takeWaitingKeys(std::deque<std::uint8_t>& keys) {
        std::string held;
        guard.release(held);
        takeKeys(held, keys, true);
    }

    void pumpEvents(std::deque<std::uint8_t>& keys, int waitMs) override {
        if (restored) return;
        const std::size_t before = keys.size();
        std::int64_t until = nowMs() + std::max(waitMs, 0);
        for (;;) {
            renderIfDue();
            // A lone Escape is Escape once the reader's wait has passed.
            if (escapePending && nowMs() - escapeSinceMs >= termkey_get_waittime(reader)) takeWaitingKeys(keys);
            // A signal the program acts on ends the wait (the platform's
            // wake-up), as does a resize.
            pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {platform::signalWakeFd(), POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
            std::int64_t timeout = keys.size() == before ? until - nowMs() : 0;
            if (dirty) timeout = std::min<std::int64_t>(timeout, msUntilFrame());
            if (escapePending)
                timeout = std::min<std::int64_t>(timeout, escapeSinceMs + termkey_get_waittime(reader) - nowMs());
            timeout = std::max<std::int64_t>(timeout, 0);
            const int ready = poll(fds, resizePipe[0] >= 0 ? 3 : 2, static_cast<int>(timeout));
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readKeys(keys);
            if ((ready > 0 && (fds[1].revents & POLLIN)) || (ready < 0 && errno == EINTR)) {
                platform::clearSignalWake();
                // A signal: the caller looks at it.
                renderIfDue();
                return;
            }
            if (keys.size() != before || nowMs() >= until) break;
        }
        renderIfDue();
    }

    void toneStart(int) override {}
    void toneStop() override {}
};

void restoreActiveTerminal() {
    if (activeTerminal) activeTerminal->restore();
}

}  // namespace

std::unique_ptr<platform::Backend> makeTerminalBackend(std::string& whyNot) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        whyNot = "standard input and output are not a terminal";
        return nullptr;
    }
    auto b = std::make_unique<TerminalBackend>();
    if (!b->start(whyNot)) return nullptr;
    b->render();
    return b;
}

}  // namespace terminal
