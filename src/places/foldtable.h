// The fold table (foldtable.cpp, made by tools/gazetteer): for each page of
// 256 code points that folding changes, an entry per code point, the
// offset into the pool shifted left by 6 and the length of its folded
// UTF-8 form; `same` where the code point folds to itself.
#pragma once

#include <cstdint>

namespace places::foldtable {

constexpr std::uint32_t same = 0xFFFFFFFFu;
constexpr std::size_t pageCount = 0x110000 / 256;

// The number of a page's entries plus one, 0 for a page that folding leaves as it is.
extern const std::uint16_t pageOf[pageCount];
extern const std::uint32_t entries[][256];
extern const char pool[];

}  // namespace places::foldtable
