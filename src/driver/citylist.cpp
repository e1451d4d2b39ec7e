#include "driver/citylist.h"

#include <charconv>
#include <cmath>

#include "base/numeric.h"
#include "base/quote.h"
#include "platform/platform.h"

namespace driver {

CityList& cityList() {
    static CityList list;
    return list;
}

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
    // end, at most 80 characters; the rest of an over-long line is skipped.
    std::string lineRest() {
        std::string text;
        while (!atEnd() && bytes[pos] != '\r' && bytes[pos] != '\n') {
            if (text.size() < maxLineRestLength) text.push_back(static_cast<char>(bytes[pos]));
            step();
        }
        return text;
    }
};

// A decimal real: optional sign, digits with an optional fraction, an
// optional exponent.  No "nan", "inf" or hexadecimal texts; values beyond
// the range of a double are refused too.
bool parseReal(const std::string& text, double& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    const char* first = text.data();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, text.data() + n, v);
    if (ec != std::errc() || ptr != text.data() + n || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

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
    TextReader in(bytes);
    CityList result;

    std::string text = in.numberText();
    if (!text.empty() && !parseInteger16(text, result.zoneHours)) {
        error = "line " + std::to_string(in.line) + ": the zone offset " + quote(text) +
                " is not a whole number of hours from -32768 to 32767";
        return false;
    }
    std::string rest = in.lineRest();
    result.zoneName = rest.size() > 1 ? rest.substr(1, maxZoneNameLength) : std::string();

    int count = 0;
    for (int slot = 0; slot < MaxCities; ++slot) {
        City city;
        const std::string latText = in.numberText();
        const int latLine = in.line;
        const bool entryEmpty = latText.empty();  // the entry after the last line end
        if (!latText.empty() && !parseReal(latText, city.latitude)) {
            error = "line " + std::to_string(latLine) + ": the latitude " + quote(latText) + " is not a number";
            return false;
        }
        const std::string lonText = in.numberText();
        if (!lonText.empty() && !parseReal(lonText, city.longitude)) {
            error = "line " + std::to_string(in.line) + ": the longitude " + quote(lonText) + " is not a number";
            return false;
        }
        rest = in.lineRest();
        city.name = rest.size() > 1 ? rest.substr(1, maxCityNameLength) : std::string();
        result.cities[static_cast<std::size_t>(slot)] = city;
        if (in.atEnd()) {
            // A last city line counts whether or not a line end follows it.
            count = entryEmpty ? slot : slot + 1;
            break;
        }
        count = slot + 1;
    }
    // Entries past the count are left empty, so the observer of a list
    // without cities stands at latitude 0, longitude 0.
    for (int i = count; i < MaxCities; ++i) result.cities[static_cast<std::size_t>(i)] = City{};
    result.cityCount = static_cast<std::int16_t>(count);
    result.observerLatitude = result.cities[0].latitude * base::degToRad;
    result.observerLongitude = result.cities[0].longitude * base::degToRad;
    list = result;
    return true;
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
    if (!parseCityList(file.bytes, cityList(), error))
        platform::runtimeFailure(platform::runtimeFailureStatus, "city list " + path + ": " + error);
    // From now on the clock reads the local time of the list's zone.
    platform::setClockZone(cityList().zoneHours);
}

}  // namespace driver
