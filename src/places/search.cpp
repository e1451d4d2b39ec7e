#include "places/search.h"

#include <algorithm>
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
    // One list of matches for each kind, in MatchKind's order.
    std::vector<Match> found[4];
    std::vector<Match>& whole = found[0];
    if (query.name.empty() || limit == 0) return {};
    // The gazetteer is most populous first, so each kind of match is found
    // in its order, and the search ends once it has as many whole matches
    // as it may give.
    for (std::size_t i = 0; i < gazetteer.size() && whole.size() < limit; ++i) {
        const Gazetteer::Names p = gazetteer.names(i);
        // The place's own names first: a whole match of one of them is the
        // best there is, and its other names need not be read.
        NameMatch own = matchName(p.name, query.name);
        if (own != NameMatch::whole && p.asciiName.data() != p.name.data()) {
            const NameMatch m = matchName(p.asciiName, query.name);
            if (m != NameMatch::none) own = m;
        }
        MatchKind kind = MatchKind::whole;
        if (own != NameMatch::whole) {
            NameMatch other = NameMatch::none;
            for (std::size_t pos = 0; other != NameMatch::whole && pos < p.alternates.size();) {
                const NameMatch m = compareAt<true>(p.alternates, pos, query.name);
                if (m != NameMatch::none) other = m;
            }
            if (other == NameMatch::whole) kind = MatchKind::otherWhole;
            else if (own == NameMatch::prefix) kind = MatchKind::prefix;
            else if (other == NameMatch::prefix) kind = MatchKind::otherPrefix;
            else continue;
        }
        std::vector<Match>& bucket = found[static_cast<std::size_t>(kind)];
        if (bucket.size() >= limit) continue;
        // A line that is not a place's is passed over.
        Place place;
        if (!gazetteer.place(i, place) || !qualifiersHold(place, query)) continue;
        bucket.push_back({i, kind});
    }
    if (!found[0].empty() || !found[1].empty()) found[3].clear();
    std::vector<Match> result;
    for (const std::vector<Match>& kind : found) result.insert(result.end(), kind.begin(), kind.end());
    if (result.size() > limit) result.resize(limit);
    return result;
}

std::size_t editDistance(std::u32string_view a, std::u32string_view b) {
    const std::size_t m = b.size();
    std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[m];
}

namespace {

// A name folded as foldText folds it, as code points, into out.
void foldedCodePoints(std::string_view name, std::u32string& out) {
    out.clear();
    char scratch[4];
    for (std::size_t pos = 0; pos < name.size();) {
        const std::string_view f = foldCodePoint(nextCodePoint(name, pos), scratch);
        for (std::size_t k = 0; k < f.size();) {
            const char32_t c = nextCodePoint(f, k);
            if (c == U' ' && (out.empty() || out.back() == U' ')) continue;
            out += c;
        }
    }
    if (!out.empty() && out.back() == U' ') out.pop_back();
}

}  // namespace

std::vector<std::size_t> closestPlaces(const Gazetteer& gazetteer, const Query& query, std::size_t count) {
    std::u32string text;
    foldedCodePoints(query.name, text);
    if (text.empty() || count == 0) return {};
    struct Candidate {
        std::size_t distance;
        bool other;  // the closest name is one of the place's other names
        std::size_t place;
    };
    std::vector<Candidate> candidates;
    std::u32string name;
    for (std::size_t i = 0; i < gazetteer.size(); ++i) {
        const Gazetteer::Names p = gazetteer.names(i);
        Candidate best{SIZE_MAX, false, i};
        const auto consider = [&](std::string_view n, bool other) {
            foldedCodePoints(n, name);
            const std::size_t shorter = std::min(text.size(), name.size());
            const std::size_t apart = std::max(text.size(), name.size()) - shorter;
            // Close: fewer edits than half the characters of the shorter
            // (so that a code of three letters is not close to any word of
            // five); the difference in length is edits already.
            if (2 * apart >= shorter || apart >= best.distance) return;
            const std::size_t d = editDistance(text, name);
            if (2 * d < shorter && d < best.distance) best = {d, other, i};
        };
        consider(p.name, false);
        if (p.asciiName.data() != p.name.data()) consider(p.asciiName, false);
        forEachAlternate(p.alternates, [&](std::string_view n) { consider(n, true); });
        if (best.distance == SIZE_MAX) continue;
        Place place;
        if (!gazetteer.place(i, place) || !qualifiersHold(place, query)) continue;
        candidates.push_back(best);
    }
    // The fewest edits first; of as many, a place's own name before another
    // name of a place; then, the sort being stable, the gazetteer's order,
    // most populous first.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.other < b.other;
    });
    std::vector<std::size_t> closest;
    for (std::size_t k = 0; k < candidates.size() && closest.size() < count; ++k) closest.push_back(candidates[k].place);
    return closest;
}

}  // namespace places
