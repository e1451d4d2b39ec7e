// Settings file reader and rewriter over arbitrary bytes: reading gives
// values within their limits and faults that name a line of the text;
// rewriting keeps every line it does not own and reads back as written.
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "formats/settings.h"

using namespace formats;

namespace {

std::size_t lineCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n + 1;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The lines of a text (without their "\n" or "\r\n" ends, a byte order
// mark left out) that are not lines of the keys written.
std::vector<std::string> foreignLines(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Carriage returns at the end aside (a last line "x\r" becomes
        // "x\r\r\n" when lines are added after it).
        while (!line.empty() && line.back() == '\r') line.pop_back();
        start = nl == std::string::npos ? text.size() : nl + 1;
        std::size_t first = 0;
        while (first < line.size() && blank(line[first])) ++first;
        std::string key;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::size_t a = first, b = eq;
            while (b > a && blank(line[b - 1])) --b;
            key = line.substr(a, b - a);
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        const bool comment = first < line.size() && line[first] == '#';
        if (comment || (key != "words" && key != "window")) out.push_back(line);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Settings s = parseSettings(text);
    FUZZ_CHECK(s.faults.size() <= maxReportedSettingsFaults);
    FUZZ_CHECK(s.unreportedFaults == 0 || s.faults.size() == maxReportedSettingsFaults);
    const int lines = static_cast<int>(lineCount(text));
    int previous = 0;
    for (const SettingsFault& f : s.faults) {
        FUZZ_CHECK(f.line >= 0 && f.line <= lines && f.line >= previous);
        FUZZ_CHECK(!f.message.empty() && f.message.find('\n') == std::string::npos);
        previous = f.line;
    }
    for (const SettingsWord& w : s.words) {
        FUZZ_CHECK(!w.text.empty() && w.line >= 1 && w.line <= lines);
        FUZZ_CHECK(w.text.find_first_of(" \t\r\n") == std::string::npos);
    }
    for (const auto& c : s.colours) FUZZ_CHECK(!c || *c < 64);
    if (s.window)
        FUZZ_CHECK(s.window->width >= minWindowWidth && s.window->height >= minWindowHeight &&
                   s.window->width <= maxWindowSide && s.window->height <= maxWindowSide);
    if (text.size() > maxSettingsBytes || text.find('\0') != std::string::npos) return 0;

    // Rewritten: the foreign lines stay, the written values read back.
    const std::string out = rewriteSettings(text, {{"words", "MARK CITY"}, {"window", "800x600"}});
    const Settings back = parseSettings(out);
    std::vector<std::string> words;
    for (const SettingsWord& w : back.words) words.push_back(w.text);
    if (out.size() <= maxSettingsBytes) {
        FUZZ_CHECK((words == std::vector<std::string>{"MARK", "CITY"}));
        FUZZ_CHECK(back.window && back.window->width == 800 && back.window->height == 600);
    }
    // Every other line is kept, in its order.
    FUZZ_CHECK(foreignLines(out) == foreignLines(text));
    // Rewriting is settled after one go.
    FUZZ_CHECK(rewriteSettings(out, {{"words", "MARK CITY"}, {"window", "800x600"}}) == out);
    return 0;
}
