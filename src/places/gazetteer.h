// The gazetteer: the world's places with their names in every script,
// country, first-level region, place, population and time zone, as the
// file places.tsv of the installed data holds them.
//
// The file is UTF-8 text, one place a line, most populous first, its lines
// ended by LF or CR LF.  Lines that begin with '#' are comments.  A place's line has nine fields
// separated by tabs:
//
//   name  ascii-name  alternate-names  country  region  latitude  longitude  population  zone
//
// The ASCII name is empty when it is the name itself; the alternate names
// are separated by commas (an empty one is passed over); the country is the two
// letters of ISO 3166; the region is the code of the first-level division
// within the country (empty where there is none); latitude and longitude
// are degrees, north and east positive; the population a whole number;
// the zone a name of the tz database (Europe/Zurich).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace places {

struct Place {
    std::string_view name;        // UTF-8
    std::string_view asciiName;   // never empty: the name where the file leaves it out
    std::string_view alternates;  // comma-separated
    std::string_view country;
    std::string_view region;
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    std::int64_t population = 0;
    std::string_view zone;
};

// A gazetteer's text, which it keeps (a string, or the file mapped), and
// where each place's line is.  A place is read from its line when it is
// asked for: a search reads every line's names once and the rest only of
// the places it finds, and no table of all places is built.
struct Gazetteer {
    struct Line {
        std::uint32_t start;  // offset of the line in text
        std::uint32_t end;    // offset of its line end, CR LF or LF (or the end of text)
    };
    std::string_view text;
    std::shared_ptr<const void> storage;
    std::vector<Line> lines;  // the place lines, comments left out

    std::size_t size() const { return lines.size(); }

    // Place i, its fields pointing into text; false for a line that is not
    // a place's (which a gazetteer read by parseGazetteer never has).
    bool place(std::size_t i, Place& place) const;

    // Only the names of place i, as the search reads them: the first three
    // fields (those that a line has).
    struct Names {
        std::string_view name, asciiName, alternates;
    };
    Names names(std::size_t i) const {
        const char* p = text.data() + lines[i].start;
        const char* const end = text.data() + lines[i].end;
        const char* q = p;
        while (q < end && *q != '\t') ++q;
        Names n;
        n.name = std::string_view(p, static_cast<std::size_t>(q - p));
        if (q == end) return n;
        p = ++q;
        while (q < end && *q != '\t') ++q;
        n.asciiName = q == p ? n.name : std::string_view(p, static_cast<std::size_t>(q - p));
        if (q == end) return n;
        p = ++q;
        const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
        q = tab ? static_cast<const char*>(tab) : end;
        n.alternates = std::string_view(p, static_cast<std::size_t>(q - p));
        return n;
    }
};

// Reads the gazetteer in text (kept by the result), every line checked,
// and the order: most populous first.
// On a fault returns false with the line and the fault in error, and
// leaves gazetteer empty.
bool parseGazetteer(std::string text, Gazetteer& gazetteer, std::string& error);

// Maps the gazetteer file at path and reads it as parseGazetteer does;
// false with a message naming the file and why it cannot be used (it
// cannot be read, a line and its fault, it holds no place).
bool loadGazetteer(const std::string& path, Gazetteer& gazetteer, std::string& error);

// Calls f for each alternate name of a place.
template <typename F>
void forEachAlternate(std::string_view alternates, F&& f) {
    std::size_t start = 0;
    while (start < alternates.size()) {
        std::size_t comma = alternates.find(',', start);
        if (comma == std::string_view::npos) comma = alternates.size();
        if (comma > start) f(alternates.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace places
