// Finding places by name: a search text against every place's name, ASCII
// name and alternate names, compared folded (case, accents and blanks
// ignored): places whose own name is the whole text, then those with
// another name that is, then those whose own name begins with the text,
// each the most populous first; places of which only another name begins
// with it only when no name is the whole text.  And, for a text that
// matches nothing, the places whose names are closest to it.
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

// How a place matches, best first.  whole: its name or ASCII name is the
// whole text; otherWhole: one of its other (alternate) names is; prefix:
// its name or ASCII name begins with the text; otherPrefix: only one of
// its other names does.
enum class MatchKind { whole, otherWhole, prefix, otherPrefix };

struct Match {
    std::size_t place;  // index into the gazetteer's places
    MatchKind kind;
};

// How a name compares with a folded search name: none, a whole match, or
// a name that begins with it.
enum class NameMatch { none, whole, prefix };
NameMatch matchName(std::string_view name, std::string_view folded);

// The places that match, best first: by kind, each kind in the
// gazetteer's order, which is most populous first; otherPrefix matches
// only when there is neither a whole nor an otherWhole match (São Paulo
// de Luanda, an old name of Luanda, does not list Luanda for "sao
// paulo"); at most limit of them.  An empty name matches nothing.
std::vector<Match> search(const Gazetteer& gazetteer, const Query& query, std::size_t limit);

// The single-character insertions, deletions, changes and swaps of
// neighbours that turn one text into the other (each character edited once
// at most), counted in code points.
std::size_t editDistance(std::u32string_view a, std::u32string_view b);

// The places (indexes into the gazetteer) with a name, ASCII name or other
// name closest to the query's name, folded, by edit distance, in the
// query's country or region: the fewest edits first, then places by their
// own name before places by another name, then the most populous; only
// names within fewer edits than half the characters of the shorter of the
// name and the text; at most count of them.
std::vector<std::size_t> closestPlaces(const Gazetteer& gazetteer, const Query& query, std::size_t count);

}  // namespace places
