// Where the settings file is, reading it without ever waiting or failing,
// and replacing it whole, so that a reader never sees half a file.
#pragma once

#include <string>
#include <string_view>

// $XDG_CONFIG_HOME/solvarin/solvarin.conf, or ~/.config/solvarin/solvarin.conf
// when XDG_CONFIG_HOME is unset, empty or not absolute; empty when neither
// gives a place.
std::string defaultSettingsPath(std::string_view xdgConfigHome, std::string_view home);

struct SettingsFile {
    std::string path;
    bool exists = false;    // something is at the path
    bool readable = false;  // read in full: text holds it and it may be rewritten
    std::string text;
    std::string whyNot;  // when it exists but cannot be read
};

// Reads the file: a regular file of at most maxSettingsBytes, opened
// without waiting (a named pipe or a device is refused, never waited on).
SettingsFile loadSettingsFile(const std::string& path);

// Replaces the file at path by bytes: written to a temporary file in the
// same directory, flushed to the disc, then renamed over it, so the file is
// either as it was or wholly new.  A symbolic link is followed (its target
// is replaced and the link stays); the directory is made when it is
// missing; an existing file keeps its permissions.  Something at the path
// that is not a regular file is not replaced.  On a fault nothing is
// changed and error holds one line: "cannot write PATH: reason".
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);
