// The settings file's place, reading it without ever waiting or failing,
// and replacing a file whole, so that a reader never sees half of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// $XDG_CONFIG_HOME/solvarin/solvarin.conf, or ~/.config/solvarin/solvarin.conf
// when XDG_CONFIG_HOME is unset, empty or not absolute; empty when neither
// gives a place.
std::string defaultSettingsPath(std::string_view xdgConfigHome, std::string_view home);

// Where the settings file is: SOLVARIN_CONFIG when it is set (empty: no
// file at all), else the default place.  With no path, whyNone says why.
struct SettingsPlace {
    std::string path;
    std::string whyNone;
};
SettingsPlace settingsPlace();

struct SettingsFileText {
    bool exists = false;    // something is at the path
    bool readable = false;  // read in full: text holds it
    std::string text;
    std::string whyNot;  // when it exists but cannot be read
};

// Reads the file: a regular file of at most maxBytes, opened without
// waiting (a named pipe or a device is refused, never waited on).
SettingsFileText readSettingsFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path by bytes: written to a temporary file in the
// same directory, flushed to the disc, then renamed over it, so the file is
// either as it was or wholly new (an end of the program meanwhile removes
// the temporary file).  A symbolic link is followed (its target is
// replaced and the link stays); a missing directory is made; an existing
// file keeps its permissions.  Something at the path that is not a regular
// file is not replaced.  On a fault nothing is changed and error holds one
// line: "cannot write PATH: reason".
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace platform
