#include "places/listfile.h"

#include <cstdio>

#include "formats/citylist.h"
#include "places/fold.h"

namespace places {

namespace {

bool blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A city line by the clock's own reading of one, with the name as written.
bool parseCityLine(std::string_view text, ListLine& line, std::string& error) {
    formats::CityLine read;
    switch (formats::readCityLine(text, read)) {
        case formats::CityLineFault::numbers:
            error = "not a city line (latitude, longitude and name)";
            return false;
        case formats::CityLineFault::zone:
            error = "the zone \"" + read.zoneName + "\" is not a zone name";
            return false;
        case formats::CityLineFault::none: break;
    }
    line.latitude = read.latitude;
    line.longitude = read.longitude;
    line.name = std::move(read.name);
    line.zone = std::move(read.zoneName);
    line.city = true;
    return true;
}

std::string degrees(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s == "-0.00") s = "0.00";
    return s;
}

}  // namespace

bool parseListFile(std::string_view bytes, ListFile& list, std::string& error) {
    ListFile result;
    // The mark is kept apart, so that the zone line is the line the clock
    // reads, and written back before it.
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, mark.size()) == mark) {
        result.byteOrderMark = std::string(mark);
        bytes.remove_prefix(mark.size());
    }
    const std::size_t ctrlZ = bytes.find('\x1a');
    if (ctrlZ != std::string_view::npos) {
        result.tail = std::string(bytes.substr(ctrlZ));
        bytes = bytes.substr(0, ctrlZ);
    }
    std::size_t start = 0;
    std::size_t lineNo = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool hasEnd = end != std::string_view::npos;
        if (!hasEnd) end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        const bool crlf = !text.empty() && text.back() == '\r';
        if (crlf) text.remove_suffix(1);
        start = end + 1;
        ++lineNo;
        if (text.find('\r') != std::string_view::npos || text.find('\0') != std::string_view::npos) {
            error = "line " + std::to_string(lineNo) + ": a carriage return or a NUL inside the line";
            return false;
        }
        if (lineNo == 1) {
            result.zoneLine = std::string(text);
            result.lineEnd = crlf ? "\r\n" : "\n";
            continue;
        }
        ListLine line;
        line.text = std::string(text);
        bool allBlank = true;
        for (char c : text) allBlank = allBlank && blank(c);
        if (!allBlank && !parseCityLine(text, line, error)) {
            error = "line " + std::to_string(lineNo) + ": " + error;
            return false;
        }
        result.lines.push_back(std::move(line));
    }
    if (lineNo == 0) {
        error = "the file is empty (no zone line)";
        return false;
    }
    list = std::move(result);
    return true;
}

std::string writeListFile(const ListFile& list) {
    std::string out = list.byteOrderMark + list.zoneLine + list.lineEnd;
    for (const ListLine& line : list.lines) out += line.text + list.lineEnd;
    return out + list.tail;
}

std::string cityLineText(double latitude, double longitude, std::string_view name, std::string_view zone) {
    std::string text = degrees(latitude) + " " + degrees(longitude) + " " + std::string(name);
    if (!zone.empty()) text += " @" + std::string(zone);
    return text;
}

std::size_t cityCount(const ListFile& list) {
    std::size_t n = 0;
    for (const ListLine& line : list.lines) n += line.city ? 1 : 0;
    return n;
}

std::optional<std::size_t> findCity(const ListFile& list, std::string_view name) {
    const std::string want = foldText(name);
    std::optional<std::size_t> asShown;
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        if (!list.lines[i].city) continue;
        if (foldText(list.lines[i].name) == want) return i;
        if (!asShown && foldText(cutName(list.lines[i].name)) == want) asShown = i;
    }
    return asShown;
}

bool addCity(ListFile& list, ListLine city, bool asObserver, std::string& error) {
    if (cityCount(list) >= static_cast<std::size_t>(formats::MaxCities)) {
        error = "the list holds " + std::to_string(formats::MaxCities) + " cities, as many as the clock marks";
        return false;
    }
    if (const std::optional<std::size_t> held = findCity(list, city.name)) {
        error = "the list holds " + list.lines[*held].name + " already";
        return false;
    }
    city.city = true;
    city.text = cityLineText(city.latitude, city.longitude, city.name, city.zone);
    // Blank lines at the end stay at the end.
    std::size_t at = list.lines.size();
    while (at > 0 && !list.lines[at - 1].city) --at;
    list.lines.insert(list.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(city));
    if (asObserver) moveToFront(list, at);
    return true;
}

void moveToFront(ListFile& list, std::size_t index) {
    std::size_t first = 0;
    while (first < list.lines.size() && !list.lines[first].city) ++first;
    if (index <= first) return;
    ListLine line = std::move(list.lines[index]);
    list.lines.erase(list.lines.begin() + static_cast<std::ptrdiff_t>(index));
    list.lines.insert(list.lines.begin() + static_cast<std::ptrdiff_t>(first), std::move(line));
}

std::string cutName(std::string_view name) {
    std::string cut(firstCodePoints(name, formats::maxCityNameLength));
    while (!cut.empty() && blank(cut.back())) cut.pop_back();
    return cut;
}

}  // namespace places
