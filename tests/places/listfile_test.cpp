// The city list read for editing: what it leaves as written, what it adds
// and moves, and what it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "places/listfile.h"

namespace {

places::ListFile parsed(const std::string& text) {
    places::ListFile list;
    std::string error;
    EXPECT_TRUE(places::parseListFile(text, list, error)) << error;
    return list;
}

places::ListLine city(double lat, double lon, const std::string& name, const std::string& zone = "") {
    places::ListLine c;
    c.latitude = lat;
    c.longitude = lon;
    c.name = name;
    c.zone = zone;
    return c;
}

}  // namespace

TEST(ListFile, WritesBackWhatItReadByteForByte) {
    const std::string texts[] = {
        "5 EST\n40.71 -74.01 New York\n51.51 -0.13 London\n",
        "5 EST\r\n40 -75 Philadelphia\r\n\r\n-33.9 151.2 Sydney\r\n",
        "0 UTC\n",
        "1 CET\n47.37   8.55\tZürich @Europe/Zurich\n35.68 139.69 Tokyo @Asia/Tokyo\n\x1a junk after the end",
        "America/New_York\n40.71 -74.01 New York @America/New_York\n",
        "\xEF\xBB\xBF" "5 EST\r\n40.71 -74.01 New York\r\n",
    };
    for (const std::string& t : texts) EXPECT_EQ(places::writeListFile(parsed(t)), t) << t;
}

TEST(ListFile, AByteOrderMarkIsNoPartOfTheZoneLine) {
    const places::ListFile list = parsed("\xEF\xBB\xBF" "5 EST\n40.71 -74.01 New York\n");
    EXPECT_EQ(list.zoneLine, "5 EST");
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(list.lines[0].name, "New York");
    // Only at the start of the file.
    EXPECT_EQ(parsed("5 EST\n40.71 -74.01 \xEF\xBB\xBFNew York\n").lines[0].name, "\xEF\xBB\xBFNew York");
}

TEST(ListFile, ReadsCitiesWithAndWithoutTheirZones) {
    const places::ListFile list =
        parsed("1 CET\n47.37 8.55 Zürich @Europe/Zurich\n\n1e1 -2.5 A @ sign\n0 0 Mail me @home\n");
    ASSERT_EQ(list.lines.size(), 4u);
    EXPECT_EQ(list.zoneLine, "1 CET");
    EXPECT_EQ(list.lines[0].name, "Zürich");
    EXPECT_EQ(list.lines[0].zone, "Europe/Zurich");
    EXPECT_FALSE(list.lines[1].city);
    EXPECT_DOUBLE_EQ(list.lines[2].latitude, 10.0);
    EXPECT_EQ(list.lines[2].name, "A @ sign") << "no zone name after the @";
    EXPECT_EQ(list.lines[3].name, "Mail me") << "split as the clock splits it; the clock finds no such zone";
    EXPECT_EQ(list.lines[3].zone, "home");
    EXPECT_EQ(places::cityCount(list), 3u);
}

TEST(ListFile, RefusesWhatItCannotWriteBackAsMeant) {
    const char* const texts[] = {
        "",
        "5 EST\nNew York 40.71 -74.01\n",
        "5 EST\n40.71\n",
        "5 EST\n40.71 -74.01 New\rYork\n",
        "5 EST\n40.71 -74.01 New York @../etc/passwd\n",
    };
    for (const char* t : texts) {
        places::ListFile list;
        std::string error;
        EXPECT_FALSE(places::parseListFile(t, list, error)) << t;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ListFile, AddsAtTheEndOrAsObserverInTheListsLineEnds) {
    places::ListFile list = parsed("5 EST\r\n\r\n40.71 -74.01 New York\r\n51.51 -0.13 London\r\n\r\n");
    std::string error;
    ASSERT_TRUE(places::addCity(list, city(47.36667, 8.55, "Zürich", "Europe/Zurich"), false, error));
    ASSERT_TRUE(places::addCity(list, city(-0.001, -0.004, "Null Island"), true, error));
    EXPECT_EQ(places::writeListFile(list),
              "5 EST\r\n\r\n0.00 0.00 Null Island\r\n40.71 -74.01 New York\r\n51.51 -0.13 London\r\n"
              "47.37 8.55 Zürich @Europe/Zurich\r\n\r\n");
    // Moving a city to the front keeps the others in their order.
    places::moveToFront(list, *places::findCity(list, "LONDON"));
    EXPECT_EQ(places::writeListFile(list),
              "5 EST\r\n\r\n51.51 -0.13 London\r\n0.00 0.00 Null Island\r\n40.71 -74.01 New York\r\n"
              "47.37 8.55 Zürich @Europe/Zurich\r\n\r\n");
}

TEST(ListFile, RefusesAFullListAndACityItHolds) {
    std::string text = "5 EST\n";
    for (int i = 0; i < 25; ++i) text += std::to_string(i) + " 0 City " + std::to_string(i) + "\n";
    places::ListFile full = parsed(text);
    std::string error;
    EXPECT_FALSE(places::addCity(full, city(1, 1, "One more"), false, error));
    EXPECT_NE(error.find("25 cities"), std::string::npos);
    EXPECT_EQ(places::writeListFile(full), text);

    places::ListFile list = parsed("5 EST\n47.37 8.55 Zurich\n");
    EXPECT_FALSE(places::addCity(list, city(47.37, 8.55, "ZÜRICH"), false, error));
    EXPECT_NE(error.find("the list holds Zurich already"), std::string::npos) << "named as the list holds it: " << error;
}

TEST(ListFile, FindsACityByItsWholeNameOrTheNameTheClockShows) {
    const places::ListFile list = parsed(
        "5 EST\n1 1 Sydney Harbour Bridge South\n2 2 Sydney Harbour Bridge\n3 3 Sydney Harbour Bridge North\n"
        "4 4 Zurich   \n");
    const struct {
        const char* name;
        std::optional<std::size_t> at;
    } cases[] = {
        {"Sydney Harbour Bridge", 1},           // whole, before a name that shows the same
        {"sydney harbour bridge north", 2},     // whole, as the search compares
        {"Sydney Harbour Bridg", 0},            // as shown: the first that shows so
        {"Sydney Harbour Bri", std::nullopt},   // no prefix search
        {"zurich", 3},                          // blanks after a name are not part of it
        {"Sydney Harbour Bridge Sout", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(places::findCity(list, c.name), c.at) << c.name;
}

TEST(ListFile, CutsNamesToTwentyCharacters) {
    EXPECT_EQ(places::cutName("Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch"), "Llanfairpwllgwyngyll");
    EXPECT_EQ(places::cutName("Saint-Rémy-de-Provence en haut"), "Saint-Rémy-de-Proven");
    EXPECT_EQ(places::cutName("Frankfurt am Main an der"), "Frankfurt am Main an") << "cut on a blank, trimmed";
    EXPECT_EQ(places::cutName("Zürich"), "Zürich");
}
