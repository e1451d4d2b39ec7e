#include "formats/citylist.h"

#include <algorithm>
#include <charconv>

#include "base/codepage437.h"
#include "base/decimal.h"
#include "base/numeric.h"
#include "base/quote.h"

namespace formats {

namespace {

using base::quote;

constexpr char ctrlZ = 26;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A text file read by numbers and line remainders, as the city list is.
struct TextReader {
    std::string_view bytes;
    std::size_t end;  // the physical end, or the first Ctrl-Z
    std::size_t pos = 0;
    int line = 1;

    explicit TextReader(std::string_view b) : bytes(b), end(std::min(b.find(ctrlZ), b.size())) {}

    bool atEnd() const { return pos >= end; }
    unsigned char at() const { return static_cast<unsigned char>(bytes[pos]); }

    void step() {
        if (bytes[pos] == '\n') ++line;
        ++pos;
    }

    // Skips every character of code 32 or less, then takes the characters
    // above 32 up to the next separator.  Empty at the end of the file.
    std::string numberText() {
        while (!atEnd() && at() <= 32) step();
        const std::size_t start = pos;
        while (!atEnd() && at() > 32) step();
        return std::string(bytes.substr(start, pos - start));
    }

    // The rest of the line after a number, up to (not including) the line
    // end, as bytes; the next number is read after the line end.
    std::string lineRest() {
        const std::size_t start = pos;
        while (!atEnd() && bytes[pos] != '\r' && bytes[pos] != '\n') step();
        return std::string(bytes.substr(start, pos - start));
    }
};

// A city's entry as the reader meets it: the texts of its numbers and the
// rest of the line after the longitude.
struct EntryText {
    std::string latitude;
    int line = 0;  // the latitude's
    std::string longitude;
    int longitudeLine = 0;
    std::string rest;
};

EntryText nextEntry(TextReader& in) {
    EntryText e;
    e.latitude = in.numberText();
    e.line = in.line;
    e.longitude = in.numberText();
    e.longitudeLine = in.line;
    e.rest = in.lineRest();
    return e;
}

std::string lineNumbered(int line) { return "line " + std::to_string(line) + ": "; }

// The name in the rest of a city's line (after its separator), and the
// city's own zone at the end of it: a blank, "@" and the zone's name,
// trailing blanks allowed.  Takes the zone off the name; false when the
// text after the "@" has not the form of a zone name (zoneName holds it).
bool splitCityZone(std::string_view& name, std::string& zoneName) {
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
    const std::size_t at = name.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string_view::npos || at == 0 || name[at - 1] != ' ' || at + 1 >= end) return true;
    const std::string_view zone = name.substr(at + 1, end - at - 1);
    if (zone.find_first_of(" \t") != std::string_view::npos) return true;
    zoneName = std::string(zone);
    if (!timecal::isZoneNameForm(zone)) return false;
    std::size_t nameEnd = at - 1;
    while (nameEnd > 0 && (name[nameEnd - 1] == ' ' || name[nameEnd - 1] == '\t')) --nameEnd;
    name = name.substr(0, nameEnd);
    return true;
}

// The text after the longitude's separator.
std::string_view afterSeparator(std::string_view rest) { return rest.size() > 1 ? rest.substr(1) : std::string_view(); }

// The first line: a zone of the tz database by name alone on its line, or
// the hours and the zone's short name.  noZoneLine: nothing but blanks (or
// NULs) in the file.
bool readZoneLine(TextReader& in, CityList& result, bool& noZoneLine, std::string& error) {
    const std::string text = in.numberText();
    noZoneLine = text.empty();
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!text.empty() && isLetter(text.front())) {
        const int line = in.line;
        const std::string after = in.lineRest();
        for (const char c : after) {
            if (static_cast<unsigned char>(c) > 32) {
                error = lineNumbered(line) + "the zone name " + quote(text) + " is followed by " + quote(after);
                return false;
            }
        }
        if (!timecal::isZoneNameForm(text)) {
            error = lineNumbered(line) + quote(text) + " is neither a number of hours nor a time zone name";
            return false;
        }
        result.namedZone = text;
        return true;
    }
    if (!text.empty() && !parseInteger16(text, result.zoneHours)) {
        error = lineNumbered(in.line) + "the zone offset " + quote(text) +
                " is not a whole number of hours from -32768 to 32767";
        return false;
    }
    const std::string rest = in.lineRest();
    result.zoneName = rest.size() > 1 ? rest.substr(1, maxZoneNameLength) : std::string();
    return true;
}

// The next city's entry into city; empty: the entry after the last line
// end, which holds nothing.  False with error on a number or a zone that
// cannot be read.
bool readCity(TextReader& in, City& city, bool& empty, std::string& error, std::vector<std::string>& warnings) {
    const EntryText e = nextEntry(in);
    empty = e.latitude.empty();
    if (!e.latitude.empty() && !base::parseDecimal(e.latitude, city.latitude)) {
        error = lineNumbered(e.line) + "the latitude " + quote(e.latitude) + " is not a number";
        return false;
    }
    if (!e.longitude.empty() && !base::parseDecimal(e.longitude, city.longitude)) {
        error = lineNumbered(e.longitudeLine) + "the longitude " + quote(e.longitude) + " is not a number";
        return false;
    }
    // The whole rest as code page 437 characters: read as UTF-8 where the
    // line is valid UTF-8, else its bytes as they are (the lists of 1988,
    // written in code page 437).  The zone is taken off its end before the
    // name is cut, however long the name.
    const std::string rest = base::utf8ToCp437(e.rest).value_or(e.rest);
    std::string_view name = afterSeparator(rest);
    if (!splitCityZone(name, city.zoneName)) {
        error = lineNumbered(e.line) + quote(city.zoneName) + " after \"@\" is no time zone name";
        return false;
    }
    city.name = std::string(name.substr(0, maxCityNameLength));
    city.line = e.line;
    if (!empty && !(city.latitude >= -90.0 && city.latitude <= 90.0))
        warnings.push_back(lineNumbered(e.line) + "the latitude " + e.latitude + " is outside -90 to 90");
    if (rest.size() > maxLineRestLength)
        warnings.push_back(lineNumbered(e.line) + std::to_string(rest.size()) +
                           " characters after the longitude, more than the " + std::to_string(maxLineRestLength) +
                           " the clock reads whole; the name keeps its first " + std::to_string(maxCityNameLength));
    return true;
}

// The cities after the 25th, counted as they would be read.
void warnOfCitiesNotShown(TextReader& in, std::vector<std::string>& warnings) {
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
    TextReader in(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A UTF-8 byte order mark, as some editors write before the first
    // line, is no part of the zone line.
    if (in.bytes.substr(0, byteOrderMark.size()) == byteOrderMark) in.pos = byteOrderMark.size();
    CityList result;
    warnings.clear();
    bool noZoneLine = false;
    if (!readZoneLine(in, result, noZoneLine, error)) return false;

    int count = 0;
    for (int slot = 0; slot < MaxCities; ++slot) {
        City city;
        bool empty = false;
        if (!readCity(in, city, empty, error, warnings)) return false;
        result.cities[static_cast<std::size_t>(slot)] = city;
        if (in.atEnd()) {
            // A last city line counts whether or not a line end follows it.
            count = empty ? slot : slot + 1;
            break;
        }
        count = slot + 1;
    }
    if (count == MaxCities && !in.atEnd()) warnOfCitiesNotShown(in, warnings);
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

CityLineFault readCityLine(std::string_view line, CityLine& city) {
    TextReader in(line);
    const EntryText e = nextEntry(in);
    CityLine read;
    if (!base::parseDecimal(e.latitude, read.latitude) || !base::parseDecimal(e.longitude, read.longitude))
        return CityLineFault::numbers;
    std::string_view name = afterSeparator(e.rest);
    if (!splitCityZone(name, read.zoneName)) {
        city.zoneName = read.zoneName;
        return CityLineFault::zone;
    }
    read.name = std::string(name);
    city = std::move(read);
    return CityLineFault::none;
}

}  // namespace formats
