#include "driver/usage.h"

#include <cstdio>
#include <string_view>

namespace driver {

namespace {

// One line for each word, key, file place and variable.
constexpr std::string_view usage = R"(Usage: solvarin [WORD]...
       solvarin --help | --version

A world clock: a map of the earth with the area the sun lights, the point
where it stands overhead, the cities of a list and a legend.

Words (upper or lower case; also typed in the P dialogue):
  MAP1 .. MAPn        the map image Mapn.ega
  NOMAP               no map image (plain ocean)
  MARK, NOMARK        a cross at each city, or none
  CITY, NOCITY        each city's name, or none
  LINE, NOLINE        copy the drawn map to the second display page, or not
  NORM, REV           the sunlit side in the light colours, or the night side
  SOUND, QUIET        a beep while the legend is drawn, or none
  NONE, TIME, FULL    no legend; the date and time; the full legend
  TWILIGHT, NOTWILIGHT
                      civil, nautical and astronomical twilight shaded, or not
  PRECISE, MODEL      the sun from an ephemeris (a few thousandths of a degree,
                      rise and set to the second), or the 1988 model (default)
  NOCOPY              no title screen
  HELP                list the words and keys
  CSET                the colour set editor

Keys while the clock runs:
  F                   hours to add in every pass (0 stops; negative runs back)
  T                   jump to a typed date and time
  R                   back to the system clock
  P                   type words, one per line, an empty line to end
  X, Escape           leave

Files: the city list solvarin.dat and the map images Map1.ega, Map2.ega, ...,
each looked up in turn, the first place that has it winning (a name that
differs only in case is found too):
  1. the current directory (or only $SOLVARIN_DIR when it is set)
  2. $XDG_CONFIG_HOME/solvarin (default ~/.config/solvarin)
  3. share/solvarin beside the program's bin directory
  4. solvarin under each $XDG_DATA_DIRS entry (/usr/local/share:/usr/share)

The clock: the system clock is read as universal time, and the legend shows
the local time of the city list's zone (universal time less its zone hours),
whatever time zone the machine is set to.

Environment:
  SOLVARIN_VIDEO=headless     no window
  SOLVARIN_CLOCK="YYYY-MM-DD hh:mm:ss"  a virtual clock at that local time
  SOLVARIN_KEYS="..."         a key script
  SOLVARIN_SHOTS=DIR          where snapshots go
  SOLVARIN_TRACE=FILE         one JSON object per pass
  SOLVARIN_DIR=DIR            the only place data files are looked for
  SOLVARIN_HARDWARE=a,b       simulated answers to the hardware queries
  SOLVARIN_PASS_RATE=N        at most N passes a second
  SOLVARIN_SOUND_LOG=FILE     each tone start and stop
  SOLVARIN_FONT_DIR=DIR       where the font slot files are

Exit status: 0 normal end; 1 unsuitable machine or no map image at start;
2 a run-time failure (the report names the file and the fault); 3 a
headless key script ran out; 128+n ended by signal n; 255 no numeric
coprocessor.

The manual page solvarin(1) and SOLVARIN.DOC describe the program in full.
)";

}  // namespace

std::string usageText() { return std::string(usage); }

std::string versionText() { return std::string("solvarin ") + SOLVARIN_VERSION + "\n"; }

int printInformationWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word != "--help" && word != "--version") continue;
        const std::string text = word == "--help" ? usageText() : versionText();
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            std::perror("solvarin: standard output");
            return 1;
        }
        return 0;
    }
    return -1;
}

}  // namespace driver
