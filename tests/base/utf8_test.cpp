// The UTF-8 decoder: each kind of sequence told apart, with the value it
// spells and the bytes it takes, and every code point read back as
// written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/utf8.h"

namespace {

using base::Utf8Form;

TEST(Utf8, EachKindOfSequence) {
    struct Case {
        const char* what;
        std::string bytes;
        char32_t value;
        std::size_t length;
        Utf8Form form;
    };
    const Case cases[] = {
        {"ASCII", "A", U'A', 1, Utf8Form::valid},
        {"NUL", std::string(1, '\0'), 0, 1, Utf8Form::valid},
        {"the least of two bytes", "\xc2\x80", 0x80, 2, Utf8Form::valid},
        {"the most of two bytes", "\xdf\xbf", 0x7ff, 2, Utf8Form::valid},
        {"the least of three bytes", "\xe0\xa0\x80", 0x800, 3, Utf8Form::valid},
        {"the most of three bytes", "\xef\xbf\xbf", 0xffff, 3, Utf8Form::valid},
        {"the least of four bytes", "\xf0\x90\x80\x80", 0x10000, 4, Utf8Form::valid},
        {"the last code point", "\xf4\x8f\xbf\xbf", 0x10ffff, 4, Utf8Form::valid},
        {"only the first sequence", "\xc3\xbc" "a", 0xfc, 2, Utf8Form::valid},
        {"/ in two bytes", "\xc0\xaf", U'/', 2, Utf8Form::overlong},
        {"a in two bytes", "\xc1\xa1", U'a', 2, Utf8Form::overlong},
        {"U+07FF in three bytes", "\xe0\x9f\xbf", 0x7ff, 3, Utf8Form::overlong},
        {"U+FFFF in four bytes", "\xf0\x8f\xbf\xbf", 0xffff, 4, Utf8Form::overlong},
        {"the first surrogate", "\xed\xa0\x80", 0xd800, 3, Utf8Form::surrogate},
        {"the last surrogate", "\xed\xbf\xbf", 0xdfff, 3, Utf8Form::surrogate},
        {"just past U+10FFFF", "\xf4\x90\x80\x80", 0x110000, 4, Utf8Form::beyondUnicode},
        {"F7's most", "\xf7\xbf\xbf\xbf", 0x1fffff, 4, Utf8Form::beyondUnicode},
        {"five bytes", "\xf8\x88\x80\x80\x80", 0x200000, 5, Utf8Form::beyondUnicode},
        {"five bytes, overlong", "\xf8\x80\x80\x81\xa1", U'a', 5, Utf8Form::beyondUnicode},
        {"six bytes", "\xfd\xbf\xbf\xbf\xbf\xbf", 0x7fffffff, 6, Utf8Form::beyondUnicode},
        {"a continuation byte", "\x80" "a", 0, 1, Utf8Form::broken},
        {"FE", "\xfe\x80", 0, 1, Utf8Form::broken},
        {"FF", "\xff", 0, 1, Utf8Form::broken},
        {"cut at the end", "\xe6\x9d", 0, 1, Utf8Form::broken},
        {"a letter in place of a continuation", "\xc3" "A", 0, 1, Utf8Form::broken},
        {"the last byte not a continuation", "\xf0\x9f\x98" "A", 0, 1, Utf8Form::broken},
    };
    for (const Case& c : cases) {
        const base::Utf8Sequence s = base::decodeUtf8(c.bytes, 0);
        EXPECT_EQ(s.form, c.form) << c.what;
        EXPECT_EQ(std::uint32_t{s.value}, std::uint32_t{c.value}) << c.what;
        EXPECT_EQ(s.length, c.length) << c.what;
    }
    // A sequence is read where it starts, not from the beginning.
    const base::Utf8Sequence s = base::decodeUtf8("ab\xe6\x9d\xb1", 2);
    EXPECT_EQ(std::uint32_t{s.value}, 0x6771u);
    EXPECT_EQ(s.length, 3u);
}

TEST(Utf8, EveryCodePointReadsBackAsWritten) {
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        if (c >= 0xd800 && c <= 0xdfff) continue;
        std::string bytes;
        base::appendUtf8(bytes, c);
        const base::Utf8Sequence s = base::decodeUtf8(bytes, 0);
        const auto code = std::uint32_t{c};
        ASSERT_EQ(s.form, Utf8Form::valid) << std::hex << code;
        ASSERT_EQ(std::uint32_t{s.value}, code) << std::hex << code;
        ASSERT_EQ(s.length, bytes.size()) << std::hex << code;
    }
    // What is no character is written as U+FFFD.
    for (const char32_t c : {char32_t{0xd800}, char32_t{0xdfff}, char32_t{0x110000}}) {
        std::string bytes;
        base::appendUtf8(bytes, c);
        EXPECT_EQ(bytes, "\xef\xbf\xbd") << std::hex << std::uint32_t{c};
    }
}

}  // namespace
