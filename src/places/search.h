// Finding places by name: a search text against every place's name, ASCII
// name and alternate names, compared folded (case, accents and blanks
// ignored), whole names before names that only begin with the text, the
// most populous first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.h"

namespace places {

// A search text as typed: the name, then optionally, after commas, the
// country or the region it must be in ("Paris, FR", "Springfield, US, IL").
struct Query {
    std::string name;                     // folded
    std::vector<std::string> qualifiers;  // folded
};
Query parseQuery(std::string_view text);

enum class MatchKind { whole, prefix };

struct Match {
    std::size_t place;  // index into the gazetteer's places
    MatchKind kind;
};

// How a name compares with a folded search name: none, a whole match, or
// a name that begins with it.
enum class NameMatch { none, whole, prefix };
NameMatch matchName(std::string_view name, std::string_view folded);

// The places that match, best first: whole matches before prefixes, each
// in the gazetteer's order, which is most populous first; at most limit of
// them.  An empty name matches nothing.
std::vector<Match> search(const Gazetteer& gazetteer, const Query& query, std::size_t limit);

}  // namespace places
