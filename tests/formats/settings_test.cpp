// The settings file's text: what a file says, what is reported and left
// out, and rewriting that keeps every line it does not own.
#include <gtest/gtest.h>

#include "formats/settings.h"

using namespace formats;

namespace {

// Keeps the texts in order and drops the line numbers, so a whole list can be compared at once.
std::vector<std::string> wordsOf(const Settings& s) {
    std::vector<std::string> w;
    for (const SettingsWord& x : s.words) w.push_back(x.text);
    return w;
}

// Puts one fault on each line as "line: message", both for searching and as the explanation of a
// failed check.
std::string faultsOf(const Settings& s) {
    std::string t;
    for (const SettingsFault& f : s.faults) t += std::to_string(f.line) + ": " + f.message + "\n";
    return t;
}

}  // namespace

// The text mixes a byte order mark, CR LF and LF ends, tabs, keys in other cases and a last line
// without an end, none of which may cause a fault.
TEST(SettingsText, ReadsEveryKey) {
    const Settings s = parseSettings(
        "\xEF\xBB\xBF# my settings\r\n"
        "\r\n"
        "  words =  MARK\tCITY  twilight \r\n"
        "Colours= 1:rgbB 12:R 0:- 3:\n"
        "   # indented comment\n"
        "fullscreen = YES\n"
        "window = 1280x960");
    EXPECT_TRUE(s.faults.empty()) << faultsOf(s);
    EXPECT_EQ(wordsOf(s), (std::vector<std::string>{"MARK", "CITY", "twilight"}));
    ASSERT_EQ(s.words.size(), 3u);
    EXPECT_EQ(s.words[2].line, 3);
    // The letters add up as bits: r 0x20, g 0x10, b 0x08 and B 0x01 make 0x39. R alone is 0x04,
    // and both "-" and nothing after the colon give 0.
    EXPECT_EQ(s.colours[1], 0x39);
    EXPECT_EQ(s.colours[12], 0x04);
    EXPECT_EQ(s.colours[0], 0x00);
    EXPECT_EQ(s.colours[3], 0x00);
    // An entry that is not named has no value, which is different from an entry set to 0.
    EXPECT_FALSE(s.colours[2].has_value());
    EXPECT_EQ(s.fullscreen, true);
    ASSERT_TRUE(s.window.has_value());
    EXPECT_EQ(s.window->width, 1280);
    EXPECT_EQ(s.window->height, 960);

    const Settings empty = parseSettings("");
    EXPECT_TRUE(empty.faults.empty() && empty.words.empty() && !empty.fullscreen && !empty.window);
}

TEST(SettingsText, BadLinesAreReportedWithTheirLineAndLeftOut) {
    struct Case {
        const char* line;
        const char* fault;  // a part of the message
    };
    const Case cases[] = {
        {"colour = 1:B", "unknown key \"colour\""},
        {"just some words", "not a line \"key = value\""},
        {"= MARK", "unknown key \"\""},
        {"fullscreen = maybe", "fullscreen must be yes or no, not \"maybe\""},
        {"fullscreen =", "fullscreen must be yes or no, not \"\""},
        {"window = 1280", "window must be a size WIDTHxHEIGHT"},
        {"window = 100x100", "from 320x240 to 16384x16384, not \"100x100\""},
        {"window = 99999x700", "not \"99999x700\""},
        {"window = 1280 x 960", "not \"1280 x 960\""},
        {"window = -640x480", "not \"-640x480\""},
        {"colours = 16:B", "colours: \"16:B\" is not an entry 0 to 15"},
        {"colours = 3:Q", "\"3:Q\""},
        {"colours = B", "\"B\""},
        {"colours = :B", "\":B\""},
        {"colours = 007:B", "\"007:B\""},
        {"colours = 2:B 2:G", "entry 2 is given twice"},
        {"window = \x01\x7f\xff", "not \"\\x01\\x7f\\xff\""},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("# before\nwords = MARK\n") + c.line + "\n# after\n";
        const Settings s = parseSettings(text);
        // Each bad line gives exactly one fault. It stands third, after a comment and a good line,
        // so the reported number must be 3.
        ASSERT_EQ(s.faults.size(), 1u) << c.line << "\n" << faultsOf(s);
        EXPECT_EQ(s.faults[0].line, 3) << c.line;
        EXPECT_NE(s.faults[0].message.find(c.fault), std::string::npos) << c.line << ": " << s.faults[0].message;
        // The good lines around it still count.
        EXPECT_EQ(wordsOf(s), std::vector<std::string>{"MARK"}) << c.line;
    }
    // A bad entry of the colours leaves the others in force.
    const Settings s = parseSettings("colours = 1:G 2:x 3:R");
    EXPECT_EQ(s.colours[1], 0x02);
    // "x" is no colour letter, so entry 2 stays unset while 1 and 3 on either side of it are
    // taken.
    EXPECT_FALSE(s.colours[2].has_value());
    EXPECT_EQ(s.colours[3], 0x04);
    // A value is quoted short, so a message stays one line.
    const Settings longLine = parseSettings("fullscreen = " + std::string(500, 'y'));
    ASSERT_EQ(longLine.faults.size(), 1u);
    // The value is 500 characters long, so the limit holds only if the message shows its beginning
    // and states the length.
    EXPECT_LT(longLine.faults[0].message.size(), 120u);
    EXPECT_NE(longLine.faults[0].message.find("yyy... (500 characters)\""), std::string::npos);
}

TEST(SettingsText, AKeyGivenAgainTakesTheLaterLine) {
    const Settings s = parseSettings("words = MARK\nwindow = 800x600\nwords = CITY REV\nwindow = nonsense\n");
    EXPECT_EQ(wordsOf(s), (std::vector<std::string>{"CITY", "REV"}));
    // A bad later line does not bring 800x600 back: the earlier value is given up as soon as the
    // key appears again.
    EXPECT_FALSE(s.window.has_value());  // the later line counts, and it is bad
    const std::string faults = faultsOf(s);
    EXPECT_NE(faults.find("3: words is given again (first on line 1)"), std::string::npos) << faults;
    EXPECT_NE(faults.find("4: window is given again (first on line 2)"), std::string::npos) << faults;
}

TEST(SettingsText, NoSettingsFileAtAll) {
    // Binary: one fault for the file, nothing used.
    const Settings binary = parseSettings(std::string("words = MARK\nx\n\x7f" "ELF\0\0\x01", 21));
    // The length of 21 is given because a NUL would otherwise end the string: 13 bytes for the
    // first line, 2 for the second, then 0x7F, "ELF" and two NULs. The good first line is given up
    // with the rest.
    ASSERT_EQ(binary.faults.size(), 1u);
    EXPECT_EQ(binary.faults[0].line, 0);
    EXPECT_NE(binary.faults[0].message.find("not a text file (a NUL byte on line 3)"), std::string::npos);
    EXPECT_TRUE(binary.words.empty());

    // One byte over the limit is enough, even though the text would otherwise be a single harmless
    // comment.
    const Settings huge = parseSettings(std::string(maxSettingsBytes + 1, '#'));
    ASSERT_EQ(huge.faults.size(), 1u);
    EXPECT_EQ(huge.faults[0].line, 0);
    EXPECT_NE(huge.faults[0].message.find("larger than 65536 bytes"), std::string::npos);

    // Text of no use: the faults are counted beyond the first ones.
    std::string junk;
    for (int i = 0; i < 1000; ++i) junk += "junk\n";
    const Settings many = parseSettings(junk);
    // The faults kept are the first ones, and the others are only counted. Each line here has one
    // fault, so the last fault kept has the same number as its line.
    EXPECT_EQ(many.faults.size(), maxReportedSettingsFaults);
    EXPECT_EQ(many.unreportedFaults, 1000 - maxReportedSettingsFaults);
    EXPECT_EQ(many.faults.back().line, static_cast<int>(maxReportedSettingsFaults));
}

TEST(SettingsText, ColoursAsTheFileHoldsThem) {
    // The adapter's palette at the start of a run, and its border.
    const std::array<std::uint8_t, 17> initial{0x00, 0x01, 0x10, 0x09, 0x04, 0x09, 0x02, 0x3F, 0x08,
                                               0x39, 0x02, 0x01, 0x3C, 0x09, 0x3A, 0x3F, 0x00};
    // Sixteen entries are written out; the seventeenth, the border, does not appear in the text.
    // 0x00 is written as "-", and 0x09 as "bB" from 0x08 and 0x01.
    EXPECT_EQ(coloursValue(initial),
              "0:- 1:B 2:g 3:bB 4:R 5:bB 6:G 7:rgbRGB 8:b 9:rgbB 10:G 11:B 12:rgbR 13:bB 14:rgbG 15:rgbRGB");
    // Every code reads back as itself.
    std::array<std::uint8_t, 17> p{};
    // Four rounds of sixteen entries cover the codes 0 to 63, which is every combination of the
    // six letters.
    for (unsigned first = 0; first < 64; first += 16) {
        for (unsigned e = 0; e < 16; ++e) p[e] = static_cast<std::uint8_t>(first + e);
        const Settings s = parseSettings("colours = " + coloursValue(p));
        ASSERT_TRUE(s.faults.empty()) << faultsOf(s);
        for (unsigned e = 0; e < 16; ++e) EXPECT_EQ(s.colours[e], p[e]) << e;
    }
    EXPECT_EQ(fullscreenValue(true), "yes");
    EXPECT_EQ(fullscreenValue(false), "no");
    EXPECT_EQ(windowValue({960, 720}), "960x720");
}

TEST(SettingsText, RewriteKeepsEveryLineItDoesNotOwn) {
    const std::string foreign =
        "# Comment with trailing blanks   \r\n"
        "\n"
        "   \t\n"
        "unknown = whatever \xC3\xA9\n"
        "no equals sign here\n";
    const std::string text = foreign +
                             "WORDS = MARK\n"
                             "window = 640x480\r\n"
                             "words = stale\n"
                             "# last line without an end";
    // The first line of a key is rewritten in place and takes the key's spelling from the call, so
    // WORDS becomes words; the later "words = stale" is removed. Each rewritten line keeps its own
    // line end. colours has no line yet and goes to the end, after the last line has been given
    // the end it lacked.
    const std::string out =
        rewriteSettings(text, {{"words", "CITY REV"}, {"colours", "0:B"}, {"window", "1024x768"}});
    EXPECT_EQ(out, foreign +
                       "words = CITY REV\n"
                       "window = 1024x768\r\n"
                       "# last line without an end\r\n"
                       "colours = 0:B\r\n");
    // Written again with the same values, the text stays as it is.
    EXPECT_EQ(rewriteSettings(out, {{"words", "CITY REV"}, {"colours", "0:B"}, {"window", "1024x768"}}), out);
    // And it reads back as written.
    const Settings s = parseSettings(out);
    // One words line is left, so the text reads back without the fault for a key given again.
    EXPECT_EQ(wordsOf(s), (std::vector<std::string>{"CITY", "REV"}));
    EXPECT_EQ(s.colours[0], 0x01);
}

TEST(SettingsText, RewriteOfANewOrEmptyText) {
    // An empty value leaves no blank after the equals sign, and a text without line ends to follow
    // gets plain LF.
    EXPECT_EQ(rewriteSettings("", {{"words", ""}, {"fullscreen", "no"}}), "words =\nfullscreen = no\n");
    const std::string fresh = rewriteSettings(newSettingsHeader, {{"words", "MARK"}});
    EXPECT_EQ(fresh, std::string(newSettingsHeader) + "words = MARK\n");
    // The header must itself parse cleanly, since it becomes part of the user's file.
    EXPECT_TRUE(parseSettings(fresh).faults.empty());
    // A byte order mark stays in front of a first line that is rewritten.
    EXPECT_EQ(rewriteSettings("\xEF\xBB\xBFwords = A\n", {{"words", "B"}}), "\xEF\xBB\xBFwords = B\n");
}
