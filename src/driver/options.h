// The user's display choices and the parameter words that set them.
#pragma once

#include <cstdint>
#include <string>

#include "map/shading.h"
#include "solar/legend.h"

namespace driver {

struct DisplayOptions {
    map::ShadeSide shadeSide = map::ShadeSide::day;  // NORM day, REV night
    std::int16_t mapNumber = 1;    // 0: no map image
    bool lineFlag = false;
    bool showCityNames = false;
    bool showCityMarks = false;
    bool quiet = true;
    bool showTitle = true;
    solar::LegendMode legendMode = solar::LegendMode::full;
    bool twilight = false;         // TWILIGHT: the twilight bands beside the lit area
    bool precise = false;          // PRECISE: the sun from the ephemeris; MODEL: the empirical model
};

// The one instance, for the whole run.
DisplayOptions& displayOptions();

void setDefaultOptions();

// Longest parameter word; longer words are judged on their first 20 characters.
constexpr std::size_t maxWordLength = 20;

// Applies one parameter word (cut to 20 characters by the caller).
// A word as applyKeyword compares it: its first maxWordLength characters,
// letters a to z in upper case.
std::string keywordForm(const std::string& word);

void applyKeyword(const std::string& word);

}  // namespace driver
