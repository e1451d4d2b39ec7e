// The program's entry: start-up in its fixed order, the display cycle
// with its keys, and the normal end.

#include "driver/program.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "driver/citylist.h"
#include "driver/cycle.h"
#include "driver/hardware.h"
#include "driver/moonofpass.h"
#include "driver/options.h"
#include "driver/saved_settings.h"
#include "driver/scene.h"
#include "driver/sunofpass.h"
#include "driver/timebase.h"
#include "driver/title.h"
#include "driver/usage.h"
#include "ega/ega.h"
#include "map/legend.h"
#include "map/mapfile.h"
#include "platform/platform.h"
#include "solar/legend.h"
#include "solar/riseset.h"
#include "solar/sun.h"
#include "time/datetext.h"

namespace driver {

CycleState& cycleState() {
    static CycleState state;
    return state;
}

namespace {

// ---------------------------------------------------------------- trace

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 32 || c >= 127) {
            // Control characters and code page 437 letters as \u escapes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(platform::cp437ToUnicode(c)));
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
}

void appendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

struct PassRecord {
    int pass = 0;
    timecal::DayNumber displayDay = 0;
    std::string legendTimeText;
    solar::SunPosition sun;
    solar::RiseSetTimes riseSet;
    solar::SunAzimuthElevation azimuthElevation;
    std::optional<MoonOfPass> moon;  // with MOON
    std::vector<std::string> legend;
    bool namedZone = false;
    std::int32_t utcOffsetSeconds = 0;
    bool cityTimesShown = false;
    std::vector<CityTime> cityTimes;
};

// The last pass's record, for passFiguresJson.
PassRecord& lastPassRecord() {
    static PassRecord record;
    return record;
}

void appendJsonTimeOrNull(std::string& out, const std::string& text) {
    if (text.empty()) out += "null";
    else appendJsonString(out, text);
}

// The figures of a pass, the trace's fields from "displayDay" to
// "elevation" and, with MOON, the moon's.
void appendFigures(std::string& line, const PassRecord& r) {
    line += "\"displayDay\":";
    appendJsonNumber(line, r.displayDay);
    line += ",\"legendTimeText\":";
    appendJsonString(line, r.legendTimeText);
    line += ",\"sunLatitude\":";
    appendJsonNumber(line, r.sun.latitude);
    line += ",\"sunLongitude\":";
    appendJsonNumber(line, r.sun.longitude);
    line += ",\"rise\":";
    appendJsonString(line, r.riseSet.riseText.substr(0, 5));
    line += ",\"set\":";
    appendJsonString(line, r.riseSet.setText.substr(0, 5));
    line += ",\"azimuth\":";
    appendJsonNumber(line, r.azimuthElevation.sunAzimuth);
    line += ",\"elevation\":";
    appendJsonNumber(line, r.azimuthElevation.sunElevation);
    if (!r.moon) return;
    const MoonOfPass& m = *r.moon;
    line += ",\"moonLatitude\":";
    appendJsonNumber(line, m.place.subLunar.latitude);
    line += ",\"moonLongitude\":";
    appendJsonNumber(line, m.place.subLunar.longitude);
    line += ",\"moonIllumination\":";
    appendJsonNumber(line, m.place.illumination);
    line += m.place.waxing ? ",\"moonWaxing\":true" : ",\"moonWaxing\":false";
    line += ",\"moonRise\":";
    appendJsonTimeOrNull(line, m.riseText);
    line += ",\"moonSet\":";
    appendJsonTimeOrNull(line, m.setText);
    line += ",\"moonAzimuth\":";
    appendJsonNumber(line, m.seen.sunAzimuth);
    line += ",\"moonElevation\":";
    appendJsonNumber(line, m.seen.sunElevation);
}

void writeTrace(const PassRecord& r) {
    if (!platform::traceEnabled()) return;
    std::string line = "{\"pass\":" + std::to_string(r.pass) + ",";
    appendFigures(line, r);
    line += ",\"legend\":[";
    for (std::size_t i = 0; i < r.legend.size(); ++i) {
        if (i) line += ',';
        appendJsonString(line, r.legend[i]);
    }
    line += "]";
    if (r.namedZone) line += ",\"utcOffsetSeconds\":" + std::to_string(r.utcOffsetSeconds);
    if (r.cityTimesShown) {
        line += ",\"cityTimes\":[";
        for (std::size_t i = 0; i < r.cityTimes.size(); ++i) {
            const CityTime& t = r.cityTimes[i];
            line += i ? ",{\"name\":" : "{\"name\":";
            appendJsonString(line, *t.name);
            line += ",\"time\":";
            appendJsonString(line, t.time);
            line += ",\"zone\":";
            appendJsonString(line, *t.zone);
            line += '}';
        }
        line += ']';
    }
    line += '}';
    platform::writeTraceLine(line);
}

// ---------------------------------------------------------------- dialogues

// Key P: parameter words until an empty line, then everything is drawn again.
void parameterDialogue() {
    platform::setDialogue(true);
    ega::displayControl(ega::DC_TEXT);
    platform::clearScreen();
    std::string word;
    tellSaveOnScreen(true);
    do {
        platform::writeText("Enter parameter (null to end) - ");
        word = platform::readLine().substr(0, maxWordLength);
        applyKeyword(word);
    } while (!word.empty());
    tellSaveOnScreen(false);
    CycleState& c = cycleState();
    c.mapDrawn = false;
    ega::displayControl(ega::DC_GRAPHICS);
    ega::setWriteMode(0);
    ega::enterGraphicsMode();
    c.pageSelector = ega::DC_DRAW_PAGE_1;
    c.pendingKey = ' ';
    platform::setDialogue(false);
}

bool isLeaveKey(std::uint8_t k) { return k == 'x' || k == 'X' || k == 0 || k == 27; }

// The page flip: the page just drawn is shown, drawing turns to the other
// page and its overlay plane is cleared.
void flipPages(CycleState& c) {
    ega::displayControl(static_cast<std::uint16_t>(ega::DC_GRAPHICS + ega::DC_CLEAR_OVERLAY + c.pageSelector));
    c.pageSelector = static_cast<std::int16_t>(ega::DC_DRAW_PAGE_1 + ega::DC_SHOW_PAGE_1 - c.pageSelector);
}

}  // namespace

// ---------------------------------------------------------------- start-up

void startUp() {
    if (platform::numericSupportMissing()) {
        // The numeric support refuses to run before any of the program's code.
        platform::writeLine("Numeric co-processor required");
        platform::endProgram(255);
    }
    platform::setTextAttribute(14);
    if (checkHardware() > 1) platform::endProgram(1);
    installAbnormalEnd();
    platform::setTextAttribute(14);
    prepareState();

    // The settings file's colours and words come first (the words after
    // --defaults stand in for a file that is not there), then the
    // command line's words, which win.
    applySettingsColours();
    const int defaultsAt = defaultsMarker(platform::paramCount(), platform::paramStr);
    if (settingsInUse().read)
        applySettingsWords();
    else
        for (int i = defaultsAt + 1; i <= platform::paramCount(); ++i)
            applyKeyword(platform::paramStr(i).substr(0, maxWordLength));
    for (int i = 1; i < defaultsAt; ++i) applyKeyword(platform::paramStr(i).substr(0, maxWordLength));
    // A normal end keeps the window's size in the settings file.
    platform::setNormalEndHandler(saveWindowAtEnd);

    if (displayOptions().showTitle) showTitleScreen(true);

    enterDisplayCycle();
}

void prepareState() {
    ega::reset();
    map::reset();

    setDefaultOptions();
    cycleState().mapDrawn = false;
    timeBase().rateHours = 0.0;

    readCityList();
}

void enterDisplayCycle() {
    ega::displayControl(ega::DC_GRAPHICS);
    ega::setWriteMode(0);
    ega::enterGraphicsMode();
    ega::displayControl(ega::DC_GRAPHICS);
    ega::setWriteMode(0);

    CycleState& c = cycleState();
    c.pageSelector = ega::DC_SHOW_PAGE_1;
    c.pendingKey = ' ';
    timeBase().offsetDays = 0.0;
    timeBase().offsetSeconds = 0.0;
    timeBase().accumulatedHours = 0.0;
}

namespace {

[[noreturn]] void shutDown() {
    platform::discardKeys();
    ega::displayControl(ega::DC_TEXT);
    platform::clearScreen();
    removeAbnormalEnd();
    platform::endProgram(0);
}

}  // namespace

// ---------------------------------------------------------------- one pass

std::string passFiguresJson() {
    std::string text = "{";
    appendFigures(text, lastPassRecord());
    return text + "}";
}

bool runPass(int pass) {
    CycleState& c = cycleState();
    const DisplayOptions& o = displayOptions();
    const CityList& cities = cityList();

    platform::beginPass(pass);
    if (isLeaveKey(c.pendingKey)) return false;
    c.pendingKey = ' ';

    PassRecord record;
    record.pass = pass;
    const DisplayMoment moment = computeDisplayMoment();
    record.displayDay = moment.displayDay;
    record.namedZone = cities.zone.valid();
    record.utcOffsetSeconds = moment.utcOffsetSeconds;
    const std::string dateText = timecal::formatDateTime(record.displayDay);

    record.legendTimeText = dateText + " " + moment.zoneText;
    const solar::ApparentSun sun = sunOfPass(moment);
    record.sun = sun.subSolar;

    // With MOON the moon's place, before the map: names keep clear of its symbol.
    if (o.moon) record.moon = moonOfPass(moment);

    if (!c.mapDrawn) {
        redrawStaticPicture(record.sun, record.legendTimeText, record.moon ? &record.moon->place.subLunar : nullptr);
        c.mapDrawn = true;
        c.pageSelector = ega::DC_DRAW_PAGE_1;
        ega::displayControl(ega::DC_GRAPHICS | ega::DC_CLEAR_OVERLAY);
    }

    shadeSunlitAreaOfPass(record.sun, c.pendingKey);

    const ObserverValues observer = observerOfPass(moment, sun);
    record.riseSet = observer.riseSet;
    record.azimuthElevation = observer.azimuthElevation;

    markSunOfPass(record.sun);
    record.cityTimesShown = o.cityTimes;
    record.cityTimes = drawCityTimesOfPass(moment.instant);
    if (record.moon) markMoonOfPass(*record.moon);

    if (!o.quiet) platform::toneStart(440);
    solar::LegendInputs legend;
    legend.sun = record.sun;
    legend.riseSet = record.riseSet;
    legend.azimuthElevation = record.azimuthElevation;
    legend.legendTimeText = record.legendTimeText;
    legend.observerName = cities.cities[0].name;
    legendPosition(legend.legendX, legend.legendY);
    std::vector<map::PlacedText> legendPlaces;
    record.legend = map::drawLegend(o.legendMode, legend, &legendPlaces);
    handOverTextOfPage(legendPlaces);
    ega::setWriteMode(0);
    if (!o.quiet) platform::toneStop();

    flipPages(c);

    if (platform::keyPressed()) c.pendingKey = platform::readKey();
    switch (c.pendingKey) {
        case 'f': case 'F': changeRate(); break;
        case 'r': case 'R': restoreClock(); break;
        case 't': case 'T': changeDisplayTime(); break;
        default: break;
    }
    advanceTimeBase();
    if (c.pendingKey == 'p' || c.pendingKey == 'P') parameterDialogue();

    writeTrace(record);
    lastPassRecord() = std::move(record);
    platform::pacePass();
    return true;
}

int runProgram(int argc, char** argv, const platform::Presentations& offered) {
    if (const int status = printInformationWord(argc, argv); status >= 0) return status;
    // The settings file is read, and its faults told, before the screen
    // is taken, so the lines stay readable.
    loadSettings("solvarin");
    const Settings& saved = settingsInUse().settings;
    if (settingsInUse().read && (saved.window || saved.fullscreen)) {
        platform::WindowPlacement asked;
        if (saved.window) {
            asked.width = saved.window->width;
            asked.height = saved.window->height;
        }
        asked.fullscreen = saved.fullscreen.value_or(false);
        platform::requestWindowPlacement(asked);
    }
    reportUnknownWords(argc, argv);
    platform::initialise(argc, argv, offered);
    startUp();
    for (int pass = 1;; ++pass) {
        if (!runPass(pass)) shutDown();
        if (pass == 2147483647) pass = 1;  // the count only paces the key script
    }
}

}  // namespace driver
