// --help and --version: printed on standard output before anything starts
// (no window, no city list), status 0; other words beginning with -- are
// ignored like any unknown word.
#include <gtest/gtest.h>

#include <regex>

#include "run_program.h"

namespace {

using Usage = HeadlessRun;

TEST_F(Usage, HelpAndVersionPrintAndEndWithoutStarting) {
    // No display, no city list: starting the clock would fail.
    std::filesystem::remove(dir / "solvarin.dat");
    const std::map<std::string, std::string> noDisplay;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"MARK", "--help", "--version"}}) {
        RunResult r = runSolvarin(dir, args, noDisplay);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage: solvarin [WORD]...\n", 0), 0u) << r.out;
        for (const char* word : {"MAP1", "NOMAP", "MARK", "NOMARK", "CITY", "NOCITY", "LINE", "NOLINE", "NORM", "REV",
                                 "SOUND", "QUIET", "NONE", "TIME", "FULL", "NOCOPY", "HELP", "CSET", "TWILIGHT",
                                 "NOTWILIGHT", "PRECISE", "MODEL", "SOLVARIN_DIR",
                                 "~/.config/solvarin", "XDG_DATA_DIRS", "universal time"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    }
    RunResult r = runSolvarin(dir, {"--version", "--help"}, noDisplay);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_match(r.out, std::regex("solvarin [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
}

TEST_F(Usage, OtherDoubleDashWordsAreIgnored) {
    RunResult r = run("x", {"--helpme", "--", "-h", "NOCOPY", "NONE"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(trace().size(), 1u);
}

}  // namespace
