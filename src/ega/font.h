// The four font slots of text drawing.  Slots 0 and 2 take the adapter's
// built-in 8x14 and 8x8 character sets; a slot without glyphs is read from
// its font file in the font directory the first time it is used.
//
// Font file: no header, 256 glyphs in code order, each `height` bytes (one
// per scan line, top first; bit 7 the leftmost pixel), height x 256 bytes
// in all; bytes after them are ignored.
//
// The font directory is the environment variable SOLVARIN_FONT_DIR when it
// is set (tests, runs from the build tree); otherwise the fonts folder of
// the installed data (beside the program, then XDG_DATA_DIRS), else the
// one configured at build time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ega {

struct FontSlot {
    std::uint16_t height;
    std::string path;                    // font directory + file name
    const std::uint8_t* glyphTable;      // 256 x height bytes, or null
};

inline constexpr std::array<const char*, 4> fontFileNames{"14x9.fon", "8x9.fon", "8x8.fon", "4x6.fon"};
inline constexpr std::array<std::uint16_t, 4> fontHeights{14, 9, 8, 6};

// The slot table (paths filled from the font directory).
std::array<FontSlot, 4>& fontSlots();

// The font directory in use, without a trailing slash.
std::string fontDirectory();

// The font directory of the prefix configured at build time (the last place
// looked).
std::string installedFontDirectory();

// Makes the next drawChar initialise the slots again, as at program start
// (loaded file tables are released).  For tests.
void resetFontSlots();

// Loads the glyph table of a slot now if it has none (what drawChar does on
// first use).  A missing or short file leaves the slot without glyphs and
// gives the report "<path>: <why>", which the program ends with as a
// run-time failure: the caller loads the slots it draws in first.
struct FontLoad {
    bool ok = true;
    std::string failure;  // when not ok
};
FontLoad loadFontSlot(int slot);

}  // namespace ega
