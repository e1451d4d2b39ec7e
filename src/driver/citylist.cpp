#include "driver/citylist.h"

#include "driver/hardware.h"
#include "platform/platform.h"

namespace driver {

using formats::findCityListZones;
using formats::parseCityList;

CityList readCityList() {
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
    CityList list;
    if (!parseCityList(file.bytes, list, error, warnings))
        platform::runtimeFailure(platform::runtimeFailureStatus, "city list " + path + ": " + error);
    for (const std::string& warning : warnings) platform::warn("city list " + path + ": " + warning);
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
    return list;
}

}  // namespace driver
