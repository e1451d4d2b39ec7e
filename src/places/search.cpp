#include "places/search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "places/fold.h"

namespace places {

Query parseQuery(std::string_view text) {
    Query q;
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        std::string folded = foldText(part);
        if (first) q.name = std::move(folded);
        else if (!folded.empty()) q.qualifiers.push_back(std::move(folded));
        first = false;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return q;
}

namespace {

// The folded form of each ASCII character, from the fold table: a letter
// or a blank, or 0 where it folds to nothing; read once, so that the
// comparison passes over ASCII without the table.
struct AsciiFolds {
    char fold[128];
    AsciiFolds() {
        char scratch[4];
        for (char32_t c = 0; c < 128; ++c) {
            const std::string_view f = foldCodePoint(c, scratch);
            fold[c] = f.empty() ? '\0' : f[0];
        }
    }
};
const AsciiFolds asciiFolds;

// The offset of the first comma in text from pos on, or the size of text:
// eight bytes at a time where eight remain, as most of a search is passing
// over the rest of names that did not match.
std::size_t nextComma(std::string_view text, std::size_t pos) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u, commas = ones * ',';
    const char* const data = text.data();
    while (pos + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, data + pos, 8);
        const std::uint64_t x = word ^ commas;
        const std::uint64_t found = (x - ones) & ~x & highs;
        if (found != 0) return pos + static_cast<std::size_t>(std::countr_zero(found) / 8);
        pos += 8;
    }
    while (pos < text.size() && data[pos] != ',') ++pos;
    return pos;
}

// Compares the name that starts at text[pos] with the folded search name;
// with `list`, the name ends at the next comma and pos is left after it,
// so that a list of names is compared one after the other.
template <bool list>
NameMatch compareAt(std::string_view text, std::size_t& position, std::string_view folded) {
    std::size_t pos = position;
    std::size_t at = 0;     // bytes of folded matched so far
    bool lastBlank = true;  // blanks at the start are dropped, runs of them made one
    NameMatch result = NameMatch::none;
    char scratch[4];
    while (pos < text.size()) {
        const char b = text[pos];
        if (list && b == ',') break;
        std::string_view f;
        if (static_cast<unsigned char>(b) < 128) {
            const char& c = asciiFolds.fold[static_cast<unsigned char>(b)];
            f = std::string_view(&c, c == '\0' ? 0 : 1);
            ++pos;
        } else {
            f = foldCodePoint(nextCodePoint(text, pos), scratch);
        }
        for (char c : f) {
            if (c == ' ') {
                if (lastBlank) continue;
                lastBlank = true;
            } else {
                lastBlank = false;
            }
            if (at == folded.size()) {
                // The search name is used up: a whole match if only blanks remain.
                if (c != ' ') {
                    result = NameMatch::prefix;
                    goto done;
                }
                continue;
            }
            if (c != folded[at]) goto done;
            ++at;
        }
    }
    if (at == folded.size()) result = NameMatch::whole;
done:
    if (list) pos = nextComma(text, pos) + 1;
    position = pos;
    return result;
}

}  // namespace

NameMatch matchName(std::string_view name, std::string_view folded) {
    if (folded.empty()) return NameMatch::none;
    std::size_t pos = 0;
    return compareAt<false>(name, pos, folded);
}

namespace {

bool qualifiersHold(const Place& p, const Query& q) {
    for (const std::string& want : q.qualifiers) {
        if (foldText(p.country) != want && (p.region.empty() || foldText(p.region) != want)) return false;
    }
    return true;
}

}  // namespace

std::vector<Match> search(const Gazetteer& gazetteer, const Query& query, std::size_t limit) {
    std::vector<Match> whole, prefix;
    if (query.name.empty() || limit == 0) return {};
    // The gazetteer is most populous first, so each kind of match is found
    // in its order, and the search ends once it has as many whole matches
    // as it may give.
    for (std::size_t i = 0; i < gazetteer.size() && whole.size() < limit; ++i) {
        const Gazetteer::Names p = gazetteer.names(i);
        NameMatch best = matchName(p.name, query.name);
        if (best != NameMatch::whole && p.asciiName.data() != p.name.data()) {
            const NameMatch m = matchName(p.asciiName, query.name);
            if (m != NameMatch::none) best = m;
        }
        for (std::size_t pos = 0; best != NameMatch::whole && pos < p.alternates.size();) {
            const NameMatch m = compareAt<true>(p.alternates, pos, query.name);
            if (m != NameMatch::none) best = m;
        }
        if (best == NameMatch::none || (best == NameMatch::prefix && prefix.size() >= limit)) continue;
        // A line that is not a place's is passed over.
        Place place;
        if (!gazetteer.place(i, place) || !qualifiersHold(place, query)) continue;
        if (best == NameMatch::whole) whole.push_back({i, MatchKind::whole});
        else prefix.push_back({i, MatchKind::prefix});
    }
    std::vector<Match> result = std::move(whole);
    result.insert(result.end(), prefix.begin(), prefix.end());
    if (result.size() > limit) result.resize(limit);
    return result;
}

}  // namespace places
