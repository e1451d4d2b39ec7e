/*
 * Checks how the text of a city list becomes a zone, up to 25 cities and an observer's position,
 * and what is refused or warned of on the way. The tests build lists as strings, and most pass
 * them through parsed(), which expects success, or refusal(), which expects failure and returns
 * the message. Tables of cases cover line ends, character sets, limits and bad numbers. The last
 * test reads single lines with readCityLine and holds the results against those of the whole-list
 * parser, so the two must be changed together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/codepage437.h"
#include "formats/citylist.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A failure is recorded with EXPECT and the list is returned all the same, because gtest's ASSERT
// macros cannot be used in a function that returns a value. Callers therefore assert cityCount
// before they index into cities.
formats::CityList parsed(const std::string& text) {
    formats::CityList list;
    std::string error;
    EXPECT_TRUE(formats::parseCityList(bytes(text), list, error)) << error;
    return list;
}

// The message comes back even when the text was wrongly accepted; it is then whatever the parser
// left in it, and the caller's search for a phrase fails as well.
std::string refusal(const std::string& text) {
    formats::CityList list;
    std::string error;
    EXPECT_FALSE(formats::parseCityList(bytes(text), list, error));
    return error;
}

const std::string threeCities = "5 EST\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n-33.9 151.2 Sydney\r\n";

}  // namespace

TEST(CityList, ZoneAndCitiesInFileOrder) {
    formats::CityList l = parsed(threeCities);
    EXPECT_EQ(l.zoneHours, 5);
    EXPECT_EQ(l.zoneName, "EST");
    ASSERT_EQ(l.cityCount, 3);
    EXPECT_EQ(l.cities[0].name, "Philadelphia");
    EXPECT_DOUBLE_EQ(l.cities[1].latitude, 51.5);
    EXPECT_DOUBLE_EQ(l.cities[1].longitude, -0.12);
    EXPECT_EQ(l.cities[2].name, "Sydney");
    // The observer stands at the first city of the list, held in radians while the cities keep
    // degrees.
    EXPECT_DOUBLE_EQ(l.observerLatitude, 40 * M_PI / 180);
    EXPECT_DOUBLE_EQ(l.observerLongitude, -75 * M_PI / 180);
}

TEST(CityList, CountingAndLineEnds) {
    struct Case {
        const char* what;
        std::string text;
        int count;
    };
    // The shortened text drops the two characters of the final CR LF. In the Ctrl-Z row the
    // literal is split because a hex escape takes in every hex digit that follows, and "41" would
    // become part of it.
    const Case cases[] = {
        {"every line ended", threeCities, 3},
        // The user's last city counts even without a line end after it.
        {"last line without a line end", threeCities.substr(0, threeCities.size() - 2), 3},
        {"line feeds alone", "5 EST\n40 -75 A\n41 -74 B\n", 2},
        {"blank lines between cities", "5 EST\r\n\r\n40 -75 A\r\n\r\n\r\n41 -74 B\r\n\r\n", 2},
        {"only the zone line", "5 EST\r\n", 0},
        {"Ctrl-Z ends the file", "5 EST\r\n40 -75 A\r\n\x1a" "41 -74 B\r\n", 1},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) {
        formats::CityList l = parsed(c.text);
        EXPECT_EQ(l.cityCount, c.count) << c.what;
    }
}

// A list saved by an editor that marks UTF-8 files: the mark before the
// first line is no part of it, and the list reads as without it.
TEST(CityList, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
    const std::string mark = "\xEF\xBB\xBF";
    // The three lists have an hours zone with cities, a named zone with a UTF-8 city name, and a
    // zone line alone.
    for (const std::string& text : {threeCities, std::string("Europe/Zurich\n47.37 8.55 Z\xc3\xbcrich\n"), std::string("5 EST\n")}) {
        const formats::CityList with = parsed(mark + text), without = parsed(text);
        EXPECT_EQ(with.zoneHours, without.zoneHours) << text;
        EXPECT_EQ(with.zoneName, without.zoneName) << text;
        EXPECT_EQ(with.namedZone, without.namedZone) << text;
        ASSERT_EQ(with.cityCount, without.cityCount) << text;
        for (int i = 0; i < with.cityCount; ++i) {
            EXPECT_EQ(with.cities[static_cast<std::size_t>(i)].name, without.cities[static_cast<std::size_t>(i)].name);
            // The mark must not shift the line numbers that later messages quote.
            EXPECT_EQ(with.cities[static_cast<std::size_t>(i)].line, without.cities[static_cast<std::size_t>(i)].line);
        }
    }
    // The mark alone is an empty list; a mark elsewhere is text.
    EXPECT_EQ(parsed(mark).cityCount, 0);
    // Inside a name the mark goes through the same conversion to code page 437 as other text.
    EXPECT_EQ(parsed("5 EST\n1 2 " + mark + "A\n").cities[0].name, base::utf8ToCp437(mark + "A").value_or(""));
    // Only one mark is passed over; the second becomes part of the zone line, which can then not
    // be read.
    EXPECT_NE(refusal(mark + mark + "5 EST\n").find("line 1"), std::string::npos);
}

TEST(CityList, MoreThan25CitiesKeepsTheFirst25) {
    std::string text = "0 UTC\r\n";
    for (int i = 1; i <= 30; ++i) text += std::to_string(i) + " " + std::to_string(-i) + " City" + std::to_string(i) + "\r\n";
    formats::CityList l = parsed(text);
    // The five cities too many are dropped without an error. City i is entry i - 1, so entry 24
    // must be City25.
    EXPECT_EQ(l.cityCount, 25);
    EXPECT_EQ(l.cities[24].name, "City25");
}

TEST(CityList, NamesAndZoneAreCut) {
    // Two blanks: the zone name starts with a blank and loses its last letter.
    EXPECT_EQ(parsed("5  EST\r\n").zoneName, " ES");
    formats::CityList l = parsed("5 EST\r\n1 2 A name far longer than twenty\r\n");
    // The cut is made at exactly 20 characters, here in the middle of "than".
    EXPECT_EQ(l.cities[0].name, "A name far longer th");
    // A text of more than 80 characters after the numbers: the name keeps
    // its first 20, the next line is read as usual.
    l = parsed("5 EST\r\n1 2 " + std::string(200, 'x') + "\r\n3 4 Next\r\n");
    ASSERT_EQ(l.cityCount, 2);
    // The rest of the long line must be used up, or the leftover x's would be taken for the next
    // latitude.
    EXPECT_EQ(l.cities[1].name, "Next");
    EXPECT_DOUBLE_EQ(l.cities[1].latitude, 3);
}

TEST(CityList, NoCitiesPutsTheObserverAtZero) {
    formats::CityList l = parsed("-1 CET\r\n");
    EXPECT_EQ(l.zoneHours, -1);
    EXPECT_EQ(l.observerLatitude, 0.0);
    EXPECT_EQ(l.observerLongitude, 0.0);
}

TEST(CityList, NumbersMayStandOnLaterLinesAndTakeExponents) {
    formats::CityList l = parsed("5 EST\r\n4e1\r\n-7.5E1 Far\r\n");
    ASSERT_EQ(l.cityCount, 1);
    EXPECT_DOUBLE_EQ(l.cities[0].latitude, 40);
    EXPECT_DOUBLE_EQ(l.cities[0].longitude, -75);
    EXPECT_EQ(l.cities[0].name, "Far");
}

TEST(CityList, UnreadableNumbersAreRefusedWithLineAndText) {
    struct Case {
        std::string text;
        const char* mustSay;
    };
    // Several of these are numbers to the C library but not to the list: nan, inf and hexadecimal
    // 0x10. 1e400 is too large for a double, and 1.2.3 is a number only up to its second point.
    // The message has to name the line, the text or the coordinate at fault.
    const Case cases[] = {
        {"5.5 EST\r\n", "\"5.5\""},           // the zone offset is whole hours only
        {"E.S.T\r\n", "\"E.S.T\""},        // a letter first: a zone name, and this is none
        {"40000 EST\r\n", "\"40000\""},        // beyond 16 bits
        {"5 EST\r\nforty -75 A\r\n", "line 2"},
        {"5 EST\r\n40 -75 A\r\nnan 0 B\r\n", "line 3"},
        {"5 EST\r\n40 inf A\r\n", "\"inf\""},
        {"5 EST\r\n0x10 1 A\r\n", "\"0x10\""},
        {"5 EST\r\n1e400 1 A\r\n", "\"1e400\""},
        {"5 EST\r\n1.2.3 1 A\r\n", "latitude"},
        {"5 EST\r\n40 -75 A\r\n41 -74 B\r\n42 x C\r\n", "longitude"},
    };
    for (const Case& c : cases) {
        const std::string error = refusal(c.text);
        EXPECT_NE(error.find(c.mustSay), std::string::npos) << "for " << c.text << " got: " << error;
    }
}

TEST(CityList, NamesAreReadAsUtf8WhereTheLineIsUtf8) {
    std::string thirtyAcute;  // e acute, two bytes in UTF-8, one in code page 437
    for (int i = 0; i < 30; ++i) thirtyAcute += "\xc3\xa9";
    struct Case {
        const char* what;
        std::string line;  // after "5 EST\r\n"
        std::string name;  // in code page 437
    };
    // A line that is valid UTF-8 is converted to code page 437, where u umlaut is 0x81 and e acute
    // 0x82; any other line keeps its bytes. Thirty e acutes are 60 bytes, so a cut at 20 bytes
    // would leave ten of them, while the cut at 20 characters leaves twenty.
    const Case cases[] = {
        {"letters code page 437 has", "47.4 8.5 Z\xc3\xbcrich\r\n", "Z\x81rich"},
        {"a letter and its combining accent", "47.4 8.5 Zu\xcc\x88rich\r\n", "Z\x81rich"},
        {"letters it lacks lose their accent", "35.7 139.7 T\xc5\x8dky\xc5\x8d\r\n", "Tokyo"},
        // The 1988 lists: code page 437 bytes, which are no UTF-8.
        {"code page 437 bytes", "47.4 8.5 Z\x81rich\r\n", "Z\x81rich"},
        {"Latin-1 bytes, as they are", "45.8 4.8 L\xe9on\r\n", "L\xe9on"},
        {"an overlong form is no UTF-8", "1 2 A\xc0\xaf\r\n", "A\xc0\xaf"},
        // Cut to 20 characters, not bytes.
        {"thirty characters of two bytes each", "1 2 " + thirtyAcute + "\r\n", std::string(20, '\x82')},
    };
    for (const Case& c : cases) {
        const formats::CityList l = parsed("5 EST\r\n" + c.line);
        ASSERT_EQ(l.cityCount, 1) << c.what;
        EXPECT_EQ(l.cities[0].name, c.name) << c.what;
    }
}

TEST(CityList, WarnsOfWhatIsTakenButLikelyNotMeant) {
    std::string cities25 = "0 UTC\r\n", cities30 = "0 UTC\r\n";
    for (int i = 1; i <= 30; ++i) {
        const std::string line = std::to_string(i) + " 0 City" + std::to_string(i) + "\r\n";
        if (i <= 25) cities25 += line;
        // The two blank lines after city 27 must neither count as cities nor end the count.
        cities30 += line + (i == 27 ? "\r\n\r\n" : "");
    }
    const std::string noZone = "no zone line and no city: the zone is 0 hours and the observer stands at latitude 0, "
                               "longitude 0";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"an empty file", "", {noZone}},
        {"a file of NULs", std::string(512, '\0'), {noZone}},
        {"blank lines only", "\r\n \t\r\n", {noZone}},
        {"a zone line without cities", "5 EST\r\n", {}},
        {"latitudes at and beyond the poles",
         "5 EST\r\n90 0 N\r\n-90 0 S\r\n95 0 A\r\n-90.5 0 B\r\n\r\n1.52e2 0 C\r\n",
         {"line 4: the latitude 95 is outside -90 to 90", "line 5: the latitude -90.5 is outside -90 to 90",
          "line 7: the latitude 1.52e2 is outside -90 to 90"}},
        {"25 cities", cities25, {}},
        {"25 cities and blank lines", cities25 + "\r\n\r\n", {}},
        {"26 cities", cities25 + "26 0 City26\r\n", {"line 27: 1 city after the 25th is not shown"}},
        // Counted as they would be read, whatever they hold.
        {"30 cities", cities30, {"line 27: 5 cities after the 25th are not shown"}},
        {"words after the 25th", cities25 + "x y z\r\n", {"line 27: 1 city after the 25th is not shown"}},
    };
    for (const Case& c : cases) {
        formats::CityList list;
        std::string error;
        std::vector<std::string> warnings;
        // Warnings do not refuse a list: the parse succeeds in every row.
        ASSERT_TRUE(formats::parseCityList(bytes(c.text), list, error, warnings)) << c.what << ": " << error;
        // Whole vectors are compared, so an extra warning or a different order fails too.
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// The editor's reading of one line is the clock's: the same numbers, the
// same zone split; the name as written (the clock's is cut to 20).
TEST(CityLine, ReadAloneAsTheClockReadsIt) {
    const char* const lines[] = {
        "40.71 -74.01 New York",
        "47.37   8.55\tZurich @Europe/Zurich",
        "4e1 -7.5E1 Tokyo   @Asia/Tokyo  ",
        "1 2 at @ home",
        "1 2 user@host",
        "-31.55 159.08 Lord Howe Island Settlement @Australia/Lord_Howe",
        "1 2",
        "1 2 ",
    };
    for (const char* line : lines) {
        formats::CityLine alone;
        ASSERT_EQ(formats::readCityLine(line, alone), formats::CityLineFault::none) << line;
        // The line is placed under a bare zone line to make it a complete list of one city.
        const formats::CityList l = parsed(std::string("UTC\r\n") + line + "\r\n");
        ASSERT_EQ(l.cityCount, 1) << line;
        // Exact equality is meant: both readers must turn the same digits into the same double.
        EXPECT_EQ(alone.latitude, l.cities[0].latitude) << line;
        EXPECT_EQ(alone.longitude, l.cities[0].longitude) << line;
        EXPECT_EQ(alone.zoneName, l.cities[0].zoneName) << line;
        EXPECT_EQ(alone.name.substr(0, formats::maxCityNameLength), l.cities[0].name) << line;
    }
    formats::CityLine city;
    EXPECT_EQ(formats::readCityLine("1 2 Lord Howe Island Settlement", city), formats::CityLineFault::none);
    // All 27 characters are kept; the list parser would stop after 20.
    EXPECT_EQ(city.name, "Lord Howe Island Settlement");

    struct Refusal {
        const char* line;
        formats::CityLineFault fault;
    };
    const Refusal refusals[] = {
        {"40.71", formats::CityLineFault::numbers},
        {"New York 40.71 -74.01", formats::CityLineFault::numbers},
        {"40.71 inf A", formats::CityLineFault::numbers},
        {"1 2 B @Asia/../Tokyo", formats::CityLineFault::zone},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(formats::readCityLine(r.line, city), r.fault) << r.line;
    // The zone is filled in even when it is refused, so a caller can show it. This reads what the
    // last row of the table left in city, so that row has to stay last.
    EXPECT_EQ(city.zoneName, "Asia/../Tokyo");
}
