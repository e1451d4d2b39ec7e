// The settings file's place and reading it without ever waiting or
// failing.  It is written by replaceFile (platform/files.h), as the city
// list is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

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

}  // namespace platform
