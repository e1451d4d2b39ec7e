#include "driver/citylist.h"

#include <charconv>
#include <cmath>

#include "base/decimal.h"
#include "base/codepage437.h"
#include "base/numeric.h"
#include "base/quote.h"
#include "driver/hardware.h"
#include "platform/platform.h"

namespace driver {

namespace {

using base::quote;

constexpr std::uint8_t ctrlZ = 26;

// A text file read by numbers and line remainders, as the city list is.
struct TextReader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t end;  // the physical end, or the first Ctrl-Z
    std::size_t pos = 0;
    int line = 1;

    explicit TextReader(const std::vector<std::uint8_t>& b) : bytes(b), end(b.size()) {
        for (std::size_t i = 0; i < b.size(); ++i)
            if (b[i] == ctrlZ) { end = i; break; }
    }

    bool atEnd() const { return pos >= end; }

    void step() {
        if (bytes[pos] == '\n') ++line;
        ++pos;
    }

    // Skips every character of code 32 or less, then takes the characters
    // above 32 up to the next separator.  Empty at the end of the file.
    std::string numberText() {
        while (!atEnd() && bytes[pos] <= 32) step();
        std::string text;
        while (!atEnd() && bytes[pos] > 32) {
            text.push_back(static_cast<char>(bytes[pos]));
            step();
        }
        return text;
    }

    // The rest of the line after a number, up to (not including) the line
    // end, as bytes; the next number is read after the line end.
    std::string lineRest() {
        std::string text;
        while (!atEnd() && bytes[pos] != '\r' && bytes[pos] != '\n') {
            text.push_back(static_cast<char>(bytes[pos]));
            step();
        }
        return text;
    }
};

// The rest of a line as code page 437 characters, at most 80 of them: read
// as UTF-8 where the line is valid UTF-8, else its bytes as they are (the
// lists of 1988, written in code page 437).
std::string lineText(const std::string& raw) {
    std::string text = base::utf8ToCp437(raw).value_or(raw);
    if (text.size() > maxLineRestLength) text.resize(maxLineRestLength);
    return text;
}

std::string lineNumbered(int line) { return "line " + std::to_string(line) + ": "; }

// A city's own zone at the end of its name: a blank, "@" and the zone's
// name, trailing blanks allowed.  Takes it off the name; false when the
// text after the "@" has not the form of a zone name (zoneName holds it).
bool splitCityZone(std::string& name, std::string& zoneName) {
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
    const std::size_t at = name.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at == 0 || name[at - 1] != ' ' || at + 1 >= end) return true;
    const std::string zone = name.substr(at + 1, end - at - 1);
    if (zone.find_first_of(" \t") != std::string::npos) return true;
    zoneName = zone;
    if (!timecal::isZoneNameForm(zone)) return false;
    std::size_t nameEnd = at - 1;
    while (nameEnd > 0 && (name[nameEnd - 1] == ' ' || name[nameEnd - 1] == '\t')) --nameEnd;
    name.resize(nameEnd);
    return true;
}

}  // namespace

timecal::LocalZone localZoneOf(const CityList& list) {
    timecal::LocalZone z;
    z.zoneHours = list.zoneHours;
    z.zone = list.zone;
    return z;
}

bool findCityListZones(CityList& list, const std::string& path, std::string& report) {
    const auto find = [&](const std::string& name, int line, timecal::Zone& zone) {
        zone = timecal::findZone(name);
        if (zone.valid()) return true;
        report = "Unknown time zone " + quote(name) + " on line " + std::to_string(line) + " of\n" + path;
        const std::vector<std::string> closest = timecal::closestZoneNames(name);
        if (!closest.empty()) {
            report += "\nClosest known names:";
            for (std::size_t k = 0; k < closest.size(); ++k) report += (k ? ", " : " ") + closest[k];
        }
        return false;
    };
    if (!list.namedZone.empty() && !find(list.namedZone, 1, list.zone)) return false;
    for (int i = 0; i < list.cityCount; ++i) {
        City& c = list.cities[static_cast<std::size_t>(i)];
        if (!c.zoneName.empty() && !find(c.zoneName, c.line, c.zone)) return false;
    }
    return true;
}

bool parseInteger16(const std::string& text, std::int16_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || v < -32768 || v > 32767) return false;
    value = static_cast<std::int16_t>(v);
    return true;
}

bool parseCityList(const std::vector<std::uint8_t>& bytes, CityList& list, std::string& error) {
    std::vector<std::string> warnings;
    return parseCityList(bytes, list, error, warnings);
}

bool parseCityList(const std::vector<std::uint8_t>& bytes, CityList& list, std::string& error,
                   std::vector<std::string>& warnings) {
    TextReader in(bytes);
    CityList result;
    warnings.clear();

    std::string text = in.numberText();
    const bool noZoneLine = text.empty();  // nothing but blanks (or NULs) in the file
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!text.empty() && isLetter(text.front())) {
        // A zone of the tz database by name, alone on its line.
        const int line = in.line;
        const std::string after = in.lineRest();
        for (const char c : after) {
            if (static_cast<unsigned char>(c) > 32) {
                error = "line " + std::to_string(line) + ": the zone name " + quote(text) +
                        " is followed by " + quote(after);
                return false;
            }
        }
        if (!timecal::isZoneNameForm(text)) {
            error = "line " + std::to_string(line) + ": " + quote(text) + " is neither a number of hours nor a time zone name";
            return false;
        }
        result.namedZone = text;
    } else if (!text.empty() && !parseInteger16(text, result.zoneHours)) {
        error = "line " + std::to_string(in.line) + ": the zone offset " + quote(text) +
                " is not a whole number of hours from -32768 to 32767";
        return false;
    }
    std::string rest;
    if (result.namedZone.empty()) {
        rest = in.lineRest();
        result.zoneName = rest.size() > 1 ? rest.substr(1, maxZoneNameLength) : std::string();
    }

    int count = 0;
    for (int slot = 0; slot < MaxCities; ++slot) {
        City city;
        const std::string latText = in.numberText();
        const int latLine = in.line;
        const bool entryEmpty = latText.empty();  // the entry after the last line end
        if (!latText.empty() && !base::parseDecimal(latText, city.latitude)) {
            error = "line " + std::to_string(latLine) + ": the latitude " + quote(latText) + " is not a number";
            return false;
        }
        const std::string lonText = in.numberText();
        if (!lonText.empty() && !base::parseDecimal(lonText, city.longitude)) {
            error = "line " + std::to_string(in.line) + ": the longitude " + quote(lonText) + " is not a number";
            return false;
        }
        rest = lineText(in.lineRest());
        std::string name = rest.size() > 1 ? rest.substr(1) : std::string();
        if (!splitCityZone(name, city.zoneName)) {
            error = "line " + std::to_string(latLine) + ": " + quote(city.zoneName) + " after \"@\" is no time zone name";
            return false;
        }
        city.name = name.substr(0, maxCityNameLength);
        city.line = latLine;
        if (!entryEmpty && !(city.latitude >= -90.0 && city.latitude <= 90.0))
            warnings.push_back(lineNumbered(latLine) + "the latitude " + latText + " is outside -90 to 90");
        result.cities[static_cast<std::size_t>(slot)] = city;
        if (in.atEnd()) {
            // A last city line counts whether or not a line end follows it.
            count = entryEmpty ? slot : slot + 1;
            break;
        }
        count = slot + 1;
    }
    // The cities after the 25th, counted as they would be read.
    if (count == MaxCities && !in.atEnd()) {
        int more = 0, firstLine = 0;
        for (std::string t = in.numberText(); !t.empty(); t = in.numberText()) {
            if (more++ == 0) firstLine = in.line;
            in.numberText();
            in.lineRest();
        }
        if (more > 0)
            warnings.push_back(lineNumbered(firstLine) + std::to_string(more) +
                               (more == 1 ? " city after the 25th is not shown" : " cities after the 25th are not shown"));
    }
    if (noZoneLine && count == 0)
        warnings.push_back("no zone line and no city: the zone is 0 hours and the observer stands at latitude 0, "
                           "longitude 0");
    // Entries past the count are left empty, so the observer of a list
    // without cities stands at latitude 0, longitude 0.
    for (int i = count; i < MaxCities; ++i) result.cities[static_cast<std::size_t>(i)] = City{};
    result.cityCount = static_cast<std::int16_t>(count);
    result.observerLatitude = result.cities[0].latitude * base::degToRad;
    result.observerLongitude = result.cities[0].longitude * base::degToRad;
    list = result;
    return true;
}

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
