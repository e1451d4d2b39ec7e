// The two words for the shell: --help (a usage summary) and --version.
#pragma once

#include <string>

namespace driver {

// The usage summary --help prints: words, keys, files, environment.
std::string usageText();

// "solvarin X.Y.Z", the project's version.
std::string versionText();

// When a command-line argument is --help or --version (the first of them
// decides), prints its text on standard output and returns the status to
// end with (0, or 1 when standard output cannot take it), without starting
// the clock; otherwise returns -1.
int printInformationWord(int argc, char** argv);

}  // namespace driver
