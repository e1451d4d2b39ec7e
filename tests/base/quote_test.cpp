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

}  // namespace
