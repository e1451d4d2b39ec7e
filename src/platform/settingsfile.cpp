#include "platform/settingsfile.h"
#include "platform/outputs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exit.h"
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

namespace {

std::string failure(const std::string& path, int why) { return "cannot write " + path + ": " + std::strerror(why); }


}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::path target(path);
    // The file a link names is the one to replace; the link stays.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        error = "cannot write " + path + ": " +
                (S_ISDIR(existing.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        return false;
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot write " + path + ": cannot make the directory " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    // Written under a temporary name beside it, then renamed over it: the
    // file is never a part of itself.  The old file's permissions stay.
    std::string temp;
    const int fd = createTemporaryFile(target.string(), temp);
    if (fd < 0) {
        error = failure(path, errno);
        return false;
    }
    bool ok = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int why = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok) {
        why = renameTemporaryFile(temp, target.string());
        ok = why == 0;
    } else {
        removeTemporaryFile(temp);
    }
    if (!ok) error = failure(path, why);
    return ok;
}

}  // namespace platform
