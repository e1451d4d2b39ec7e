// UTF-8 text as code page 437: the characters it has, the letters it lacks
// without their accents, "?" for the rest, and no answer for bytes that are
// not UTF-8.
#include <gtest/gtest.h>

#include "base/codepage437.h"

// Runs rows of byte strings through base::utf8ToCp437 and checks the optional it returns.
// Unmappable characters still give a value, while malformed bytes give an empty optional.
TEST(Utf8ToCp437, EachCharacterItsCodeItsLetterOrAQuestionMark) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp437;
    };
    // U+01D8 loses both accents and becomes a plain u, not the 0x81 of u with diaeresis. Literals
    // are split after some escapes because a hex escape would swallow a following A or d.
    const Case cases[] = {
        {"ASCII", "Philadelphia 1-2", "Philadelphia 1-2"},
        {"letters code page 437 has", "\xc3\xbc\xc3\xa9\xc3\xb1\xc3\xa5\xc3\x84\xc3\x9f", "\x81\x82\xa4\x86\x8e\xe1"},
        {"composed first", "u\xcc\x88n\xcc\x83", "\x81\xa4"},
        {"accents dropped where it lacks the letter", "\xc5\x91\xc4\x8d\xc5\x9b\xc4\x9b", "ocse"},
        {"a letter with two accents", "\xc7\x98", "u"},
        {"an accent alone", "\xcc\x81" "A", "A"},
        {"no letter to fall back on", "\xc5\x81\xc3\xb3" "d\xc5\xba", "?\xa2" "dz"},
        {"other scripts", "\xe6\x9d\xb1\xe4\xba\xac", "??"},
        {"the symbols of codes 1-31 and 127", "\xe2\x98\xba\xe2\x99\xa5\xe2\x8c\x82", "\x01\x03\x7f"},
        {"box drawing", "\xe2\x95\x94\xe2\x95\x90", "\xc9\xcd"},
        {"a character beyond the Basic Multilingual Plane", "\xf0\x9f\x8c\x8d", "?"},
        {"control characters as they are", std::string("a\tb\0c", 5), std::string("a\tb\0c", 5)},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = base::utf8ToCp437(c.utf8);
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(*got, c.cp437) << c.what;
    }
}

TEST(Utf8ToCp437, BytesThatAreNotUtf8HaveNoAnswer) {
    // In order: a stray continuation byte, a lead byte followed by a letter, an overlong slash,
    // the surrogate U+D800, a cut sequence, U+110000 just past the last code point, and a byte
    // UTF-8 never uses.
    for (const std::string bytes : {"Z\x81rich", "L\xe9on", "\xc0\xaf", "\xed\xa0\x80", "\xc3", "\xf4\x90\x80\x80",
                                    "\xff"})
        EXPECT_FALSE(base::utf8ToCp437(bytes).has_value()) << bytes;
}
