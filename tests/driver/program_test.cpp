// The program driven end to end through its headless test interface.
#include <gtest/gtest.h>

#include <cstdlib>

#include "run_program.h"

namespace {

using Program = HeadlessRun;

}  // namespace

TEST_F(Program, WorkedExampleInTheTrace) {
    RunResult r = run("{pass 3}{Esc}", {"NOCOPY"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");  // the normal end leaves a clear screen
    auto lines = trace();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_EQ(jsonField(line, "displayDay"), "15869.5");
        EXPECT_EQ(jsonField(line, "legendTimeText"), "88/06/12 12:00:00 EST");
        EXPECT_NEAR(std::stod(jsonField(line, "sunLatitude")), 23.1583, 5e-5);
        EXPECT_NEAR(std::stod(jsonField(line, "sunLongitude")), -75.1324, 5e-5);
        EXPECT_EQ(jsonField(line, "rise"), "04:30");
        EXPECT_EQ(jsonField(line, "set"), "19:29");
        EXPECT_NEAR(std::stod(jsonField(line, "azimuth")), 180.4203, 5e-5);
        EXPECT_NEAR(std::stod(jsonField(line, "elevation")), 73.1580, 5e-5);
    }
    EXPECT_EQ(jsonField(lines[0], "pass"), "1");
    EXPECT_EQ(jsonField(lines[2], "pass"), "3");
}

TEST_F(Program, LeaveKeysEndWithStatusZero) {
    for (const char* keys : {"x", "X", "{Esc}", "{pass 2}x"}) {
        RunResult r = run(keys);
        EXPECT_EQ(r.status, 0) << keys << ": " << r.err;
        EXPECT_EQ(r.out, "") << keys;
    }
    // Keys that are no command are ignored: one key per pass, then x.
    RunResult r = run("aq x");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(trace().size(), 4u);
}

TEST_F(Program, ExtendedKeyDuringTheShadingActsAsItsSecondCode) {
    // The shading reads the 0 and, at its next row, the scan code, which
    // replaces it: F1 (59, ';') is no command and the clock runs on.
    RunResult r = run("{F1}{pass 3}x");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(trace().size(), 3u);
    // Cursor down is 0 then 80, the code of 'P': the parameter dialogue.
    r = run("{Down}{shot dialogue}{Enter}{pass 3}x");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(dir / "dialogue.txt").rfind("Enter parameter (null to end) -", 0), 0u);
}

TEST_F(Program, ScriptRunningOutEndsWithStatusThree) {
    RunResult r = run("{pass 2}");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("key script"), std::string::npos) << r.err;
}

TEST_F(Program, HardwareCheck) {
    const std::string big = "Sorry - you must have a 256K EGA and monitor to run this version\n";
    const std::string mda = "Sorry - you cannot run the clock with a MDA\n";
    struct Case {
        const char* hardware;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {"ega-128k", 1, big},
        {"ega-64k", 1, big},
        {"ega-192k", 1, big},
        {"ega-mono", 1, big},
        {"ega-inactive", 1, big},
        {"no-ega", 1, big},
        {"mda", 1, mda + big},
        {"no-fpu", 255, "Numeric co-processor required\n"},
        {"ega-256k", 0, ""},
    };
    for (const Case& c : cases) {
        RunResult r = run("x", {"NOCOPY", "NONE"}, {{"SOLVARIN_HARDWARE", c.hardware}});
        EXPECT_EQ(r.status, c.status) << c.hardware;
        EXPECT_EQ(r.out, c.out) << c.hardware;
    }
}

TEST_F(Program, CityListFailuresEndAbnormally) {
    const std::string lines = "Abnormal end to Solvarin\nPlease note conditions and contact author\n";
    struct Case {
        const char* what;
        std::string contents;  // empty: no file at all
        const char* report;
    };
    const Case cases[] = {
        {"missing", "", "solvarin.dat: cannot open"},
        {"letter for a number", "5 EST\r\n40 -75 A\r\nforty 1 B\r\n", "line 3: the latitude \"forty\" is not a number"},
        {"fractional zone", "5.5 IST\r\n", "zone offset \"5.5\""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "solvarin.dat");
        if (!c.contents.empty()) writeTextFile(dir / "solvarin.dat", c.contents);
        RunResult r = run("x");
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out.rfind(lines, 0), 0u) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.report), std::string::npos) << c.what << ": " << r.out;
        EXPECT_NE(r.err.find(c.report), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST_F(Program, UpperCaseFileNameIsFound) {
    std::filesystem::rename(dir / "solvarin.dat", dir / "SOLVARIN.DAT");
    RunResult r = run("x");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(Program, DataDirectoryFromTheEnvironment) {
    auto data = dir / "elsewhere";
    std::filesystem::create_directories(data);
    std::filesystem::rename(dir / "solvarin.dat", data / "solvarin.dat");
    std::filesystem::rename(dir / "Map1.ega", data / "Map1.ega");
    RunResult r = run("x", {"NOCOPY", "NONE"}, {{"SOLVARIN_DIR", data.string()}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(Program, TextSnapshotOfADialogue) {
    RunResult r = run("p{shot prompt}help{Enter}{shot helped}{Enter}x");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prompt = readTextFile(dir / "prompt.txt");
    EXPECT_EQ(prompt.rfind("Enter parameter (null to end) -\n", 0), 0u) << prompt;
    // The help lines where the cursor stood, the words and keys added since
    // 1988 after the 1988 ones, and the prompt after them, on one screen.
    const std::string helped = readTextFile(dir / "helped.txt");
    EXPECT_EQ(helped.rfind("Enter parameter (null to end) - help\n SOLVARIN program version 2.30  88/01/17\n", 0), 0u)
        << helped;
    EXPECT_NE(helped.find("    X or Escape - return to DOS\n  Added since 1988:\n"), std::string::npos) << helped;
    EXPECT_NE(helped.find("    Alt+Enter - full screen in a window, and back\nEnter parameter (null to end) -\n"),
              std::string::npos)
        << helped;
}
