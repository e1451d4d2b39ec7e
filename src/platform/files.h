// Data files: where they are looked for, and whole-file reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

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
// lists first is chance).  A match that cannot be used (a directory, a
// named pipe or a device, a link that loops or leads nowhere, a file that
// cannot be opened for reading) is reported as a warning naming it and
// why, and the search goes on in the next place.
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

}  // namespace platform
