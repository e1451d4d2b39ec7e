// The city list file read for editing: its zone line and its lines kept as
// written, each city line also read, by the clock's reader of a city line
// (formats/citylist.h), into latitude, longitude, name and the city's own
// zone, so that an edit changes only the lines it means to and writes new
// lines in the list's own line ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace places {

struct ListLine {
    std::string text;  // as written, without its line end
    bool city = false;
    double latitude = 0.0;
    double longitude = 0.0;
    std::string name;  // without the zone
    std::string zone;  // the city's own zone, empty when it has none
};

struct ListFile {
    std::string byteOrderMark;    // a UTF-8 byte order mark before the first line, if any
    std::string zoneLine;         // the first line, without the mark and its line end
    std::vector<ListLine> lines;  // the lines after it (cities and blank lines)
    std::string lineEnd = "\n";   // that of the first line
    std::string tail;             // from a Ctrl-Z on: the clock reads no further
};

// Reads a city list for editing; false with the line and the fault in
// error for anything the editor would not write back as it was meant.
bool parseListFile(std::string_view bytes, ListFile& list, std::string& error);

// The list's bytes: the mark, the zone line, every line and the tail.
std::string writeListFile(const ListFile& list);

// A city line in the form the clock reads: "LAT LON NAME", then " @ZONE"
// when the city has a zone of its own.
std::string cityLineText(double latitude, double longitude, std::string_view name, std::string_view zone);

std::size_t cityCount(const ListFile& list);

// The index in list.lines of the first city whose name folds to the same
// text as name; else of the first whose name as the clock shows it, and
// list prints it (cutName), does; or none.
std::optional<std::size_t> findCity(const ListFile& list, std::string_view name);

// Adds a city at the end, or first with asObserver.  false with a reason
// when the list holds as many cities as the clock marks
// (formats::MaxCities) already or a city of that name (named as the list
// holds it).
bool addCity(ListFile& list, ListLine city, bool asObserver, std::string& error);

// Makes the city at index the first city of the list (the observer).
void moveToFront(ListFile& list, std::size_t index);

// A name as the clock can hold it: its first formats::maxCityNameLength
// characters, blanks trimmed.
std::string cutName(std::string_view name);

}  // namespace places
