// The search by name, on the shipped gazetteer and on small lists that show
// its order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "places/gazetteer.h"
#include "places/search.h"

namespace {

const places::Gazetteer& shipped() {
    static places::Gazetteer g = [] {
        places::Gazetteer r;
        std::string error;
        EXPECT_TRUE(places::loadGazetteer(std::string(SOLVARIN_SOURCE_DIR) + "/data/places.tsv", r, error)) << error;
        return r;
    }();
    return g;
}

places::Place placeOf(const places::Gazetteer& g, const places::Match& m) {
    places::Place p;
    EXPECT_TRUE(g.place(m.place, p));
    return p;
}

std::vector<places::Match> find(const places::Gazetteer& g, const std::string& text, std::size_t limit = 50) {
    return places::search(g, places::parseQuery(text), limit);
}

}  // namespace

TEST(Search, FindsCitiesAsTheyAreTyped) {
    const places::Gazetteer& g = shipped();
    const struct {
        const char* text;
        const char* name;
        const char* country;
        const char* zone;
    } cases[] = {
        {"zurich", "Zürich", "CH", "Europe/Zurich"},
        {"sao paulo", "São Paulo", "BR", "America/Sao_Paulo"},
        {"SAO PAULO", "São Paulo", "BR", "America/Sao_Paulo"},
        {"lodz", "Łódź", "PL", "Europe/Warsaw"},
        {"москва", "Moscow", "RU", "Europe/Moscow"},
        {"東京", "Tokyo", "JP", "Asia/Tokyo"},
        {"koln", "Köln", "DE", "Europe/Berlin"},
        {"cologne", "Köln", "DE", "Europe/Berlin"},
        {"new york city", "New York City", "US", "America/New_York"},
        {"ndjamena", "N'Djamena", "TD", "Africa/Ndjamena"},
        {"Paris, US", "Paris", "US", "America/Chicago"},
        {"paris,fr", "Paris", "FR", "Europe/Paris"},
    };
    for (const auto& c : cases) {
        const auto found = find(g, c.text);
        ASSERT_FALSE(found.empty()) << c.text;
        const places::Place p = placeOf(g, found[0]);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.country, c.country) << c.text;
        EXPECT_EQ(p.zone, c.zone) << c.text;
    }
    const places::Place zurich = placeOf(g, find(g, "zurich")[0]);
    EXPECT_NEAR(zurich.latitude, 47.37, 0.005);
    EXPECT_NEAR(zurich.longitude, 8.55, 0.005);
}

TEST(Search, SeveralOfANameComeMostPopulousFirst) {
    const places::Gazetteer& g = shipped();
    const auto found = find(g, "springfield");
    std::vector<places::Place> whole;
    for (const auto& m : found)
        if (m.kind == places::MatchKind::whole) whole.push_back(placeOf(g, m));
    ASSERT_GE(whole.size(), 4u);
    for (std::size_t i = 1; i < whole.size(); ++i) EXPECT_GE(whole[i - 1].population, whole[i].population);
    EXPECT_EQ(whole[0].region, "MO");
    EXPECT_TRUE(find(g, "xqzvw").empty());
    EXPECT_TRUE(find(g, "  ").empty());
    EXPECT_EQ(find(g, "springfield", 3).size(), 3u);
}

namespace {

// Each match of a search as "name/region" and its kind.
std::vector<std::pair<std::string, places::MatchKind>> kinds(const places::Gazetteer& g,
                                                             const std::vector<places::Match>& found) {
    std::vector<std::pair<std::string, places::MatchKind>> got;
    for (const auto& m : found) {
        const places::Place p = placeOf(g, m);
        got.push_back({std::string(p.name) + "/" + std::string(p.region), m.kind});
    }
    return got;
}

}  // namespace

TEST(Search, OwnWholeNamesComeFirstThenOtherNamesThenBeginnings) {
    // Each later kind holds a more populous place; the kinds still come in
    // their order: own name whole, another name whole, own name begun,
    // another name begun (only when no name is the whole text).
    places::Gazetteer g;
    std::string error;
    ASSERT_TRUE(places::parseGazetteer(
        "Big Town\t\tPortlandia,Port\tUS\tME\t43.6\t-70.3\t1000000\tAmerica/New_York\n"
        "Portland Heights\t\t\tUS\tOR\t45.5\t-122.7\t900000\tAmerica/Los_Angeles\n"
        "Old Port\t\tPortland\tGB\tENG\t50.6\t-2.4\t800000\tEurope/London\n"
        "Portland\t\t\tUS\tOR\t45.52\t-122.68\t650000\tAmerica/Los_Angeles\n"
        "Portland\t\t\tUS\tME\t43.66\t-70.26\t68000\tAmerica/New_York\n"
        "Small\t\tPortland\tAU\tVIC\t-38.3\t141.6\t11000\tAustralia/Melbourne\n",
        g, error))
        << error;
    using K = places::MatchKind;
    const std::vector<std::pair<std::string, places::MatchKind>> want = {
        {"Portland/OR", K::whole}, {"Portland/ME", K::whole}, {"Old Port/ENG", K::otherWhole},
        {"Small/VIC", K::otherWhole}, {"Portland Heights/OR", K::prefix}};
    EXPECT_EQ(kinds(g, find(g, "portland")), want);
    const auto four = find(g, "portland", 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(placeOf(g, four[3]).name, "Small");
    // Without a whole match, the beginnings of other names too, after those
    // of own names.
    EXPECT_EQ(kinds(g, find(g, "portla")),
              (std::vector<std::pair<std::string, places::MatchKind>>{{"Portland Heights/OR", K::prefix},
                                                                      {"Portland/OR", K::prefix},
                                                                      {"Portland/ME", K::prefix},
                                                                      {"Big Town/ME", K::otherPrefix},
                                                                      {"Old Port/ENG", K::otherPrefix},
                                                                      {"Small/VIC", K::otherPrefix}}));
    EXPECT_EQ(kinds(g, find(g, "portlandi")),
              (std::vector<std::pair<std::string, places::MatchKind>>{{"Big Town/ME", K::otherPrefix}}));
    // A region narrows as a country does.
    EXPECT_EQ(kinds(g, find(g, "portland, me")),
              (std::vector<std::pair<std::string, places::MatchKind>>{{"Portland/ME", K::whole}}));
    EXPECT_EQ(kinds(g, find(g, "port, me")),
              (std::vector<std::pair<std::string, places::MatchKind>>{{"Big Town/ME", K::otherWhole},
                                                                      {"Portland/ME", K::prefix}}));
}

TEST(Search, OnTheShippedGazetteerAPlacesOwnNameComesFirst) {
    const places::Gazetteer& g = shipped();
    const struct {
        const char* text;
        std::vector<std::string> first;  // the names of the first matches, in order
        const char* notListed;
    } cases[] = {
        // Luanda was once São Paulo de Luanda.
        {"sao paulo", {"São Paulo"}, "Luanda"},
        // North Canton, Ohio, has "Berlin" among its other names.
        {"berlin", {"Berlin", "North Canton"}, ""},
        {"moskva", {"Moscow"}, ""},
    };
    for (const auto& c : cases) {
        const auto found = find(g, c.text, 10);
        ASSERT_GE(found.size(), c.first.size()) << c.text;
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(placeOf(g, found[i]).name, c.first[i]) << c.text;
        for (const auto& m : found) EXPECT_NE(placeOf(g, m).name, c.notListed) << c.text;
    }
    EXPECT_EQ(find(g, "berlin")[0].kind, places::MatchKind::whole);
    EXPECT_EQ(find(g, "berlin")[1].kind, places::MatchKind::otherWhole);
}

TEST(Search, EditDistanceCountsEditsOfCodePoints) {
    const struct {
        std::u32string a, b;
        std::size_t want;
    } cases[] = {
        {U"", U"", 0},           {U"berlin", U"berlin", 0}, {U"berln", U"berlin", 1}, {U"berlin", U"berln", 1},
        {U"tokio", U"tokyo", 1}, {U"ab", U"ba", 1},         {U"kathmandoo", U"kathmandu", 2},
        {U"", U"bern", 4},       {U"東京", U"東都", 1},     {U"abc", U"cab", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(places::editDistance(c.a, c.b), c.want);
}

TEST(Search, ClosestPlacesForATextThatMatchesNothing) {
    places::Gazetteer g;
    std::string error;
    ASSERT_TRUE(places::parseGazetteer(
        "Berlin\t\t\tDE\t16\t52.52\t13.41\t3400000\tEurope/Berlin\n"
        "Belem\t\tBeren,XRL\tBR\t16\t-1.46\t-48.5\t1500000\tAmerica/Belem\n"
        "Bern\t\t\tCH\tBE\t46.95\t7.45\t120000\tEurope/Zurich\n"
        "Berlingerode\t\t\tDE\t16\t51.46\t10.24\t9000\tEurope/Berlin\n"
        "Berlín\t\t\tCO\t05\t6.3\t-75.5\t2000\tAmerica/Bogota\n",
        g, error))
        << error;
    const auto names = [&](const std::string& text, std::size_t count) {
        std::vector<std::string> got;
        for (const std::size_t i : places::closestPlaces(g, places::parseQuery(text), count)) {
            places::Place p;
            EXPECT_TRUE(g.place(i, p));
            got.push_back(std::string(p.name) + "/" + std::string(p.country));
        }
        return got;
    };
    using V = std::vector<std::string>;
    // One edit each: own names before Belém's other name, the most
    // populous first; Berlingerode is too far, and a code of three letters
    // is close to no word of five.
    EXPECT_EQ(names("Berln", 10), (V{"Berlin/DE", "Bern/CH", "Berlín/CO", "Belem/BR"}));
    EXPECT_EQ(names("Berln", 2), (V{"Berlin/DE", "Bern/CH"}));
    EXPECT_EQ(names("BERLN, CO", 10), (V{"Berlín/CO"}));
    // Fewer edits first, whatever the population.
    EXPECT_EQ(names("Berlinger", 10), (V{"Berlingerode/DE"}));
    EXPECT_EQ(names("xrlqz", 10), V{});
    EXPECT_EQ(names("xrlq", 10), (V{"Belem/BR"}));
    EXPECT_EQ(names("", 10), V{});
    EXPECT_EQ(names("Berln", 0), V{});
}

TEST(Search, ComparesNamesWholeOrByTheirBeginning) {
    using M = places::NameMatch;
    const struct {
        const char* name;
        const char* text;
        M want;
    } cases[] = {
        {"Zürich", "zurich", M::whole},   {"Zürich", "zur", M::prefix},     {"Zürich", "zurichsee", M::none},
        {"Saint-Denis", "saint denis", M::whole}, {"Saint-Denis", "saint  ", M::prefix},
        {"New York ", "new york", M::whole}, {"Straße", "stras", M::prefix}, {"Straße", "strasse", M::whole},
        {"Århus", "arhus", M::whole},     {"", "a", M::none},               {"Zug", "", M::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(places::matchName(c.name, places::parseQuery(c.text).name), c.want) << c.name << " / " << c.text;
}
