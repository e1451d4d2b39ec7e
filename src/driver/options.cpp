#include "driver/options.h"

#include "driver/citylist.h"
#include "driver/title.h"
#include "map/colourset_editor.h"

namespace driver {

DisplayOptions& displayOptions() {
    static DisplayOptions options;
    return options;
}

void setDefaultOptions() { displayOptions() = DisplayOptions{}; }

namespace {

// The number after MAP: an optionally signed decimal whole number that
// fills the rest of the word.  Anything else, and a number outside the
// 16-bit range, selects no map.
std::int16_t mapNumberOf(const std::string& rest) {
    std::int16_t value = 0;
    return parseInteger16(rest, value) ? value : 0;
}

}  // namespace

std::string keywordForm(const std::string& word) {
    std::string w = word.substr(0, maxWordLength);
    for (char& c : w)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return w;
}

void applyKeyword(const std::string& word) {
    const std::string w = keywordForm(word);
    DisplayOptions& o = displayOptions();
    if (w == "NORM") o.shadeSide = map::ShadeSide::day;
    if (w == "REV") o.shadeSide = map::ShadeSide::night;
    if (w == "HELP") showTitleScreen(false);
    if (w.size() >= 3 && w.compare(0, 3, "MAP") == 0) o.mapNumber = mapNumberOf(w.substr(3));
    if (w == "NOMAP") o.mapNumber = 0;
    if (w == "NOLINE") o.lineFlag = false;
    if (w == "LINE") o.lineFlag = true;
    if (w == "NOCITY") o.showCityNames = false;
    if (w == "CITY") o.showCityNames = true;
    if (w == "NOMARK") o.showCityMarks = false;
    if (w == "MARK") o.showCityMarks = true;
    if (w == "SOUND") o.quiet = false;
    if (w == "QUIET") o.quiet = true;
    if (w == "NOCOPY") o.showTitle = false;
    if (w == "NONE") o.legendMode = solar::LegendMode::none;
    if (w == "TIME") o.legendMode = solar::LegendMode::time;
    if (w == "FULL") o.legendMode = solar::LegendMode::full;
    if (w == "CSET") map::editColourSet();
    if (w == "TWILIGHT") o.twilight = true;
    if (w == "NOTWILIGHT") o.twilight = false;
    if (w == "PRECISE") o.precise = true;
    if (w == "MODEL") o.precise = false;
}

}  // namespace driver
