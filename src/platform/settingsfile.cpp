#include "platform/settingsfile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "platform/files.h"

namespace platform {

namespace fs = std::filesystem;

std::string defaultSettingsPath(std::string_view xdgConfigHome, std::string_view home) {
    fs::path dir;
    if (!xdgConfigHome.empty() && fs::path(xdgConfigHome).is_absolute())
        dir = fs::path(xdgConfigHome);
    else if (!home.empty())
        dir = fs::path(home) / ".config";
    else
        return {};
    return (dir / "solvarin" / "solvarin.conf").lexically_normal().string();
}

SettingsPlace settingsPlace() {
    SettingsPlace p;
    if (const char* named = std::getenv("SOLVARIN_CONFIG")) {
        p.path = named;
        if (p.path.empty()) p.whyNone = "SOLVARIN_CONFIG is empty";
        return p;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    p.path = defaultSettingsPath(xdg ? xdg : "", home ? home : "");
    if (p.path.empty()) p.whyNone = "neither XDG_CONFIG_HOME nor HOME names a place for it";
    return p;
}

SettingsFileText readSettingsFile(const std::string& path, std::size_t maxBytes) {
    SettingsFileText f;
    struct stat st {};
    // No file (nor the directory it would be in): nothing is wrong.
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return f;
    f.exists = true;
    // Never more than the settings can be: a binary file of megabytes is
    // refused after the first bytes beyond the limit.
    FileResult r = readWholeFile(path, maxBytes);
    if (!r.ok) {
        f.whyNot = r.error;
        return f;
    }
    f.readable = true;
    f.text.assign(r.bytes.begin(), r.bytes.end());
    return f;
}

}  // namespace platform
