// The one form in which messages show text from outside.
#include <gtest/gtest.h>

#include "base/quote.h"

namespace {

TEST(Quote, OneShortLineWhateverTheText) {
    struct Case {
        std::string text;
        const char* shown;
    };
    // The limit of 40 counts characters of the input, not of the escaped output: 39 letters and
    // two newlines make 41, so the first newline is shown as \x0a and the second is cut. Quotes
    // and backslashes are escaped too, so a bare quote can only be a delimiter.
    const Case cases[] = {
        {"CTIY", "\"CTIY\""},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"1\n0", "\"1\\x0a0\""},
        {std::string("x\0y", 3), "\"x\\x00y\""},
        {"tab\there\r", "\"tab\\x09here\\x0d\""},
        {"say \"hi\" \\o/", "\"say \\x22hi\\x22 \\x5co/\""},
        {"\x7f\x80\xff", "\"\\x7f\\x80\\xff\""},
        {"Z\xc3\xbcrich", "\"Z\\xc3\\xbcrich\""},
        {std::string(40, 'a'), "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\""},
        {std::string(41, 'a'), "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... (41 characters)\""},
        {std::string(39, 'a') + "\n\n", "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\x0a... (41 characters)\""},
    };
    for (const Case& c : cases) EXPECT_EQ(base::quote(c.text), c.shown) << c.text;
    // The same cut and count, without the surrounding quotes.
    EXPECT_EQ(base::echoed(std::string(100000, 'b')), std::string(40, 'b') + "... (100000 characters)");
}

// A line printed for a terminal keeps every character of every script and
// writes each control character, and each byte that is no part of UTF-8,
// as \xHH: a name from a file can neither command the terminal nor add a
// field to a tab-separated line.
TEST(Quote, PrintableKeepsEveryScriptAndNoControlCharacter) {
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"Z\xc3\xbcrich", "Z\xc3\xbcrich"},
        {"\xe6\x9d\xb1\xe4\xba\xac \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", "\xe6\x9d\xb1\xe4\xba\xac \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},
        {"say \"hi\" \\o/", "say \"hi\" \\o/"},
        {"", ""},
        {"Tab\there", "Tab\\x09here"},
        {"line\r\nend\n", "line\\x0d\\x0aend\\x0a"},
        {"\x1b]0;owned\x07Title", "\\x1b]0;owned\\x07Title"},
        {"\x1b[2JClear", "\\x1b[2JClear"},
        {std::string("N\0L", 3), "N\\x00L"},
        {"del\x7f", "del\\x7f"},
        // The C1 controls in UTF-8 (U+0080 to U+009F), CSI among them; the
        // no-break space after them is a character.
        {"Csi\xc2\x9b" "31m", "Csi\\xc2\\x9b31m"},
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},
        // Bytes that are no UTF-8: a lone C1 byte (CSI in an 8-bit
        // terminal), a code page 437 letter, a cut sequence, an overlong form.
        {"\x9b" "2J", "\\x9b2J"},
        {"Z\x81rich", "Z\\x81rich"},
        {"\xe6\x9d", "\\xe6\\x9d"},
        {"\xc0\x8a", "\\xc0\\x8a"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(base::printable(c.text), c.shown) << base::quote(c.text);
}

}  // namespace
