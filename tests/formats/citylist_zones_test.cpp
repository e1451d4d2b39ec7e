// The city list's zone forms: a zone named on the first line and a city's
// own zone after its name, as read, and as found in the tz database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/citylist.h"

namespace {

formats::CityList parsed(const std::string& text) {
    formats::CityList list;
    std::string error;
    EXPECT_TRUE(formats::parseCityList({text.begin(), text.end()}, list, error)) << text << ": " << error;
    return list;
}

TEST(CityListZones, AZoneByNameOnTheFirstLine) {
    const formats::CityList l = parsed("America/New_York \r\n40.71 -74.01 New York\r\n");
    EXPECT_EQ(l.namedZone, "America/New_York");
    EXPECT_EQ(l.zoneHours, 0);
    EXPECT_EQ(l.zoneName, "");
    ASSERT_EQ(l.cityCount, 1);
    EXPECT_EQ(l.cities[0].name, "New York");
    // The hours form as ever.
    EXPECT_EQ(parsed("5 EST\r\n40 -75 A\r\n").namedZone, "");
    for (const char* text : {"Europe/Berlin CET\r\n", "Europe/../x\r\n", "Zone-5.5\r\n"}) {
        formats::CityList list;
        std::string error;
        EXPECT_FALSE(formats::parseCityList({text, text + std::char_traits<char>::length(text)}, list, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST(CityListZones, ACitysOwnZoneAfterItsName) {
    struct Case {
        const char* line;
        const char* name;
        const char* zone;
    } cases[] = {
        {"35.68 139.69 Tokyo @Asia/Tokyo", "Tokyo", "Asia/Tokyo"},
        {"35.68 139.69 Tokyo   @Asia/Tokyo  ", "Tokyo", "Asia/Tokyo"},
        // The zone does not count in the name's 20 characters.
        {"-31.55 159.08 Lord Howe Island Settlement @Australia/Lord_Howe", "Lord Howe Island Set",
         "Australia/Lord_Howe"},
        // No blank before the "@", or blanks after it: part of the name.
        {"1 2 user@host", "user@host", ""},
        {"1 2 at @ home", "at @ home", ""},
        {"1 2 @Asia/Tokyo", "@Asia/Tokyo", ""},
    };
    for (const Case& c : cases) {
        const formats::CityList l = parsed(std::string("UTC\r\n") + c.line + "\r\n");
        ASSERT_EQ(l.cityCount, 1) << c.line;
        EXPECT_EQ(l.cities[0].name, c.name) << c.line;
        EXPECT_EQ(l.cities[0].zoneName, c.zone) << c.line;
        EXPECT_EQ(l.cities[0].line, 2);
    }
    formats::CityList list;
    std::string error;
    const std::string bad = "5 EST\r\n1 2 A\r\n3 4 B @Asia/../Tokyo\r\n";
    EXPECT_FALSE(formats::parseCityList({bad.begin(), bad.end()}, list, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// The zone stands outside the name's 20 characters however long the name:
// it is taken off the whole line before the name is cut, and a line
// longer than the clock reads whole is warned of with its line.
TEST(CityListZones, TheZoneOfALongLineIsReadBeforeTheNameIsCut) {
    const auto name = [](std::size_t length) {
        std::string n;
        for (std::size_t i = 0; n.size() < length; ++i) n += static_cast<char>('a' + i % 26);
        return n;
    };
    const auto longLine = [](std::size_t characters) {
        return "line 2: " + std::to_string(characters) +
               " characters after the longitude, more than the 80 the clock reads whole; the name keeps its "
               "first 20";
    };
    std::string acute;  // 40 e acute: 80 bytes of UTF-8, 40 characters
    for (int i = 0; i < 40; ++i) acute += "\xc3\xa9";
    struct Case {
        const char* what;
        std::string rest;  // after "1 2"
        std::string zone;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"a zone cut at its last character", " " + name(68) + " @Etc/GMT+10", "Etc/GMT+10", {longLine(81)}},
        {"a zone wholly past the 80th character", " " + name(79) + " @Pacific/Honolulu", "Pacific/Honolulu",
         {longLine(98)}},
        {"80 characters exactly", " " + name(68) + " @Etc/GMT+1", "Etc/GMT+1", {}},
        {"a long name without a zone", " " + name(120), "", {longLine(121)}},
        {"counted in characters, not bytes", " " + acute + " @Asia/Tokyo", "Asia/Tokyo", {}},
    };
    for (const Case& c : cases) {
        const std::string text = "UTC\r\n1 2" + c.rest + "\r\n3 4 Next\r\n";
        formats::CityList l;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(formats::parseCityList({text.begin(), text.end()}, l, error, warnings)) << c.what << ": " << error;
        ASSERT_EQ(l.cityCount, 2) << c.what;
        EXPECT_EQ(l.cities[0].zoneName, c.zone) << c.what;
        EXPECT_EQ(l.cities[0].name.size(), 20u) << c.what;
        EXPECT_EQ(l.cities[1].name, "Next") << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
    EXPECT_EQ(parsed("UTC\r\n1 2 " + name(68) + " @Etc/GMT+10\r\n").cities[0].name, name(20));
}

TEST(CityListZones, ZonesAreFoundOrReportedWithTheClosest) {
    formats::CityList l = parsed("Asia/Kolkata\r\n28.61 77.21 Delhi\r\n35.68 139.69 Tokyo @Asia/Tokyo\r\n");
    std::string report;
    ASSERT_TRUE(formats::findCityListZones(l, "solvarin.dat", report)) << report;
    EXPECT_TRUE(l.zone.valid());
    EXPECT_FALSE(l.cities[0].zone.valid());
    EXPECT_TRUE(l.cities[1].zone.valid());
    EXPECT_TRUE(formats::localZoneOf(l).named());

    l = parsed("5 EST\r\n28.61 77.21 Delhi\r\n35.68 139.69 Tokyo @Asia/Tokio\r\n");
    EXPECT_FALSE(formats::findCityListZones(l, "/home/u/solvarin.dat", report));
    EXPECT_EQ(report.rfind("Unknown time zone \"Asia/Tokio\" on line 3 of\n/home/u/solvarin.dat\nClosest known names: Asia/Tokyo", 0),
              0u)
        << report;
    EXPECT_FALSE(formats::localZoneOf(l).named());
}

}  // namespace
