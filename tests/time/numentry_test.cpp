#include "time/numentry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

class NumberEntry : public ::testing::Test {
protected:
    void SetUp() override { timecal::resetEntryState(); }

    // Scans one line as a single real field.
    static double realOf(const std::string& line, double dflt = -7.0) {
        timecal::beginEntryLine(line);
        return timecal::readRealField(dflt);
    }
};

TEST_F(NumberEntry, RealFieldValues) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"", -7.0},          {"   ", -7.0},       {",", -7.0},       {"1.5e2", 150.0},
        {"12.", 12.0},       {".5", 0.5},         {"e3", 1000.0},    {"-e3", -1000.0},
        {"E2", 100.0},       {"+7", 7.0},         {"-2.25", -2.25},  {"   3", 3.0},
        {"1E-2", 0.01},      {"1e+2", 100.0},     {"007", 7.0},      {"-.5", -0.5},
        {".e2", 100.0},      {"12.5e-1", 1.25},   {"1e308", 1e308},  {"1e-300", 1e-300},
        {"0e308", 0.0},      {"1/", 1.0},         {"-0", -0.0},
    };
    for (const auto& [line, value] : cases) {
        EXPECT_DOUBLE_EQ(realOf(line), value) << '"' << line << '"';
        EXPECT_TRUE(timecal::entryState().errorMarks.empty()) << '"' << line << '"';
    }
}

// Faulty fields give 0.0 and leave a mark one column left of the
// character that stopped them (column 1 at the least).
TEST_F(NumberEntry, FaultyRealFieldsAreMarked) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12x", " ^"},    {"x", "^"},       {"5x", "^"},       {"1-2", "^"},
        {"1.2.3", "  ^"}, {"+", "^"},       {"1e5x", "  ^"},   {"1e1.5", "  ^"},
        {"12 x", ""},
        // The scan position has passed the blanks (and one separator) after
        // the character that stopped the field.
        {"- 5", " ^"},    {"e 3", " ^"},    {"1e", " ^"},      {"-,", " ^"},
        {"1e+", "  ^"},   {"   ab", "  ^"},
    };
    for (const auto& [line, marks] : cases) {
        const double v = realOf(line);
        EXPECT_EQ(timecal::entryState().errorMarks, marks) << '"' << line << '"';
        if (!marks.empty()) {
            EXPECT_EQ(v, 0.0) << '"' << line << '"';
        }
    }
}

// A power of ten beyond the double range is refused, whatever the mantissa
// or the exponent's sign; an exponent too long for a 16-bit count saturates
// (1e65537 would otherwise wrap round to 1e1).
TEST_F(NumberEntry, ValuesBeyondTheDoubleRangeAreMarked) {
    const std::string longExponent = "1e" + std::string(250, '9');
    for (const std::string& line : {std::string("1e400"), std::string("0e400"), std::string("1e99999"),
                                    std::string("1e-400"), std::string("9e308"), std::string("-1e309"),
                                    std::string("1e65537"), std::string("1e-65546"), std::string("1e32767"),
                                    longExponent}) {
        EXPECT_EQ(realOf(line), 0.0) << line.substr(0, 20);
        EXPECT_EQ(timecal::entryState().errorMarks.find('^') != std::string::npos, true) << line.substr(0, 20);
    }
}

TEST_F(NumberEntry, DateLineGivesTheSixFields) {
    const std::array<std::int16_t, 6> defaults = {2024, 3, 4, 5, 6, 7};
    const std::vector<std::pair<std::string, std::array<std::int16_t, 6>>> cases = {
        {"1988/6/12 10:30:00", {1988, 6, 12, 10, 30, 0}},
        {"1988,,12", {1988, 3, 12, 5, 6, 7}},
        {"1988", {1988, 3, 4, 5, 6, 7}},
        {"", {2024, 3, 4, 5, 6, 7}},
        {"  88 : 6 ; 12 \\ 1  2", {88, 6, 12, 1, 2, 7}},
        {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& [line, expected] : cases) {
        timecal::beginEntryLine(line);
        std::array<std::int16_t, 6> got{};
        for (std::size_t i = 0; i < 6; ++i) got[i] = timecal::readIntegerField(defaults[i]);
        EXPECT_EQ(got, expected) << line;
        EXPECT_TRUE(timecal::entryState().errorMarks.empty()) << line;
    }
}

TEST_F(NumberEntry, CommaSeparatesFields) {
    timecal::beginEntryLine("1,5");
    EXPECT_EQ(timecal::readRealField(0.0), 1.0);
    EXPECT_EQ(timecal::readRealField(0.0), 5.0);
    EXPECT_EQ(timecal::readRealField(9.0), 9.0);
}

// A faulty character is never passed: every later field of the line fails
// on it again, each mark right after the one before.
TEST_F(NumberEntry, FaultyCharacterMarksEveryLaterField) {
    timecal::beginEntryLine("12x");
    for (int i = 0; i < 6; ++i) timecal::readIntegerField(1);
    EXPECT_EQ(timecal::entryState().errorMarks, " ^^^^^^");
}

TEST_F(NumberEntry, IntegerFieldRangeAndRounding) {
    const std::vector<std::pair<std::string, std::int16_t>> accepted = {
        {"2.5", 2},          {"3.5", 4},       {"-2.5", -2},      {"32767.3", 32767},
        {"-32768.3", -32768}, {"1e4", 10000},  {"0.49", 0},       {"-0.6", -1},
    };
    for (const auto& [line, value] : accepted) {
        timecal::beginEntryLine(line);
        EXPECT_EQ(timecal::readIntegerField(99), value) << line;
        EXPECT_TRUE(timecal::entryState().errorMarks.empty()) << line;
    }
    // Outside -32768.4 .. 32767.4: the default, and a mark one left of the
    // field's end.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"40000", "    ^"}, {"32767.4", "      ^"}, {"-32768.4", "       ^"}, {"1e5", "  ^"}, {"-1e9", "   ^"},
    };
    for (const auto& [line, marks] : refused) {
        timecal::beginEntryLine(line);
        EXPECT_EQ(timecal::readIntegerField(99), 99) << line;
        EXPECT_EQ(timecal::entryState().errorMarks, marks) << line;
    }
    timecal::beginEntryLine("1e400");
    EXPECT_EQ(timecal::readIntegerField(99), 0);
    EXPECT_FALSE(timecal::entryState().errorMarks.empty());
}

TEST_F(NumberEntry, LongLinesAreCutAndTheEndMarkStops) {
    timecal::beginEntryLine(std::string(300, '1'));
    EXPECT_EQ(timecal::entryState().entryLine.size(), timecal::maxEntryLength + 1);
    EXPECT_EQ(timecal::entryState().entryLine.back(), '\0');
    EXPECT_NEAR(timecal::readRealField(0.0) / 1.1111111111111111e254, 1.0, 1e-12);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(timecal::readRealField(3.0), 3.0);
    EXPECT_EQ(timecal::entryState().entryPos, timecal::maxEntryLength + 1);

    // A line of faults fills at most 255 mark columns.
    timecal::beginEntryLine(std::string(254, ' ') + "x");
    for (int i = 0; i < 10; ++i) timecal::readIntegerField(0);
    EXPECT_EQ(timecal::entryState().errorMarks.size(), timecal::maxEntryLength);
    EXPECT_EQ(timecal::entryState().errorMarks.back(), '^');
}

TEST_F(NumberEntry, FinishEntryLineAcceptsOrRefuses) {
    timecal::beginEntryLine("5");
    EXPECT_EQ(timecal::readRealField(0.0), 5.0);
    EXPECT_TRUE(timecal::finishEntryLine(35));
    EXPECT_TRUE(timecal::entryState().needNewLine);

    // The rest of a line is dropped; marks are cleared by the next line.
    timecal::beginEntryLine("1 2");
    timecal::readRealField(0.0);
    EXPECT_TRUE(timecal::finishEntryLine(0));
    timecal::beginEntryLine("7");
    EXPECT_EQ(timecal::readRealField(0.0), 7.0);
    EXPECT_TRUE(timecal::entryState().errorMarks.empty());
}

// Through the console: the typed line is read when a field needs it, and a
// refused line's marks stand under the characters typed after the prompt.
TEST_F(NumberEntry, ConsoleEntryWithPromptAndMarks) {
    const std::string prompt = "enter scale in hours per iteration ";
    ASSERT_EQ(prompt.size(), 35u);
    platform::clearScreen();
    platform::gotoXY(1, 1);
    platform::setKeyScriptForTest("12x{Enter}1.5{Backspace}25{Enter}{Enter}");

    platform::writeText(prompt);
    timecal::readRealField(0.0);
    EXPECT_FALSE(timecal::finishEntryLine(35));

    platform::writeText(prompt);
    EXPECT_EQ(timecal::readRealField(0.0), 1.25);
    EXPECT_TRUE(timecal::finishEntryLine(35));

    platform::writeText(prompt);
    EXPECT_EQ(timecal::readRealField(0.0), 0.0);  // an empty answer gives the default
    EXPECT_TRUE(timecal::finishEntryLine(35));

    const std::string expected = prompt + "12x\n" + std::string(36, ' ') + "^\n" + prompt + "1.25\n" + prompt.substr(0, 34) + "\n";
    EXPECT_EQ(platform::screenText().substr(0, expected.size()), expected);
}

}  // namespace
