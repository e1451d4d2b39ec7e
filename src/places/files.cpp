#include "places/files.h"

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"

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
    else
        f.userList = (fs::path(env("HOME")) / ".config" / "solvarin" / "solvarin.dat").string();
    for (const std::string& dir : platform::installedDataDirectories()) {
        f.gazetteerLooked.push_back(dir);
        std::error_code ec;
        const fs::path p = fs::path(dir) / "places.tsv";
        if (fs::is_regular_file(p, ec)) {
            f.gazetteer = p.string();
            break;
        }
    }
    return f;
}

}  // namespace places
