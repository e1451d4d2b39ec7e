// The gazetteer file: the shipped one holds what it promises; a damaged
// line is refused with its line number.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "places/gazetteer.h"

namespace {

std::string shippedPath() { return std::string(SOLVARIN_SOURCE_DIR) + "/data/places.tsv"; }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const char* const zurichLine =
    "Zürich\tZurich\tCirihe,Zuerich,Цюрих,チューリッヒ\tCH\tZH\t47.36667\t8.55\t341730\tEurope/Zurich";

}  // namespace

TEST(Gazetteer, TheShippedFileHoldsTheWorldsCities) {
    places::Gazetteer g;
    std::string error;
    ASSERT_TRUE(places::parseGazetteer(readAll(shippedPath()), g, error)) << error;
    EXPECT_GE(g.size(), 20000u);
    std::int64_t last = INT64_MAX;
    std::set<std::string_view> countries, zones;
    std::size_t withOtherScripts = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        places::Place p;
        ASSERT_TRUE(g.place(i, p)) << i;
        EXPECT_LE(p.population, last) << p.name << ": most populous first";
        last = p.population;
        countries.insert(p.country);
        zones.insert(p.zone);
        for (unsigned char c : p.alternates) {
            if (c >= 0xE0) {  // a character beyond Latin, Greek and Cyrillic
                ++withOtherScripts;
                break;
            }
        }
    }
    EXPECT_GT(countries.size(), 200u);
    EXPECT_GT(zones.size(), 300u);
    EXPECT_GT(withOtherScripts, g.size() / 3);
    // Installed compact: at most 6 MB.
    EXPECT_LE(g.text.size(), 6u * 1000 * 1000);
}

TEST(Gazetteer, ReadsEveryFieldOfALine) {
    places::Gazetteer g;
    std::string error;
    ASSERT_TRUE(places::parseGazetteer(std::string("# a comment\n") + zurichLine + "\n" +
                                           "Zug\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich\n",
                                       g, error))
        << error;
    ASSERT_EQ(g.size(), 2u);
    places::Place p;
    ASSERT_TRUE(g.place(0, p));
    EXPECT_EQ(p.name, "Zürich");
    EXPECT_EQ(p.asciiName, "Zurich");
    EXPECT_EQ(p.alternates, "Cirihe,Zuerich,Цюрих,チューリッヒ");
    EXPECT_EQ(p.country, "CH");
    EXPECT_EQ(p.region, "ZH");
    EXPECT_DOUBLE_EQ(p.latitude, 47.36667);
    EXPECT_DOUBLE_EQ(p.longitude, 8.55);
    EXPECT_EQ(p.population, 341730);
    EXPECT_EQ(p.zone, "Europe/Zurich");
    ASSERT_TRUE(g.place(1, p));
    EXPECT_EQ(p.asciiName, "Zug") << "an empty ASCII name is the name";
    const places::Gazetteer::Names n = g.names(1);
    EXPECT_EQ(n.name, "Zug");
    EXPECT_EQ(n.asciiName, "Zug");
    EXPECT_EQ(n.alternates, "");
}

TEST(Gazetteer, RefusesDamagedLinesNamingThem) {
    const struct {
        const char* line;
        const char* fault;
    } cases[] = {
        {"Zug\t\t\tCH\tZG\t47.17\t8.52\t30000", "8 fields, not 9"},
        {"Zug\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich\tx", "more than 9 fields"},
        {"\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich", "name"},
        {"Z\x01g\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich", "control"},
        {"Zug\t\t\tCHE\tZG\t47.17\t8.52\t30000\tEurope/Zurich", "country"},
        {"Zug\t\t\tCH\tZ G\t47.17\t8.52\t30000\tEurope/Zurich", "region"},
        {"Zug\t\t\tCH\tZG\t97.17\t8.52\t30000\tEurope/Zurich", "latitude"},
        {"Zug\t\t\tCH\tZG\t47.17\t8.5x\t30000\tEurope/Zurich", "longitude"},
        {"Zug\t\t\tCH\tZG\tnan\t8.52\t30000\tEurope/Zurich", "latitude"},
        {"Zug\t\t\tCH\tZG\t47.17\t8.52\t-3\tEurope/Zurich", "population"},
        {"Zug\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope Zurich", "zone"},
        {"Zug\t\t\tCH\tZG\t47.17\t8.52\t400000\tEurope/Zurich", "most populous first"},
    };
    for (const auto& c : cases) {
        places::Gazetteer g;
        std::string error;
        EXPECT_FALSE(places::parseGazetteer(std::string("# header\n") + zurichLine + "\n" + c.line + "\n", g, error))
            << c.line;
        EXPECT_NE(error.find("line 3:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(g.size(), 0u);
    }
}

TEST(Gazetteer, LoadingMapsTheFileAndNamesAMissingOne) {
    places::Gazetteer g;
    std::string error;
    ASSERT_TRUE(places::loadGazetteer(shippedPath(), g, error)) << error;
    EXPECT_GE(g.size(), 20000u);
    EXPECT_FALSE(places::loadGazetteer("/nonexistent/places.tsv", g, error));
    EXPECT_NE(error.find("/nonexistent/places.tsv"), std::string::npos);
    EXPECT_FALSE(places::loadGazetteer(SOLVARIN_SOURCE_DIR, g, error)) << "a directory";
}

TEST(Gazetteer, AFileThatCannotBeUsedIsRefusedNamingItsFault) {
    const std::string good = std::string("# header\n") + zurichLine + "\n" +
                             "Zug\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich\n";
    const struct {
        const char* what;
        std::string text;
        const char* fault;  // nullptr: read, two places
    } cases[] = {
        {"empty", "", "holds no place"},
        {"comments only", "# header\n\n", "holds no place"},
        {"cut inside a line", good.substr(0, good.size() - 21), "line 3: 7 fields, not 9"},
        {"cut after a tab", good.substr(0, good.find("\t47.17") + 1), "line 3: 6 fields, not 9"},
        {"not a gazetteer", "\x7f" "ELF\x02\x01\x01\n\x00\x00", "line 1: 1 field, not 9"},
        {"a control character in a name", std::string(zurichLine) + "\nZ\xc2\x9bg\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich\n",
         "line 2: the name is empty or holds control characters"},
        {"CRLF line ends", "# header\r\n" + std::string(zurichLine) + "\r\nZug\t\t\tCH\tZG\t47.17\t8.52\t30000\tEurope/Zurich\r\n", nullptr},
        {"no line end at the end", good.substr(0, good.size() - 1), nullptr},
    };
    const std::string path = std::string(::testing::TempDir()) + "gazetteer-" + std::to_string(::getpid()) + ".tsv";
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        places::Gazetteer g;
        std::string error;
        const bool ok = places::loadGazetteer(path, g, error);
        if (!c.fault) {
            ASSERT_TRUE(ok) << c.what << ": " << error;
            ASSERT_EQ(g.size(), 2u) << c.what;
            places::Place p;
            ASSERT_TRUE(g.place(1, p)) << c.what;
            EXPECT_EQ(p.zone, "Europe/Zurich") << c.what;
            EXPECT_EQ(g.names(1).name, "Zug");
            continue;
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error, "the gazetteer " + path + ": " + c.fault) << c.what;
        EXPECT_EQ(g.size(), 0u) << c.what;
    }
    std::remove(path.c_str());
}

