// Folding: the forms that a user types for a name fold to the same text as
// the name; names of other scripts keep their letters.
#include <gtest/gtest.h>

#include <string>

#include "places/fold.h"
#include "places/utf8.h"

using places::foldText;

TEST(Fold, TypedFormsOfANameFoldAlike) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Zürich", "zurich"},
        {"ZÜRICH", "zurich"},
        {"Zu\xcc\x88rich", "zurich"},  // u and a combining diaeresis, as some keyboards send it
        {"São Paulo", "sao paulo"},
        {"Łódź", "lodz"},
        {"Straße", "strasse"},
        {"København", "kobenhavn"},
        {"Ærøskøbing", "aeroskobing"},
        {"İstanbul", "istanbul"},
        {"Saint-Étienne", "saint etienne"},
        {"N'Djamena", "ndjamena"},
        {"Sana\u02BCa", "sanaa"},  // modifier letter apostrophe
        {"  New \t York  ", "new york"},
        {"ＴＯＫＹＯ", "tokyo"},         // full-width letters
        {"Αθήνα", "αθηνα"},             // Greek: the tonos goes, the letters stay
        {"ΣΟΦΙΑ", "σοφια"},
        {"Москва", "москва"},
        {"Ёлкино", "елкино"},
        {"東京", "東京"},
        {"서울", "서울"},                // Hangul syllables stay whole
        {"がっこう", "がっこう"},          // so do kana with their voicing marks
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(foldText(c.text), c.folded) << c.text;
}

TEST(Fold, ScriptsWhoseMarksAreLettersKeepThem) {
    // Devanagari vowel signs and Thai vowels are non-spacing marks but part
    // of the word: two different words must not fold alike.
    EXPECT_NE(foldText("दिल्ली"), foldText("दल्ल"));
    EXPECT_NE(foldText("กรุงเทพ"), foldText("กรงเทพ"));
}

TEST(Fold, AnyBytesFoldWithoutFault) {
    // Stray continuation bytes, cut sequences, overlong forms and surrogates
    // each read as one replacement character.
    const std::string bad[] = {"\x80", "\xc3", "\xe6\x9d", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\xff" "b"};
    for (const std::string& b : bad) {
        const std::string f = foldText(b);
        EXPECT_FALSE(f.empty()) << "bytes of " << b.size();
        std::size_t pos = 0, n = 0;
        while (pos < f.size()) {
            places::nextCodePoint(f, pos);
            ++n;
        }
        EXPECT_GE(n, 1u);
    }
    std::size_t pos = 0;
    EXPECT_EQ(places::nextCodePoint("\xe6\x9d", pos), U'\uFFFD');
    EXPECT_EQ(pos, 1u);
}

TEST(Utf8, CountsAndCutsByCharacters) {
    EXPECT_EQ(places::codePointCount("Zürich"), 6u);
    EXPECT_EQ(places::firstCodePoints("Zürich", 2), "Zü");
    EXPECT_EQ(places::firstCodePoints("東京都", 2), "東京");
    EXPECT_EQ(places::firstCodePoints("ab", 5), "ab");
    std::string s;
    for (char32_t c : {U'A', U'ü', U'東', U'\U0001F600'}) places::appendUtf8(s, c);
    EXPECT_EQ(s, "Aü東\xf0\x9f\x98\x80");
}
