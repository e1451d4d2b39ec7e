// The key script (SOLVARIN_KEYS): its items read from text, and a script
// put in place by a test.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "base/quote.h"
#include "platform/pckeys.h"
#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

namespace {

// The names of the keys that type no character, plain (one code) or
// extended (0 and a scan code).
std::map<std::string, std::uint8_t> keyNames(bool extended) {
    std::map<std::string, std::uint8_t> m;
    for (const PcKeyCode& k : pcKeys())
        if (k.extended == extended) m.emplace(k.name, k.code);
    return m;
}

const std::map<std::string, std::uint8_t>& plainKeyNames() {
    static const std::map<std::string, std::uint8_t> m = keyNames(false);
    return m;
}

const std::map<std::string, std::uint8_t>& extendedKeyNames() {
    static const std::map<std::string, std::uint8_t> m = keyNames(true);
    return m;
}

// A non-negative decimal number (digits with an optional fraction).
bool parseAmount(const std::string& text, bool allowFraction, double& value) {
    if (text.empty() || text.size() > 12) return false;
    bool point = false;
    for (char c : text) {
        if (c == '.' && allowFraction && !point) { point = true; continue; }
        if (c < '0' || c > '9') return false;
    }
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

bool validShotName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The last pass the display cycle's counter reaches.
constexpr double lastPass = std::numeric_limits<int>::max();

}  // namespace

bool parseKeyScript(const std::string& text, std::deque<ScriptItem>& items, std::string& error) {
    items.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        std::size_t close = c == '{' ? text.find('}', i + 1) : std::string::npos;
        if (c != '{' || close == std::string::npos) {
            // A character typed as it stands (a '{' without a closing brace too).
            items.push_back({ScriptItem::Key, static_cast<std::uint8_t>(c), 0, {}});
            ++i;
            continue;
        }
        const std::string token = text.substr(i + 1, close - i - 1);
        const std::string shown = "{" + base::echoed(token) + "}";
        i = close + 1;
        const std::size_t space = token.find(' ');
        const std::string word = token.substr(0, space);
        const std::string arg = space == std::string::npos ? std::string() : token.substr(space + 1);
        ScriptItem item;
        if (space == std::string::npos && plainKeyNames().count(word)) {
            item.kind = ScriptItem::Key;
            item.code = plainKeyNames().at(word);
        } else if (space == std::string::npos && extendedKeyNames().count(word)) {
            item.kind = ScriptItem::ExtendedKey;
            item.code = extendedKeyNames().at(word);
        } else if (word == "pass") {
            item.kind = ScriptItem::Pass;
            if (!parseAmount(arg, false, item.number)) {
                error = "{pass N} needs a whole number of passes: " + shown;
                return false;
            }
            if (item.number > lastPass) {
                error = "{pass N} counts passes up to 2147483647: " + shown;
                return false;
            }
        } else if (word == "wait") {
            item.kind = ScriptItem::Wait;
            if (!parseAmount(arg, true, item.number)) {
                error = "{wait S} needs a number of seconds: " + shown;
                return false;
            }
        } else if (word == "shot") {
            item.kind = ScriptItem::Shot;
            item.name = arg;
            if (!validShotName(arg)) {
                error = "{shot NAME} needs a name of letters, digits, '-', '_' and '.': " + shown;
                return false;
            }
        } else {
            error = "unknown key name " + shown;
            return false;
        }
        items.push_back(item);
    }
    return true;
}

void setKeyScriptForTest(const std::string& script) {
    State& s = state();
    std::string error;
    s.scripted = true;
    s.typed.clear();
    s.waitStarted = false;
    s.scriptHeldUntilPass = 0;
    if (!parseKeyScript(script, s.script, error)) {
        std::fprintf(stderr, "solvarin: key script: %s\n", error.c_str());
        std::abort();
    }
}

}  // namespace platform
