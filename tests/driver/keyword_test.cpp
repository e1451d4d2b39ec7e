#include <gtest/gtest.h>

#include "driver/options.h"
#include "driver/run.h"
#include "platform/platform.h"

namespace {

driver::DisplayOptions after(std::initializer_list<const char*> words) {
    driver::DisplayOptions o;
    for (const char* w : words) driver::applyOptionWord(o, w);
    return o;
}

}  // namespace

TEST(Keywords, DefaultsAreTheDocumentedOnes) {
    driver::DisplayOptions o = after({});
    EXPECT_EQ(o.shadeSide, map::ShadeSide::day);
    EXPECT_EQ(o.mapNumber, 1);
    EXPECT_FALSE(o.lineFlag);
    EXPECT_FALSE(o.showCityNames);
    EXPECT_FALSE(o.showCityMarks);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.showTitle);
    EXPECT_EQ(o.legendMode, solar::LegendMode::full);
    EXPECT_FALSE(o.twilight);
    EXPECT_FALSE(o.precise);
}

TEST(Keywords, EachWordSetsItsField) {
    EXPECT_EQ(after({"rev"}).shadeSide, map::ShadeSide::night);
    EXPECT_EQ(after({"REV", "NORM"}).shadeSide, map::ShadeSide::day);  // later words override earlier ones
    EXPECT_TRUE(after({"Line"}).lineFlag);
    EXPECT_FALSE(after({"LINE", "noline"}).lineFlag);
    EXPECT_TRUE(after({"CITY"}).showCityNames);
    EXPECT_FALSE(after({"CITY", "NOCITY"}).showCityNames);
    EXPECT_TRUE(after({"mark"}).showCityMarks);
    EXPECT_FALSE(after({"MARK", "NOMARK"}).showCityMarks);
    EXPECT_FALSE(after({"SOUND"}).quiet);
    EXPECT_TRUE(after({"SOUND", "QUIET"}).quiet);
    EXPECT_FALSE(after({"NOCOPY"}).showTitle);
    EXPECT_EQ(after({"NONE"}).legendMode, solar::LegendMode::none);
    EXPECT_EQ(after({"time"}).legendMode, solar::LegendMode::time);
    EXPECT_EQ(after({"NONE", "FULL"}).legendMode, solar::LegendMode::full);
    EXPECT_EQ(after({"NOMAP"}).mapNumber, 0);
    EXPECT_TRUE(after({"twilight"}).twilight);
    EXPECT_TRUE(after({"Twilight"}).twilight);
    EXPECT_FALSE(after({"TWILIGHT", "NoTwilight"}).twilight);
    EXPECT_TRUE(after({"Precise"}).precise);
    EXPECT_FALSE(after({"PRECISE", "model"}).precise);
}

TEST(Keywords, MapNumbers) {
    struct Case {
        const char* word;
        int map;
    };
    const Case cases[] = {{"map3", 3}, {"Map3", 3}, {"MAP3", 3}, {"MAP12", 12}, {"MAP+4", 4},
                          {"MAP-2", -2}, {"MAP", 0}, {"MAPS", 0}, {"MAP3X", 0}, {"MAP 3", 0},
                          {"MAP99999", 0}, {"MAP32767", 32767}};
    for (const Case& c : cases) EXPECT_EQ(after({c.word}).mapNumber, c.map) << c.word;
}

TEST(Keywords, UnknownWordsChangeNothingAndWriteNothing) {
    platform::clearScreen();
    const driver::DisplayOptions before = after({});
    for (const char* w : {"LINEX", "FULLSCREEN", "", "NOR", "HELPME", "NORM ", "PRECISELY", "MODE"}) {
        driver::DisplayOptions o = after({w});
        EXPECT_EQ(o.shadeSide, before.shadeSide) << w;
        EXPECT_EQ(o.lineFlag, before.lineFlag) << w;
        EXPECT_EQ(o.legendMode, before.legendMode) << w;
        EXPECT_EQ(o.mapNumber, before.mapNumber) << w;
        EXPECT_EQ(o.precise, before.precise) << w;
    }
    EXPECT_EQ(platform::screenText(), std::string(25, '\n'));
}

TEST(Keywords, OnlyTheFirst20CharactersCount) {
    // "MAP" and 17 digits fill the 20 characters; a 21st digit is not read.
    EXPECT_EQ(after({"MAP00000000000000007"}).mapNumber, 7);
    EXPECT_EQ(after({"MAP000000000000000071"}).mapNumber, 7);
}

TEST(Keywords, HelpWritesTheHelpLinesWhereTheCursorStands) {
    platform::clearScreen();
    platform::writeLine("before");
    driver::Run run;
    driver::applyKeyword(run, "help");
    const std::string text = platform::screenText();
    EXPECT_EQ(text.rfind("before\n SOLVARIN program version 2.30  88/01/17\n", 0), 0u) << text;
    EXPECT_NE(text.find("    X or Escape - return to DOS\n"), std::string::npos);
}

TEST(Keywords, EachWordMatchesItsOwnRowAndNoOther) {
    // applyKeyword applies the one row a word matches: that is the table's
    // order only if no word can match two rows.
    const std::span<const driver::Keyword> table = driver::keywordTable();
    for (const driver::Keyword& k : table) {
        std::string word(k.word), lower = word;
        for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
        if (k.match == driver::KeywordMatch::prefix) word += "7";
        EXPECT_EQ(driver::findKeyword(word), &k) << word;
        EXPECT_EQ(driver::findKeyword(lower), &k) << lower;
        if (k.match != driver::KeywordMatch::prefix) continue;
        for (const driver::Keyword& other : table)
            if (&other != &k) {
                EXPECT_NE(other.word.substr(0, k.word.size()), k.word) << other.word;
            }
    }
    EXPECT_EQ(driver::findKeyword("MAPS"), driver::findKeyword("map"));
    EXPECT_NE(driver::findKeyword("MAP"), nullptr);
    for (const char* w : {"LINEX", "FULLSCREEN", "", "NOR", "HELPME", "NORM ", "PRECISELY", "MODE", "-h", "AMAP1"})
        EXPECT_EQ(driver::findKeyword(w), nullptr) << w;
    // Judged on the first 20 characters: the 21st makes no keyword.
    EXPECT_EQ(driver::findKeyword("NORM" + std::string(16, ' ') + "X"), nullptr);
}

TEST(Keywords, ClosestWordToASlip) {
    struct Case {
        const char* word;
        const char* closest;  // empty: nothing close enough to name
    };
    const Case cases[] = {
        {"CTIY", "CITY"},        {"ctiy", "CITY"},      {"MARKS", "MARK"},    {"quite", "QUIET"},
        {"NORM ", "NORM"},       {"LINEX", "LINE"},     {"HELPME", "HELP"},   {"Twiligth", "TWILIGHT"},
        {"NOTWILIGHTS", "NOTWILIGHT"}, {"PRECISELY", "PRECISE"}, {"MODE", "MODEL"}, {"NOMPA", "NOMAP"},
        {"MPA3", "MAP3"},        {"mpa12", "MAP12"},    {"MPA", "MAPn"},      {"NOMAP1", "NOMAP"},
        {"", ""},                {"X", ""},             {"xyzzy", ""},        {"FULLSCREEN", ""},
        {"--helpme", ""},        {"12", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(driver::closestKeyword(c.word), c.closest) << c.word;
}
