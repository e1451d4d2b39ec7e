// The city list in the clock: "solvarin.dat" read from the data directory
// into the run's list (the reader and the record are formats/citylist.h).
#pragma once

#include "formats/citylist.h"

namespace driver {

// The clock's code names the list's record and limits as its own.
using formats::City;
using formats::CityList;
using formats::localZoneOf;
using formats::MaxCities;
using formats::parseInteger16;

// Reads "solvarin.dat" from the data directory; any failure ends the
// program as a run-time failure naming the file, the line and the fault;
// the warnings go to standard error, naming the file.
CityList readCityList();

}  // namespace driver
