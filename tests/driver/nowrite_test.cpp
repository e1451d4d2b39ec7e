// The program writes no files: a run through every dialogue (title screen,
// F, T, R, P with HELP and CSET, the TIME, FULL and NONE legends) from an
// empty read-only directory, with the data in a copy of the shipped data
// directory and HOME and TMPDIR pointing at fresh directories, leaves every
// one of them as it was.  Root ignores read-only permissions, so the check
// is a comparison of the listings before and after.
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// Every entry under a directory with its kind, size and modification time.
std::set<std::string> listing(const fs::path& root) {
    std::set<std::string> entries;
    entries.insert(std::string("<root> ").append(std::to_string(fs::last_write_time(root).time_since_epoch().count())));
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string line = fs::relative(e.path(), root).string();
        if (e.is_directory()) line.append(" dir");
        else line.append(" ").append(std::to_string(e.is_regular_file() ? e.file_size() : 0));
        line.append(" ").append(std::to_string(e.last_write_time().time_since_epoch().count()));
        entries.insert(line);
    }
    return entries;
}

// runSolvarin with standard output and error kept out of the directories
// watched.
RunResult runElsewhere(const fs::path& cwd, const fs::path& results, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env) {
    return waitForSolvarin(startSolvarin(cwd, args, env, results));
}

struct NoWrite : ::testing::Test {
    fs::path base, cwd, data, home, tmp, results;
    void SetUp() override {
        base = freshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
        cwd = base / "cwd";
        data = base / "data";
        home = base / "home";
        tmp = base / "tmp";
        results = base / "results";
        for (const fs::path& d : {cwd, home, tmp, results}) fs::create_directory(d);
        fs::copy(fs::path(SOLVARIN_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
        for (const fs::path& d : {cwd, data, home, tmp}) makeReadOnly(d);
    }
    void TearDown() override {
        for (const fs::path& d : {cwd, data, home, tmp})
            fs::permissions(d, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(base);
    }
    static void makeReadOnly(const fs::path& d) {
        const auto ro = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(d, ro, fs::perm_options::replace);
    }
    RunResult run(const std::vector<std::string>& args, const std::string& keys) {
        auto env = headlessEnv(keys);
        env["SOLVARIN_DIR"] = data.string();
        env["HOME"] = home.string();
        env["TMPDIR"] = tmp.string();
        return runElsewhere(cwd, results, args, env);
    }
};

}  // namespace

TEST_F(NoWrite, EveryDialogueLeavesEveryDirectoryAsItWas) {
    const std::map<std::string, std::set<std::string>> before = {
        {"cwd", listing(cwd)}, {"data", listing(data)}, {"home", listing(home)}, {"tmp", listing(tmp)}};
    EXPECT_EQ(before.at("cwd").size(), 1u);  // the empty directory itself

    // Title screen (with parameters it waits five seconds), then the rate,
    // the time, the return to the clock, and the P dialogue with HELP, CSET
    // (one colour changed) and each legend.
    const std::string keys =
        "{pass 2}f1.5{Enter}"
        "{pass 3}f0{Enter}"
        "{pass 4}t1990/2/3 4:05:06{Enter}"
        "{pass 5}r"
        "{pass 6}phelp{Enter}cset{Enter}3 RGB{Enter}{Enter}time{Enter}{Enter}"
        "{pass 8}pfull{Enter}rev{Enter}map2{Enter}{Enter}"
        "{pass 10}pnone{Enter}nomap{Enter}{Enter}"
        "{pass 12}x";
    RunResult r = run({"MARK", "CITY", "LINE", "SOUND"}, keys);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");

    // HELP on the command line, no title screen, and a map missing at
    // start: the way out through "Invalid Map Number" writes nothing either.
    r = run({"HELP", "NOCOPY", "MAP9"}, "x");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Invalid Map Number"), std::string::npos) << r.out;

    EXPECT_EQ(listing(cwd), before.at("cwd"));
    EXPECT_EQ(listing(data), before.at("data"));
    EXPECT_EQ(listing(home), before.at("home"));
    EXPECT_EQ(listing(tmp), before.at("tmp"));
}
