// Time zones of the tz database, by name: the offset of local time from
// universal time and the zone's abbreviation at any instant, daylight
// saving and half-hour zones included, and local time back to universal
// time.  The rules come from the system's tz database (/usr/share/zoneinfo,
// or the directory TZDIR names) through the cctz library, which reads a
// zone's file once, when it is first found, and keeps its transitions for
// the rest of the run; nothing here reads a file again per lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace timecal {

// A found zone's name and rules, and what its last lookup learnt: the span
// of instants around it over which the offset and abbreviation stay as
// they were, so that a clock that runs on normally looks the zone up again
// only when it changes (zone.cpp).
struct ZoneRules;

// A zone that was found, holding its rules; its copies share them (and the
// span of the last lookup).  Nothing is kept anywhere else: the record that
// holds a zone (the city list) owns what it knows.  The default value is
// no zone.  Two zones are equal when they are the same zone of the
// database (or both no zone).
struct Zone {
    std::shared_ptr<ZoneRules> rules;
    bool valid() const { return rules != nullptr; }
    friend bool operator==(const Zone& a, const Zone& b);
};

// The longest zone abbreviation shown ("+0545", "CEST"); longer ones are cut.
inline constexpr std::size_t maxZoneAbbreviationLength = 5;

// Whether a text has the form of a tz database name: ASCII letters,
// digits and "_", "-", "+", parts separated by single "/", beginning with
// a letter, at most 64 characters.  Paths ("/etc/localtime", "../x") and
// the machine's own "localtime" are not names.
bool isZoneNameForm(std::string_view name);

// The zone of that name (case as written: "Europe/Berlin"); no zone when
// the name has not the form of one or the tz database lacks it, or holds
// something other than a regular file under it (a named pipe, a device, a
// directory), which is never opened.  The tz library reads a zone's file
// the first time it is found in the run.  An ending signal that came while
// the file was read ends the run there (platform::checkSignals), so that a
// read it cut short is not taken for a zone the database lacks.
Zone findZone(std::string_view name);

// The name the zone was found by.
const std::string& zoneName(const Zone& zone);

// The zone at one instant, given in seconds of universal time since
// 1970-01-01 00:00.
struct ZoneState {
    std::int32_t offsetSeconds = 0;  // local time less universal time
    bool daylight = false;           // a daylight-saving (non-standard) offset
    std::string abbreviation;        // at most maxZoneAbbreviationLength characters
};
ZoneState zoneStateAt(const Zone& zone, std::int64_t utSeconds);

// Local time less universal time at an instant: zoneStateAt's offset
// without the abbreviation.
std::int32_t zoneOffsetAt(const Zone& zone, std::int64_t utSeconds);

// The instant of a local time of the zone, the local time given as civil
// seconds since 1970-01-01 00:00 (fields already counted together, see
// civilSeconds in instant.h).  A local time that a change of offset skips
// (02:30 on the morning the clocks go forward) is read with the offset in
// force before the change, so it lands as far after the change as it
// names after the last valid time (03:30 daylight time); one that a
// change repeats (01:30 on the night the clocks go back) is the first of
// the two (daylight time).  Python's zoneinfo reads both the same way
// (its fold 0).
std::int64_t utSecondsOfLocal(const Zone& zone, std::int64_t localSeconds);

// The names of the tz database closest to a name that was not found, at
// most `count`, nearest first: spelling slips and case ("Europe/Berln",
// "europe/berlin") and a city without its region ("Kolkata").  Reads the
// database's list of names (tzdata.zi, or the directory itself); meant
// for the report of a name that was not found, never for a running clock.
// A tzdata.zi that is not a regular file is passed over; an ending signal
// that came meanwhile ends the run.
std::vector<std::string> closestZoneNames(std::string_view name, std::size_t count = 3);

}  // namespace timecal
