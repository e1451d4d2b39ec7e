// The gazetteer reader and the search over arbitrary bytes: a checked
// gazetteer or a refusal naming the line; every place of a checked one
// reads back; a gazetteer only mapped (its lines not checked) is searched
// without fault and yields only places that read; the search's order holds
// (own whole names, other whole names, own beginnings, other beginnings only
// without a whole match, each kind in the gazetteer's order), each match of
// the kind its names give; a text that matches nothing has closest places
// that read.
#include <cmath>
#include <cstdint>
#include <string>

#include "check.h"
#include "places/fold.h"
#include "places/gazetteer.h"
#include "places/search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first line, cut at 40 bytes, is also the search text.
    const std::string text = bytes.substr(0, std::min(bytes.find('\n'), std::size_t{40}));
    places::Gazetteer g;
    std::string error;
    const bool ok = places::parseGazetteer(bytes, g, error);
    if (!ok) {
        FUZZ_CHECK(!error.empty() && error.rfind("line ", 0) == 0);
        FUZZ_CHECK(g.size() == 0);
    }
    for (std::size_t i = 0; i < g.size(); ++i) {
        places::Place p;
        FUZZ_CHECK(g.place(i, p));
        FUZZ_CHECK(!p.name.empty() && !p.asciiName.empty() && !p.zone.empty() && p.country.size() == 2);
        FUZZ_CHECK(std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180 && p.population >= 0);
        const places::Gazetteer::Names n = g.names(i);
        FUZZ_CHECK(n.name == p.name && n.asciiName == p.asciiName && n.alternates == p.alternates);
    }
    // The same bytes as a file read without checks: any line may be damaged.
    places::Gazetteer unchecked;
    unchecked.text = bytes;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        if (end > start && bytes[start] != '#')
            unchecked.lines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)});
        start = end + 1;
    }
    const places::Query q = places::parseQuery(text);
    const auto found = places::search(unchecked, q, 20);
    FUZZ_CHECK(found.size() <= 20);
    using K = places::MatchKind;
    bool anyWhole = false;
    for (std::size_t k = 0; k < found.size(); ++k) {
        const places::Match& m = found[k];
        places::Place p;
        FUZZ_CHECK(m.place < unchecked.size() && unchecked.place(m.place, p));
        // The kinds in their order, each in the gazetteer's.
        if (k > 0) {
            const places::Match& before = found[k - 1];
            FUZZ_CHECK(before.kind <= m.kind);
            FUZZ_CHECK(before.kind != m.kind || before.place < m.place);
        }
        anyWhole = anyWhole || m.kind == K::whole || m.kind == K::otherWhole;
        FUZZ_CHECK(!(anyWhole && m.kind == K::otherPrefix));
        // The match is of the kind its names give, compared folded.
        const places::Gazetteer::Names n = unchecked.names(m.place);
        const places::NameMatch name = places::matchName(n.name, q.name);
        const places::NameMatch ascii = places::matchName(n.asciiName, q.name);
        bool otherWhole = false, otherPrefix = false;
        places::forEachAlternate(n.alternates, [&](std::string_view a) {
            const places::NameMatch o = places::matchName(a, q.name);
            otherWhole = otherWhole || o == places::NameMatch::whole;
            otherPrefix = otherPrefix || o == places::NameMatch::prefix;
        });
        const bool ownWhole = name == places::NameMatch::whole || ascii == places::NameMatch::whole;
        const bool ownPrefix = name == places::NameMatch::prefix || ascii == places::NameMatch::prefix;
        const K want = ownWhole     ? K::whole
                       : otherWhole ? K::otherWhole
                       : ownPrefix  ? K::prefix
                                    : K::otherPrefix;
        FUZZ_CHECK(m.kind == want);
        FUZZ_CHECK(want != K::otherPrefix || otherPrefix);
    }
    // A text that matches nothing has its closest places, each a place
    // that reads and none more than asked for.
    if (found.empty() && !q.name.empty()) {
        const auto closest = places::closestPlaces(unchecked, q, 3);
        FUZZ_CHECK(closest.size() <= 3);
        for (const std::size_t i : closest) {
            places::Place p;
            FUZZ_CHECK(i < unchecked.size() && unchecked.place(i, p));
        }
    }
    // Folding is idempotent.
    const std::string f = places::foldText(text);
    FUZZ_CHECK(places::foldText(f) == f);
    return 0;
}
