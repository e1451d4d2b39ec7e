// The machine's own time zone, by its name in the tz database: the zone
// that TZ names, else the one /etc/localtime leads to, else the one
// /etc/timezone names.  The first edit of the user's list starts in it.
#pragma once

#include <optional>
#include <string>

namespace places {

// Where the machine's zone is told: the value of TZ (none when it is not
// set) and the two files of the system.
struct MachineZoneSources {
    std::optional<std::string> tz;
    std::string localtime = "/etc/localtime";
    std::string timezoneFile = "/etc/timezone";
};

// The sources of this machine: its TZ and the system's files.
MachineZoneSources machineZoneSources();

struct MachineZone {
    std::string name;  // a zone the tz database holds; empty when none could be told
    std::string why;   // when name is empty: why, in a few words
};

// TZ, when set and not empty, decides: a zone name (":Europe/Berlin" or
// "Europe/Berlin") or a path to a zone file under a zoneinfo directory;
// a rule written out ("CET-1CEST,M3.5.0,M10.5.0/3") names no zone.  Without
// TZ: the zone file that localtime, a symbolic link, leads to (followed
// link by link, the name being the path after "zoneinfo/", without the
// database's posix/ and right/ copies), else the name on the first line
// of timezoneFile.  Every name is one the tz database holds.
MachineZone findMachineZone(const MachineZoneSources& sources);

}  // namespace places
