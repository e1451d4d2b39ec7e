// Local times from Python's zoneinfo, which reads the tz database by its
// own code, for comparing the clock's local times with.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

struct ZoneinfoLocal {
    std::string text;  // "yy/mm/dd hh:mm:ss ABBR", the form of the legend's time text
    std::string clock; // "hh:mm"
    int offsetSeconds = 0;
};

// For each (zone, seconds since 1970 of universal time), its local time;
// empty when python3 with zoneinfo cannot be run.
inline std::vector<ZoneinfoLocal> zoneinfoLocalTimes(const std::vector<std::pair<std::string, long long>>& queries) {
    std::string program =
        "import zoneinfo, datetime\n"
        "for name, t in [";
    for (const auto& [zone, seconds] : queries) program += "('" + zone + "'," + std::to_string(seconds) + "),";
    program +=
        "]:\n"
        "    l = datetime.datetime.fromtimestamp(t, zoneinfo.ZoneInfo(name))\n"
        "    print(l.strftime('%y/%m/%d %H:%M:%S'), l.tzname(), l.strftime('%H:%M'), int(l.utcoffset().total_seconds()))\n";
    std::vector<ZoneinfoLocal> results;
    static int calls = 0;
    const std::string file = ::testing::TempDir() + "zoneinfo_local_" + std::to_string(::getpid()) + "_" +
                             std::to_string(++calls) + ".py";
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return results;
    std::fputs(program.c_str(), f);
    std::fclose(f);
    FILE* p = popen(("python3 " + file + " 2>/dev/null").c_str(), "r");
    if (!p) return results;
    std::string output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
    const int status = pclose(p);
    std::remove(file.c_str());
    if (status != 0) return {};
    std::istringstream in(output);
    std::string date, time, abbreviation;
    ZoneinfoLocal r;
    while (in >> date >> time >> abbreviation >> r.clock >> r.offsetSeconds) {
        r.text = date + " " + time + " " + abbreviation;
        results.push_back(r);
    }
    if (results.size() != queries.size()) results.clear();
    return results;
}
