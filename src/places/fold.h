// Folding of place names for search: the same text for names that differ
// only in case, accents and the marks that users leave out when they type
// (Zürich, ZURICH and zurich; São Paulo and Sao Paulo; Łódź and Lodz).
#pragma once

#include <string>
#include <string_view>

#include "places/utf8.h"

namespace places {

// The folded form of one code point, in UTF-8: case folded, accents and
// the points of Hebrew and Arabic dropped, the Latin letters without a
// decomposition given their plain letters (ł l, ø o, æ ae, ß ss), hyphens
// and every kind of blank a plain blank, apostrophes dropped (empty).  The
// table is made from ICU by the gazetteer tool.
std::string_view foldCodePoint(char32_t c, char (&scratch)[4]);

// The folded form of a whole text, its blanks run together and trimmed at
// both ends: the form in which search texts and names are compared.
std::string foldText(std::string_view text);

}  // namespace places
