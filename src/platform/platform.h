// The Linux layer: the machine services the clock program expects of a PC
// (system clock, keyboard, 80x25 text console, speaker and delay, program
// end with an exit-handler chain, hardware queries, data files, video
// services and display memory).  Everything above this layer talks to the
// machine only through these functions.
//
// The presentation is pluggable: a headless backend (key script, virtual
// clock, snapshots), a window backend and a terminal backend.  They differ
// only in how keys arrive, how the screen is shown and how time passes;
// the console model, the display memory and the exit chain are shared.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- start-up

// How a program shows itself.  The clock has a screen: a window, or the
// headless backend (SOLVARIN_VIDEO), with the key script and the other
// SOLVARIN_* settings.  A program that only writes pictures has none: no
// window, no key script and no keyboard (a key asked for is a run-time
// failure, never a wait), no trace or sound log; it reads SOLVARIN_DIR and
// SOLVARIN_CLOCK as the clock does, and what stays on the text screen at
// the end goes to standard error, so standard output carries only what the
// program writes there itself.
enum class Presentation { screen, none };

// Reads the SOLVARIN_* environment, keeps the command line and starts the
// chosen backend.  Ends the program with a plain message when the backend
// cannot start (for example no display for a window).
void initialise(int argc, char** argv, Presentation presentation = Presentation::screen);

// Command-line parameters, numbered from 1 as on the PC.
int paramCount();
std::string paramStr(int index);

// ---------------------------------------------------------------- clock

struct ClockReading {
    int year = 1988, month = 1, day = 1, dayOfWeek = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// One sample of the local clock of the city list's zone: date and time of
// day belong to the same instant.  The operating system's clock is read as
// universal time and setClockZone's hours are taken from it, so the
// machine's own time zone and daylight saving play no part.  With
// SOLVARIN_CLOCK the clock is virtual: it reads that local time and moves
// only by the program's own waits.
ClockReading readClock();

// The zone of the clock: hours to add to its local time for universal time
// (the city list's zoneHours).  Until it is set the clock reads universal
// time.
void setClockZone(int zoneHours);

// From now on readClock gives this reading and nothing moves it (a picture
// of one moment, or a time-lapse whose frames must not drift with the
// seconds the drawing takes).
void holdClock(const ClockReading& reading);

// Wait a number of milliseconds (moves the virtual clock on).
void delayMs(int ms);

// Milliseconds of a steady time base that does not jump with the wall clock
// (midnight, daylight saving); virtual when the clock is virtual.
std::int64_t steadyMs();

// ---------------------------------------------------------------- keyboard

// Is a key waiting?  Never waits.  (An extended key delivers 0 first and its
// scan code on the next read.)
bool keyPressed();

// Read one key, waiting for it if need be.
std::uint8_t readKey();

// Read and throw away every key that is waiting.
void discardKeys();

// Wait until a key is waiting (true) or limitMs milliseconds of the steady
// time base have passed (false); a negative limit waits without one.  A key
// script is played as for readKey: a pass it waits for cannot come while
// the program waits here, so without a limit that ends a headless run
// (status 3), and with one the wait runs out.
bool waitForKey(std::int64_t limitMs);

// ---------------------------------------------------------------- text console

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

// ---------------------------------------------------------------- speaker

void toneStart(int hertz);
void toneStop();

// ---------------------------------------------------------------- program end

// The exit-handler chain.  On every end of the program the current handler
// is taken out and called, until none is left; a handler chains on by
// putting back the one that was installed before it.
using ExitHandler = void (*)();
ExitHandler exitHandler();
void setExitHandler(ExitHandler handler);

// End with a status: runs the exit chain, shows what stays on the text
// screen on standard output (and, for a status other than 0, on standard
// error as well), and exits.
[[noreturn]] void endProgram(int status);

// A run-time failure: the report goes to standard error (after the exit
// chain has run) and the program ends with the status.
[[noreturn]] void runtimeFailure(int status, const std::string& report);

// Status of run-time failures (unreadable files and data).
constexpr int runtimeFailureStatus = 2;

// Ends the program, through the exit chain with status 128 + signal, if
// SIGINT, SIGTERM or SIGHUP has arrived since the last look.  The program
// looks wherever it waits or polls the keyboard; a long computation
// without either can look itself.
void checkSignals();

// ---------------------------------------------------------------- hardware

// Coprocessor probe: the low byte of the status word after a probe;
// 0 means a coprocessor answered.
std::uint16_t probeCoprocessor();
// Byte of the video ROM at segment C000h, offset off.
std::uint8_t videoRomByte(std::uint16_t off);
// Byte and word of the BIOS data area at segment 40h.
std::uint8_t biosDataByte(std::uint16_t off);
std::uint16_t biosDataWord(std::uint16_t off);
// True when SOLVARIN_HARDWARE says the machine has no coprocessor at all:
// the numeric support refuses to start before the program's own code.
bool numericSupportMissing();

// ---------------------------------------------------------------- files

// Where the data files (solvarin.dat, the map images) are looked for, in
// order.  SOLVARIN_DIR alone when it is set; otherwise the current
// directory, the user's own $XDG_CONFIG_HOME/solvarin (default
// ~/.config/solvarin), then installedDataDirectories().  Relative XDG
// entries are ignored and a directory is listed once.
std::vector<std::string> dataDirectories();

// The installed data directories: share/solvarin beside the running
// program's bin directory (so an installation under any prefix finds its
// own data), then solvarin under each $XDG_DATA_DIRS entry (default
// /usr/local/share:/usr/share).
std::vector<std::string> installedDataDirectories();

// A data file looked up place by place, the first match winning.  In each
// place the exact name wins; without it a name that differs only in case
// matches, but two or more such names are refused (which one a directory
// lists first is chance).
struct DataFileLookup {
    bool found = false;
    // The file found (for the current directory the bare name), or when
    // none is found the name in the first place.
    std::string path;
    std::vector<std::string> looked;  // every place looked, in order
    std::string error;                // the refusal of case variants, if any
};
DataFileLookup findDataFile(const std::string& name);

// The path of findDataFile; case variants refused end the program as a
// run-time failure naming them.
std::string dataFilePath(const std::string& name);

struct FileResult {
    bool ok = false;
    bool opened = false;  // it exists, may be read and is a regular file
    std::vector<std::uint8_t> bytes;
    std::string error;  // why it could not be read, when !ok
    std::string path;   // the path tried
};

// Read a whole file (files are opened, read in full and closed at once).
// Only regular files are read: a named pipe, a device or a directory is
// refused as a file that cannot be opened, without waiting.  Refuses files
// larger than maxBytes with an error.
FileResult readWholeFile(const std::string& path, std::size_t maxBytes = 16u << 20);

// ---------------------------------------------------------------- video

// The two graphics pages in each plane: page 0 at offset 0, page 1 at
// pageStride, each pageBytes long (80 bytes a row, 350 rows).
constexpr std::uint16_t pageStride = 32768;
constexpr std::uint16_t pageBytes = 28000;

// The palette a mode set loads: 0-5, 20, 7, 56-63, border 0.
constexpr std::array<std::uint8_t, 17> defaultPalette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0};

// The adapter's display memory and its display side: four planes of 64 KiB,
// the video mode (3 text, 16 graphics), the shown page and the palette.
struct VideoHardware {
    std::array<std::array<std::uint8_t, 65536>, 4> planes{};
    int mode = 3;
    int shownPage = 0;
    // 16 entries and the border; at start the palette a mode set loads.
    std::array<std::uint8_t, 17> palette = defaultPalette;
};

// The offset in each plane of the page that is shown.
inline std::size_t shownPageOffset(const VideoHardware& hw) { return hw.shownPage == 1 ? pageStride : 0; }

VideoHardware& video();

// Set video mode 16 (640x350, 16 colours: clears display memory, shows
// page 0, loads the default palette) or 3 (80x25 colour text, the mode at
// start: clears the text screen, default palette).
void setVideoMode(int mode);
void selectDisplayPage(int page);
void setPaletteRegisters(const std::uint8_t table[17]);

// The adapter's built-in character sets: 256 glyphs of 14 bytes, and
// 256 glyphs of 8 bytes (codes 128-255 included); null when the platform
// offers none.
const std::uint8_t* builtinFont8x14();
const std::uint8_t* builtinFont8x8();

// Tell the backend that the screen changed (it may present it now).
void screenChanged();

// ---------------------------------------------------------------- harness

// The display cycle tells the platform when a pass begins (passes count
// from 1) and when it is inside a dialogue: in the cycle at most one
// script key is offered per pass, dialogues get theirs at once.
void beginPass(int pass);
void setDialogue(bool inDialogue);

// Per-pass trace (SOLVARIN_TRACE): true when a trace file was asked for.
bool traceEnabled();
void writeTraceLine(const std::string& jsonLine);

// Sound log (SOLVARIN_SOUND_LOG) is written by toneStart/toneStop.

// Pace the display cycle (SOLVARIN_PASS_RATE): called once per pass.
void pacePass();

// Test hook: replace the key script of a run and play keys from it from now
// on (used by unit tests that drive the console directly); the clock is left
// as it is.
void setKeyScriptForTest(const std::string& script);

}  // namespace platform
