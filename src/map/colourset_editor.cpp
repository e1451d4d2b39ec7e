#include <cstdio>
#include <string>

#include "ega/palette.h"
#include "map/colourset_editor.h"
#include "platform/console.h"
#include "platform/video.h"

namespace map {

namespace {

constexpr std::uint8_t white = 15;
constexpr std::uint8_t yellow = 14;
constexpr std::size_t lineLimit = 20;
constexpr char fullBlock = static_cast<char>(219);

// The six letter positions of a colour: its letter where the bit is set.
std::string colourLettersOf(std::uint8_t code) {
    std::string s(6, ' ');
    for (std::size_t i = 0; i < 6; ++i)
        if (code & ega::colourLetterBits[i]) s[i] = ega::colourLetters[i];
    return s;
}

void showEntry(std::uint8_t entry) {
    const ega::FeaturePalette& pal = ega::featurePalette();
    platform::setTextAttribute(white);
    platform::writeText(colourLettersOf(pal[entry]));
    platform::setTextAttribute(entry);  // foreground = the entry, background 0
    platform::writeText(" ");
    platform::writeText(std::string(6, fullBlock));
    platform::setTextAttribute(white);
    char number[12];
    std::snprintf(number, sizeof number, "%3u    ", static_cast<unsigned>(entry));
    platform::writeText(number);
}

}  // namespace

void showColourSetScreen() {
    platform::clearScreen();
    platform::setPaletteRegisters(ega::featurePalette().data());
    platform::setTextAttribute(white);
    platform::writeLine();
    platform::writeLine(" feature             dark   ##           light  ##");
    platform::writeLine();
    for (std::uint8_t f = 0; f < 8; ++f) {
        platform::setTextAttribute(white);
        platform::writeText(" ");
        platform::writeText(ega::featureNames[f]);
        platform::writeText("   ");
        showEntry(f);
        showEntry(static_cast<std::uint8_t>(8 + f));
        platform::writeLine();
    }
    platform::writeLine();
    platform::writeText("Enter change ## and rgb Code - ");
}

void applyColourSetLine(std::string_view line) {
    line = line.substr(0, lineLimit);
    std::uint16_t number = 0;
    std::uint8_t code = 0;
    for (char ch : line) {
        if (ch >= '0' && ch <= '9') {
            number = static_cast<std::uint16_t>(number * 10u + static_cast<unsigned>(ch - '0'));
            continue;
        }
        for (std::size_t i = 0; i < 6; ++i)
            if (ch == ega::colourLetters[i]) code = static_cast<std::uint8_t>(code | ega::colourLetterBits[i]);
    }
    if (number <= 15) ega::featurePalette()[number] = code;
}

void editColourSet() {
    for (;;) {
        showColourSetScreen();
        const std::string line = platform::readLine();
        if (line.empty()) break;
        applyColourSetLine(line);
    }
    platform::setVideoMode(3);
    platform::setTextAttribute(yellow);
}

}  // namespace map
