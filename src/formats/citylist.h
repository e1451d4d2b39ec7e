// The city list file "solvarin.dat": the user's time zone and the cities
// to mark; the first city is the observer.  The one reader of it, for the
// clock (the whole file) and for solvarin-cities' editor (a line at a
// time), and the list's limits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "time/local_zone.h"
#include "time/zone.h"

namespace formats {

struct City {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    std::string name;        // at most 20 characters
    // The city's own zone, written after the name as " @Asia/Tokyo"; empty
    // when the line names none.  Found by findCityListZones.
    std::string zoneName;
    timecal::Zone zone;
    int line = 0;  // of the file, for reports
};

constexpr int MaxCities = 25;
constexpr std::size_t maxCityNameLength = 20;
constexpr std::size_t maxZoneNameLength = 3;
// The characters of a city line after its longitude that the clock reads
// whole (the separator, the name and the city's zone); a longer line is
// read with a warning.
constexpr std::size_t maxLineRestLength = 80;

struct CityList {
    std::int16_t zoneHours = 0;  // hours to add to the local time to get universal time
    std::string zoneName;        // at most 3 characters
    // A zone of the tz database named on the first line instead of the
    // hours ("America/New_York"); empty for the hours form.  Found by
    // findCityListZones; with it zoneHours and zoneName are not used.
    std::string namedZone;
    timecal::Zone zone;
    std::array<City, MaxCities> cities{};  // cities[0] is entry 1, the observer
    std::int16_t cityCount = 0;
    double observerLatitude = 0.0;   // radians
    double observerLongitude = 0.0;  // radians
};

// An optionally signed decimal whole number in the 16-bit range that fills
// the whole text (a leading + allowed); false, value unchanged, otherwise.
bool parseInteger16(const std::string& text, std::int16_t& value);

// The list's zone as the clock takes it: the hours, or the named zone.
timecal::LocalZone localZoneOf(const CityList& list);

// Finds the zones the list names (its own and the cities').  On a name the
// tz database lacks returns false with a report: the line, the name and
// the closest known names, in lines of their own.
bool findCityListZones(CityList& list, const std::string& path, std::string& report);

// Parses the contents of a city list.  On a fault returns false and says
// what was wrong and on which line.  A UTF-8 byte order mark before the
// first line is passed over.  City names are read as UTF-8 where
// their line is valid UTF-8 (base::utf8ToCp437), else as code page 437
// bytes, and cut to 20 characters after the city's own zone is taken off.
bool parseCityList(const std::vector<std::uint8_t>& bytes, CityList& list, std::string& error);

// The same, with what is taken as read but likely not meant, each a line
// of its own ("line N: ..."): a file with no zone line and no city, a
// latitude outside -90 to 90, a city line longer than the clock reads
// whole, cities after the 25th.
bool parseCityList(const std::vector<std::uint8_t>& bytes, CityList& list, std::string& error,
                   std::vector<std::string>& warnings);

// One city line read alone, by the clock's rules for a city's line: the
// latitude and the longitude, separated by characters of code 32 or less,
// then one separator, the name and the city's own zone.  The name is as
// written: neither converted to code page 437 nor cut.
struct CityLine {
    double latitude = 0.0;
    double longitude = 0.0;
    std::string name;
    std::string zoneName;  // empty when the line names none
};

enum class CityLineFault {
    none,
    numbers,  // the latitude or the longitude is missing or no number
    zone,     // the text after " @" has not the form of a zone name (in zoneName)
};

// Reads a line without its line end.
CityLineFault readCityLine(std::string_view line, CityLine& city);

}  // namespace formats
