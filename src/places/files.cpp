#include "places/files.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"

namespace places {

namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

CommandFiles commandFiles() {
    CommandFiles f;
    const platform::DataFileLookup list = platform::findDataFile("solvarin.dat");
    f.listInUse = list.path;
    f.listFound = list.found;
    f.looked = list.looked;
    f.lookupError = list.error;
    // The user's own place, as the clock's search has it.
    const std::string configHome = env("XDG_CONFIG_HOME");
    if (!configHome.empty() && fs::path(configHome).is_absolute())
        f.userList = (fs::path(configHome) / "solvarin" / "solvarin.dat").string();
    else if (fs::path(env("HOME")).is_absolute())
        f.userList = (fs::path(env("HOME")) / ".config" / "solvarin" / "solvarin.dat").string();
    // A list found in the current directory (a bare name), or the data
    // directory that SOLVARIN_DIR names, is read before the user's own.
    std::error_code ec;
    if (list.found && (!env("SOLVARIN_DIR").empty() || !fs::path(list.path).has_parent_path()) &&
        !fs::equivalent(list.path, f.userList, ec))
        f.shadowingList = list.path;
    for (const std::string& dir : platform::installedDataDirectories()) {
        f.gazetteerLooked.push_back(dir);
        const fs::path p = fs::path(dir) / "places.tsv";
        if (fs::is_regular_file(p, ec)) {
            f.gazetteer = p.string();
            break;
        }
    }
    return f;
}

}  // namespace places
