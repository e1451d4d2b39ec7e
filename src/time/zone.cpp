#include "time/zone.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>

#include <sys/stat.h>

#include "platform/exit.h"

namespace timecal {

namespace {

// The span of instants around the last lookup of a zone in which its
// offset and abbreviation stay as they were: [from, until), bounded by the
// zone's transitions before and after.
struct SteadySpan {
    std::int64_t from = 1;
    std::int64_t until = 0;  // empty until the first lookup
    ZoneState state;
};

}  // namespace

struct ZoneRules {
    std::string name;
    cctz::time_zone tz;
    SteadySpan span;
};

bool operator==(const Zone& a, const Zone& b) {
    if (!a.valid() || !b.valid()) return a.valid() == b.valid();
    return a.rules->name == b.rules->name;
}

namespace {

// The rules of a zone, universal time for no zone.
const cctz::time_zone& zoneOf(const Zone& zone) {
    static const cctz::time_zone utc = cctz::utc_time_zone();
    return zone.valid() ? zone.rules->tz : utc;
}

cctz::time_point<cctz::seconds> instantOf(std::int64_t utSeconds) {
    return cctz::time_point<cctz::seconds>(cctz::seconds(utSeconds));
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr std::size_t maxZoneNameLength = 64;

// The directory of the tz database, as the library finds it.
std::filesystem::path zoneDirectory() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/usr/share/zoneinfo");
}

// Whether the path names a regular file, through any links.  The library
// and the stream open what they are given and wait in the open for a named
// pipe's writer (or read a device for ever), so only regular files are
// handed to them.
bool isRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every zone and link name of the database: from its compact source
// tzdata.zi ("Z name ..." and "L target name" lines) when it is there,
// else from the names of the files under the directory.
std::vector<std::string> knownZoneNames() {
    const std::filesystem::path dir = zoneDirectory();
    std::set<std::string> names;
    std::ifstream zi;
    if (isRegularFile(dir / "tzdata.zi")) zi.open(dir / "tzdata.zi");
    std::string line;
    while (zi && std::getline(zi, line)) {
        if (line.size() < 3 || line[1] != ' ') continue;
        std::string name;
        if (line[0] == 'Z') {
            name = line.substr(2, line.find(' ', 2) - 2);
        } else if (line[0] == 'L') {
            const std::size_t space = line.rfind(' ');
            name = line.substr(space + 1);
        }
        if (isZoneNameForm(name)) names.insert(name);
    }
    if (names.empty()) {
        std::error_code ec;
        auto it = std::filesystem::recursive_directory_iterator(
            dir, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string relative = it->path().lexically_relative(dir).generic_string();
            // The copies of the whole database under posix/ and right/
            // (with leap seconds) add nothing.
            if (it->is_directory(ec) && (relative == "posix" || relative == "right")) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && isZoneNameForm(relative) && relative != "posixrules")
                names.insert(relative);
        }
    }
    return {names.begin(), names.end()};
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits (insertions, deletions, substitutions and swaps of two neighbours)
// that turn a into b, case not counted.
std::size_t editDistance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = lowered(a[i - 1]) == lowered(b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lowered(a[i - 1]) == lowered(b[j - 2]) && lowered(a[i - 2]) == lowered(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[m];
}

}  // namespace

bool isZoneNameForm(std::string_view name) {
    if (name.empty() || name.size() > maxZoneNameLength || !isAsciiLetter(name.front())) return false;
    if (name == "localtime") return false;
    char last = '/';
    for (const char c : name) {
        const bool ok = isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+' || c == '/';
        if (!ok) return false;
        // Each part begins with a letter, a digit or "_" and none is empty.
        if (last == '/' && !(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_')) return false;
        last = c;
    }
    return last != '/';
}

Zone findZone(std::string_view name) {
    if (!isZoneNameForm(name)) return {};
    const std::string text(name);
    // The library reads the zone's file under the database's directory
    // (universal time it knows without one); a name whose file is not a
    // regular file is no zone, refused before anything is opened.
    cctz::time_zone tz;
    const bool loaded =
        (text == "UTC" || isRegularFile(zoneDirectory() / text)) && cctz::load_time_zone(text, &tz);
    // A signal that cut the read short fails it as a missing file would:
    // an ending signal that came during the lookup ends the run here, so
    // that it is not taken for a zone the database lacks.
    platform::checkSignals();
    if (!loaded) return {};
    return Zone{std::make_shared<ZoneRules>(ZoneRules{text, tz, {}})};
}

const std::string& zoneName(const Zone& zone) {
    static const std::string none;
    return zone.valid() ? zone.rules->name : none;
}

namespace {

ZoneState lookUp(const cctz::time_zone& tz, std::int64_t utSeconds) {
    const cctz::time_zone::absolute_lookup look = tz.lookup(instantOf(utSeconds));
    ZoneState state;
    state.offsetSeconds = look.offset;
    state.daylight = look.is_dst;
    state.abbreviation = std::string(look.abbr ? look.abbr : "").substr(0, maxZoneAbbreviationLength);
    return state;
}

// The zone's state at an instant, from its steady span when the instant
// lies in it; else looked up, with the span around it found anew.
const ZoneState& stateOf(ZoneRules& rules, std::int64_t utSeconds) {
    SteadySpan& span = rules.span;
    if (span.from <= utSeconds && utSeconds < span.until) return span.state;
    const cctz::time_zone& tz = rules.tz;
    span.state = lookUp(tz, utSeconds);
    // The transitions either side: the first after the instant, the last at
    // or before it.  Without one the span reaches as far as the counts go.
    cctz::time_zone::civil_transition t;
    span.until = std::numeric_limits<std::int64_t>::max();
    span.from = std::numeric_limits<std::int64_t>::min();
    if (tz.next_transition(instantOf(utSeconds), &t))
        span.until = tz.lookup(t.to).trans.time_since_epoch().count();
    if (tz.prev_transition(instantOf(utSeconds + 1), &t))
        span.from = tz.lookup(t.to).trans.time_since_epoch().count();
    if (!(span.from <= utSeconds && utSeconds < span.until)) {
        // Not expected of the library; a span of the one second, then.
        span.from = utSeconds;
        span.until = utSeconds + 1;
    }
    return span.state;
}

}  // namespace

ZoneState zoneStateAt(const Zone& zone, std::int64_t utSeconds) {
    if (!zone.valid()) return lookUp(cctz::utc_time_zone(), utSeconds);
    return stateOf(*zone.rules, utSeconds);
}

std::int32_t zoneOffsetAt(const Zone& zone, std::int64_t utSeconds) {
    if (!zone.valid()) return lookUp(cctz::utc_time_zone(), utSeconds).offsetSeconds;
    return stateOf(*zone.rules, utSeconds).offsetSeconds;
}

std::int64_t utSecondsOfLocal(const Zone& zone, std::int64_t localSeconds) {
    const cctz::civil_second local = cctz::civil_second(1970, 1, 1, 0, 0, 0) + localSeconds;
    // `pre` is the local time read with the offset before any change at it:
    // for a skipped time, past the change by as much as it names; for a
    // repeated one, the first of the two.
    return zoneOf(zone).lookup(local).pre.time_since_epoch().count();
}

std::vector<std::string> closestZoneNames(std::string_view name, std::size_t count) {
    struct Candidate {
        std::size_t distance;
        std::string name;
    };
    std::vector<Candidate> candidates;
    for (std::string& known : knownZoneNames()) {
        std::size_t d = editDistance(name, known);
        // A city without its region ("Kolkata" for "Asia/Kolkata").
        const std::size_t slash = known.rfind('/');
        if (slash != std::string::npos && name.find('/') == std::string_view::npos)
            d = std::min(d, editDistance(name, std::string_view(known).substr(slash + 1)));
        candidates.push_back({d, std::move(known)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<std::string> closest;
    for (std::size_t i = 0; i < candidates.size() && closest.size() < count; ++i)
        closest.push_back(std::move(candidates[i].name));
    // The walk through a large directory takes a while; a signal that came
    // meanwhile ends the run before the report of the name.
    platform::checkSignals();
    return closest;
}

}  // namespace timecal
