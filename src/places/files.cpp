/*
 * Gathers the paths the command works with: the city list in use, the user's own list, a list read
 * ahead of it, and the gazetteer. The platform's search names the list in use, and its place in
 * the search order is then compared with the user's own to tell whether it shadows it. A path that
 * cannot be settled stays an empty string, and nothing is reported as an error except what the
 * search itself returns.
 */
#include "places/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/start.h"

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
    platform::readDataSettings();
    const platform::DataFileLookup list = platform::findDataFile("solvarin.dat");
    f.listInUse = list.path;
    f.listFound = list.found;
    f.looked = list.looked;
    f.lookupError = list.error;
    // The user's own place, as the clock's search has it.
    const std::string configHome = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over for HOME. An empty path is not absolute, so
    // userList stays empty when neither serves.
    if (!configHome.empty() && fs::path(configHome).is_absolute())
        f.userList = (fs::path(configHome) / "solvarin" / "solvarin.dat").string();
    else if (fs::path(env("HOME")).is_absolute())
        f.userList = (fs::path(env("HOME")) / ".config" / "solvarin" / "solvarin.dat").string();
    // A list found in a place looked in before the user's own (the current
    // directory, or SOLVARIN_DIR, the only place then) is read instead of it.
    if (list.found && !f.userList.empty()) {
        const auto normal = [](const fs::path& p) { return p.lexically_normal().string(); };
        const std::vector<std::string> places = platform::dataDirectories();
        const fs::path found(list.path);
        const std::string foundPlace = found.has_parent_path() ? normal(found.parent_path()) : ".";
        const std::string userPlace = normal(fs::path(f.userList).parent_path());
        // The value places.size() means not among the places. With places "." and
        // "/h/.config/solvarin" and the list found as "solvarin.dat", foundAt is 0 and userAt 1,
        // so it shadows; equal positions mean the user's own list was found.
        std::size_t foundAt = places.size(), userAt = places.size();
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (normal(places[i]) == foundPlace && foundAt == places.size()) foundAt = i;
            if (normal(places[i]) == userPlace && userAt == places.size()) userAt = i;
        }
        if (foundAt < userAt) f.shadowingList = list.path;
    }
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
