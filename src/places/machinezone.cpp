#include "places/machinezone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "time/zone.h"

namespace places {

namespace {

namespace fs = std::filesystem;

bool known(const std::string& name) { return timecal::isZoneNameForm(name) && timecal::findZone(name).valid(); }

// The zone a path to a zone file names: the part after its last
// "zoneinfo/" (or after TZDIR), without the database's posix/ and right/
// copies; empty when that is no known zone.
std::string zoneOfPath(const fs::path& path) {
    const std::string text = path.lexically_normal().generic_string();
    std::string name;
    const char* dir = std::getenv("TZDIR");
    const std::string tzdir = dir && *dir ? fs::path(dir).lexically_normal().generic_string() + "/" : "";
    if (!tzdir.empty() && tzdir != "/" && text.rfind(tzdir, 0) == 0) {
        name = text.substr(tzdir.size());
    } else {
        const std::size_t at = text.rfind("/zoneinfo/");
        if (at == std::string::npos) return {};
        name = text.substr(at + 10);
    }
    for (const char* copy : {"posix/", "right/"})
        if (name.rfind(copy, 0) == 0) name.erase(0, std::char_traits<char>::length(copy));
    return known(name) ? name : std::string();
}

// The zone of a zone file's path, or of the paths its symbolic links lead
// to, link by link (each relative to its own directory).
std::string zoneOfLink(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        if (std::string name = zoneOfPath(path); !name.empty()) return name;
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return {};
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return {};
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {};
}

std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

MachineZoneSources machineZoneSources() {
    MachineZoneSources s;
    if (const char* tz = std::getenv("TZ")) s.tz = tz;
    return s;
}

MachineZone findMachineZone(const MachineZoneSources& sources) {
    MachineZone zone;
    if (sources.tz && !sources.tz->empty()) {
        const std::string text = (*sources.tz)[0] == ':' ? sources.tz->substr(1) : *sources.tz;
        if (!text.empty() && text[0] == '/') {
            zone.name = zoneOfLink(text);
        } else if (known(text)) {
            zone.name = text;
        }
        if (zone.name.empty()) zone.why = "TZ=" + *sources.tz + " names no zone of the tz database";
        return zone;
    }
    zone.name = zoneOfLink(sources.localtime);
    if (zone.name.empty()) {
        const std::string line = firstLineOf(sources.timezoneFile);
        if (known(line)) zone.name = line;
    }
    if (zone.name.empty())
        zone.why = "neither " + sources.localtime + " nor " + sources.timezoneFile + " names a zone of the tz database";
    return zone;
}

}  // namespace places
