// The time base keys, the title screen's waits and the sound, end to end.
#include <gtest/gtest.h>

#include <cmath>

#include "run_program.h"

namespace {

constexpr double noonDay = 15869.5;  // 12 June 1988 12:00, the virtual clock's start
constexpr double hour = 1.0 / 24.0;

struct Dialogues : HeadlessRun {
    std::vector<double> displayDays() {
        std::vector<double> days;
        for (const auto& line : trace()) days.push_back(std::stod(jsonField(line, "displayDay")));
        return days;
    }
};

}  // namespace

TEST_F(Dialogues, RateAddsHoursFromThePassOfTheDialogue) {
    RunResult r = run("{pass 2}f1{Enter}{pass 5}x");
    ASSERT_EQ(r.status, 0) << r.err;
    auto days = displayDays();
    ASSERT_EQ(days.size(), 5u);
    EXPECT_DOUBLE_EQ(days[0], noonDay);
    EXPECT_DOUBLE_EQ(days[1], noonDay);
    // The first advance comes in the pass of the dialogue itself.
    EXPECT_NEAR(days[2], noonDay + 1 * hour, 1e-9);
    EXPECT_NEAR(days[3], noonDay + 2 * hour, 1e-9);
    EXPECT_NEAR(days[4], noonDay + 3 * hour, 1e-9);
}

TEST_F(Dialogues, RateZeroKeepsTheGainedHoursAndRestoreClears) {
    RunResult r = run("{pass 2}f2{Enter}{pass 4}f0{Enter}{pass 6}r{pass 8}x");
    ASSERT_EQ(r.status, 0) << r.err;
    auto days = displayDays();
    ASSERT_EQ(days.size(), 8u);
    EXPECT_NEAR(days[3], noonDay + 4 * hour, 1e-9);  // passes 2 and 3 added 2 hours each
    EXPECT_NEAR(days[4], noonDay + 4 * hour, 1e-9);  // rate 0 in pass 4: frozen
    EXPECT_NEAR(days[5], noonDay + 4 * hour, 1e-9);
    EXPECT_DOUBLE_EQ(days[6], noonDay);  // R in pass 6: back to the clock
    EXPECT_DOUBLE_EQ(days[7], noonDay);
}

TEST_F(Dialogues, RateEntryMarksAFaultAndAsksAgain) {
    RunResult r = run("{pass 2}f12x{Enter}{shot marked}-0.5{Enter}{pass 4}x");
    ASSERT_EQ(r.status, 0) << r.err;
    // The marks line is indented by the prompt's 35 columns.
    const std::string expected = "enter scale in hours per iteration 12x\n" + std::string(35, ' ') +
                                 " ^\nenter scale in hours per iteration\n";
    EXPECT_EQ(shot("marked").rfind(expected, 0), 0u) << shot("marked");
    auto days = displayDays();
    ASSERT_EQ(days.size(), 4u);
    EXPECT_NEAR(days[2], noonDay - 0.5 * hour, 1e-9);
    EXPECT_NEAR(days[3], noonDay - 1.0 * hour, 1e-9);
}

TEST_F(Dialogues, TimeEntrySetsTheDisplayedTime) {
    RunResult r = run("{pass 2}t{shot prompt}1990/2/3 4:05:06{Enter}{pass 4}x");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(shot("prompt").rfind(" currently 88/06/12 12:00:00\n"
                                   " enter year month(1-12) day(1-31) hours minutes seconds EST\n\n", 0),
              0u)
        << shot("prompt");
    auto lines = traceLines(dir / "trace.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(jsonField(lines[1], "legendTimeText"), "88/06/12 12:00:00 EST");
    EXPECT_EQ(jsonField(lines[2], "legendTimeText"), "90/02/03 04:05:06 EST");
    EXPECT_EQ(jsonField(lines[3], "legendTimeText"), "90/02/03 04:05:06 EST");
}

TEST_F(Dialogues, TimeEntryKeepsWhatIsLeftOffAndRunsOnWithTheRate) {
    RunResult r = run("{pass 2}f1{Enter}{pass 3}t2001,,25{Enter}{pass 5}x");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = traceLines(dir / "trace.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    // Month and the time of day keep the clock's values; the rate goes on
    // and adds its first hour in the pass of the entry.
    EXPECT_EQ(jsonField(lines[3], "legendTimeText"), "01/06/25 13:00:00 EST");
    EXPECT_EQ(jsonField(lines[4], "legendTimeText"), "01/06/25 14:00:00 EST");
}

TEST_F(Dialogues, TimeEntryRefusesFaultsAndMonthsOutsideTheYear) {
    RunResult r = run("{pass 2}t12x{Enter}{shot letters}1988 13 1{Enter}{shot month}{Enter}{pass 4}x");
    ASSERT_EQ(r.status, 0) << r.err;
    // A faulty character stops every later field on it: one blank, six marks.
    EXPECT_NE(shot("letters").find("12x\n ^^^^^^\n currently 88/06/12 12:00:00\n"), std::string::npos)
        << shot("letters");
    EXPECT_NE(shot("month").find("1988 13 1\n       ^\n currently"), std::string::npos) << shot("month");
    auto lines = traceLines(dir / "trace.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    // An empty answer takes the clock's own values.
    EXPECT_EQ(jsonField(lines[2], "legendTimeText"), "88/06/12 12:00:00 EST");
}

// The title's two screens, the 1988 lines and then the words and keys
// added since, each wait five seconds when the program was given words.
TEST_F(Dialogues, TitleScreenWaitsFiveSecondsWithParameters) {
    RunResult r = run("{shot title}{wait 6}{shot added}{pass 1}x", {"NONE"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string title = shot("title");
    EXPECT_NE(title.find(" SOLVARIN program version 2.30  88/01/17\n"), std::string::npos) << title;
    EXPECT_NE(title.find(std::string(19, ' ') + "Press any key to continue"), std::string::npos) << title;
    const std::string added = shot("added");
    EXPECT_NE(added.find("  Added since 1988:\n"), std::string::npos) << added;
    EXPECT_NE(added.find(std::string(19, ' ') + "Press any key to continue"), std::string::npos) << added;
    EXPECT_EQ(added.find("SOLVARIN program version"), std::string::npos) << added;
    auto days = displayDays();
    ASSERT_FALSE(days.empty());
    // 250 ms of beep and 5 s of wait, then 5 s more; the clock shows whole
    // seconds.
    EXPECT_NEAR((days[0] - noonDay) * 86400.0, 10.0, 1e-6);
}

TEST_F(Dialogues, TitleScreenWithoutParametersWaitsForAKey) {
    RunResult r = run("{wait 60}b{wait 30}c{pass 1}x", {});
    ASSERT_EQ(r.status, 0) << r.err;
    auto days = displayDays();
    ASSERT_FALSE(days.empty());
    EXPECT_NEAR((days[0] - noonDay) * 86400.0, 90.0, 1e-6);
}

TEST_F(Dialogues, SoundBeepsDuringTheLegendOfEveryPass) {
    const auto log = dir / "sound.log";
    RunResult r = run("{pass 3}x", {"NOCOPY", "NONE", "SOUND"}, {{"SOLVARIN_SOUND_LOG", log.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(log),
              "start 440 pass 1\nstop pass 1\nstart 440 pass 2\nstop pass 2\nstart 440 pass 3\nstop pass 3\n");
    r = run("{pass 3}x", {"NOCOPY", "NONE", "SOUND", "QUIET"}, {{"SOLVARIN_SOUND_LOG", log.string()}});
    EXPECT_EQ(readTextFile(log), "");
}

TEST_F(Dialogues, CommandKeysWorkInEitherCase) {
    // F, R, T and P as capitals, as the lower-case keys above.
    RunResult r = run("{pass 2}F1{Enter}{pass 4}R{pass 5}T1990{Enter}{pass 6}P{shot words}{Enter}{pass 8}x");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = trace();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(jsonField(lines[2], "legendTimeText"), "88/06/12 13:00:00 EST");  // F: one hour a pass
    EXPECT_EQ(jsonField(lines[4], "legendTimeText"), "88/06/12 12:00:00 EST");  // R in pass 4
    EXPECT_EQ(jsonField(lines[5], "legendTimeText"), "90/06/12 12:00:00 EST");  // T in pass 5
    EXPECT_EQ(shot("words").rfind("Enter parameter (null to end) -", 0), 0u) << shot("words");
}
