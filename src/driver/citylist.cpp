#include "driver/citylist.h"

#include "driver/hardware.h"
#include "platform/platform.h"

namespace driver {

using formats::findCityListZones;
using formats::parseCityList;

CityList& cityList() {
    static CityList list;
    return list;
}

void readCityList() {
    const platform::DataFileLookup lookup = platform::findDataFile("solvarin.dat");
    const std::string& path = lookup.path;
    if (!lookup.error.empty())
        platform::runtimeFailure(platform::runtimeFailureStatus, "city list solvarin.dat: " + lookup.error);
    platform::FileResult file = platform::readWholeFile(path);
    if (!file.ok) {
        std::string report = "city list " + path + ": " + file.error;
        if (!lookup.found) {
            report += "; looked in ";
            for (std::size_t k = 0; k < lookup.looked.size(); ++k) report += (k ? ", " : "") + lookup.looked[k];
        }
        platform::runtimeFailure(platform::runtimeFailureStatus, report);
    }
    std::string error;
    std::vector<std::string> warnings;
    if (!parseCityList(file.bytes, cityList(), error, warnings))
        platform::runtimeFailure(platform::runtimeFailureStatus, "city list " + path + ": " + error);
    for (const std::string& warning : warnings) platform::warn("city list " + path + ": " + warning);
    CityList& list = cityList();
    std::string report;
    if (!findCityListZones(list, path, report)) {
        // A name that is no zone: reported, nothing drawn.
        removeAbnormalEnd();
        std::size_t from = 0;
        for (std::size_t to; (to = report.find('\n', from)) != std::string::npos; from = to + 1)
            platform::writeLine(report.substr(from, to - from));
        platform::writeLine(report.substr(from));
        platform::endProgram(1);
    }
    if (list.zone.valid()) {
        // The clock reads universal time, the zone's rules make it local; a
        // virtual clock set to the zone's local time is moved to the
        // universal time of that moment.
        platform::setClockZone(0);
        const platform::ClockReading c = platform::readClock();
        const std::int64_t local = timecal::civilSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second);
        platform::shiftVirtualClock(timecal::utSecondsOfLocal(list.zone, local) - local);
    } else {
        // From now on the clock reads the local time of the list's zone.
        platform::setClockZone(list.zoneHours);
    }
}

}  // namespace driver
