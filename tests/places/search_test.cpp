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

TEST(Search, WholeNamesComeBeforeNamesThatBeginWithTheText) {
    // The prefix match is the more populous; the whole name still comes first.
    places::Gazetteer g;
    std::string error;
    ASSERT_TRUE(places::parseGazetteer(
        "Portland Heights\t\t\tUS\tOR\t45.5\t-122.7\t900000\tAmerica/Los_Angeles\n"
        "Portland\t\t\tUS\tOR\t45.52\t-122.68\t650000\tAmerica/Los_Angeles\n"
        "Big Town\t\tPortlandia,Port\tUS\tME\t43.6\t-70.3\t500000\tAmerica/New_York\n"
        "Portland\t\t\tUS\tME\t43.66\t-70.26\t68000\tAmerica/New_York\n"
        "Small\t\tPortland\tAU\tVIC\t-38.3\t141.6\t11000\tAustralia/Melbourne\n",
        g, error))
        << error;
    const auto found = find(g, "portland");
    ASSERT_EQ(found.size(), 5u);
    std::vector<std::pair<std::string, places::MatchKind>> got;
    for (const auto& m : found) {
        const places::Place p = placeOf(g, m);
        got.push_back({std::string(p.name) + "/" + std::string(p.region), m.kind});
    }
    using K = places::MatchKind;
    const std::vector<std::pair<std::string, places::MatchKind>> want = {
        {"Portland/OR", K::whole}, {"Portland/ME", K::whole}, {"Small/VIC", K::whole},
        {"Portland Heights/OR", K::prefix}, {"Big Town/ME", K::prefix}};
    EXPECT_EQ(got, want);
    const auto four = find(g, "portland", 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[3].kind, places::MatchKind::prefix);
    EXPECT_EQ(placeOf(g, four[3]).name, "Portland Heights");
    // A region narrows as a country does.
    const auto maine = find(g, "portland, me");
    ASSERT_EQ(maine.size(), 2u);
    EXPECT_EQ(placeOf(g, maine[0]).name, "Portland");
    EXPECT_EQ(placeOf(g, maine[1]).name, "Big Town");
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
