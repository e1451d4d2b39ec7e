// The two words for the shell, --help (a usage summary) and --version, and
// the report of command-line words that are no parameter word; and the
// usage text of solvarin-render, built from the same keyword table and
// list of variables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace driver {

// The usage summary --help prints: words, keys, files, environment.
std::string usageText();

// The usage text of solvarin-render --help: its options, the parameter
// words that need no screen, and the variables it reads.
std::string renderUsageText();

// "solvarin X.Y.Z", the project's version.
std::string versionText();

// The usage lines of the SOLVARIN_* variables, of all or of those
// solvarin-render reads.
std::string environmentUsage(bool renderOnly);

// When a command-line argument is --help or --version (the first of them
// decides), prints its text on standard output and returns the status to
// end with (0, or 1 when standard output cannot take it), without starting
// the clock; otherwise returns -1.
int printInformationWord(const std::vector<std::string>& words);

// Each command-line argument that matches no parameter word, with the
// closest known word, on standard error; the clock ignores them as ever.
// Called before the screen is taken, so the lines stay readable.
void reportUnknownWords(const std::vector<std::string>& words);

// The command line's words after "--defaults" are applied only when no
// settings file was read (the desktop entry's first launch).  The position
// of "--defaults" among the words (from 0), or their count when there is
// none.
std::size_t defaultsMarker(const std::vector<std::string>& words);

}  // namespace driver
