// solvarin-cities run whole, as a user runs it: from an empty home, with
// an installed list and gazetteer, editing the user's own list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "driver/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string installedList =
    "5 EST\n40.71 -74.01 New York\n51.51 -0.13 London\n35.68 139.69 Tokyo\n";

struct CitiesCommand : ::testing::Test {
    fs::path dir, home, work, share, userList;

    void SetUp() override {
        dir = freshDirectory(std::string("cities-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        home = dir / "home";
        work = dir / "work";
        share = dir / "share" / "solvarin";
        userList = home / ".config" / "solvarin" / "solvarin.dat";
        fs::create_directories(home);
        fs::create_directories(work);
        fs::create_directories(share);
        fs::create_symlink(fs::path(SOLVARIN_SOURCE_DIR) / "data" / "places.tsv", share / "places.tsv");
        writeTextFile(share / "solvarin.dat", installedList);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::map<std::string, std::string> env() const {
        return {{"HOME", home.string()}, {"XDG_DATA_DIRS", (dir / "share").string()}};
    }
    RunResult cities(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) {
        auto e = env();
        for (auto& [k, v] : extra) e[k] = v;
        return waitForSolvarin(startSolvarin(work, args, e, dir, SOLVARIN_CITIES_BINARY));
    }
};

}  // namespace

TEST_F(CitiesCommand, SearchPrintsOnePlaceALineBestFirst) {
    RunResult r = cities({"search", "zurich", "--limit", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Zürich\tZH\tCH\t47.37\t8.55\tEurope/Zurich\t341730");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);

    r = cities({"search", "São", "Paulo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("São Paulo\t", 0), 0u) << r.out;

    r = cities({"search", "xqzvw"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "solvarin-cities: no place matches \"xqzvw\"\n");
    EXPECT_EQ(cities({"search", "zurich", "--limit", "0"}).status, 2);
    EXPECT_EQ(cities({"frobnicate"}).status, 2);
}

TEST_F(CitiesCommand, FromAnEmptyHomeTheEditsMakeTheUsersList) {
    RunResult r = cities({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "list\t" + (share / "solvarin.dat").string() +
                         "\nzone\t5 EST\nobserver\tNew York\t40.71\t-74.01\t\ncity\tLondon\t51.51\t-0.13\t\n"
                         "city\tTokyo\t35.68\t139.69\t\n");

    r = cities({"add", "zurich", "-33.87 151.21 Sydney Harbour Bridge Lookout"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cut to \"Sydney Harbour Bridg\""), std::string::npos) << r.err;
    r = cities({"observer", "sao paulo"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = cities({"remove", "london"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = cities({"observer", "Tokyo"});  // in the list: moved, not searched
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(readTextFile(userList),
              "5 EST\n35.68 139.69 Tokyo\n-23.55 -46.64 São Paulo @America/Sao_Paulo\n40.71 -74.01 New York\n"
              "47.37 8.55 Zürich @Europe/Zurich\n-33.87 151.21 Sydney Harbour Bridg @Australia/Sydney\n");
    EXPECT_EQ(readTextFile(share / "solvarin.dat"), installedList) << "the installed list is never changed";

    r = cities({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "list\t" + userList.string());
    EXPECT_NE(r.out.find("observer\tTokyo\t35.68\t139.69\t\n"), std::string::npos) << r.out;

    r = cities({"zone", "3", "BRT"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(userList).substr(0, 6), "3 BRT\n");
}

TEST_F(CitiesCommand, AZoneOfTheTzDatabaseIsWritten) {
    ASSERT_EQ(cities({"zone", "-1", "CET"}).status, 0);
    const std::string before = readTextFile(userList);
    RunResult r = cities({"zone", "America/Sao_Paulo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(userList), "America/Sao_Paulo\n" + before.substr(before.find('\n') + 1));
}

TEST_F(CitiesCommand, XdgConfigHomeNamesTheUsersPlace) {
    const fs::path config = dir / "config";
    RunResult r = cities({"add", "Paris, FR"}, {{"XDG_CONFIG_HOME", config.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(config / "solvarin" / "solvarin.dat"), installedList + "48.85 2.35 Paris @Europe/Paris\n");
    EXPECT_FALSE(fs::exists(userList));
}

TEST_F(CitiesCommand, AListInTheCurrentDirectoryIsCopiedAndNamedAsTheOneTheClockReadsHere) {
    const std::string here = "-3 BRT\n-23.55 -46.63 Sao Paulo\n";
    writeTextFile(work / "solvarin.dat", here);
    RunResult r = cities({"add", "lisbon"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "solvarin-cities: note: the clock run here reads solvarin.dat, not " + userList.string() + "\n");
    EXPECT_EQ(readTextFile(userList), here + "38.72 -9.13 Lisbon @Europe/Lisbon\n");
    EXPECT_EQ(readTextFile(work / "solvarin.dat"), here);
}

TEST_F(CitiesCommand, SolvarinDirIsTheOnePlaceOfTheListInUse) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    writeTextFile(data / "solvarin.dat", "0 UTC\n0 0 Null Island\n");
    RunResult r = cities({"list"}, {{"SOLVARIN_DIR", data.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "list\t" + (data / "solvarin.dat").string() + "\nzone\t0 UTC\nobserver\tNull Island\t0.00\t0.00\t\n");
    r = cities({"add", "accra"}, {{"SOLVARIN_DIR", data.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("reads " + (data / "solvarin.dat").string() + ", not"), std::string::npos) << r.err;
    EXPECT_EQ(readTextFile(userList), "0 UTC\n0 0 Null Island\n5.56 -0.20 Accra @Africa/Accra\n");
    // Once the user's list is there, the editing goes on in it, and no note
    // comes without a list before it.
    r = cities({"remove", "null island"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readTextFile(userList), "0 UTC\n5.56 -0.20 Accra @Africa/Accra\n");
}

TEST_F(CitiesCommand, EveryRefusalLeavesTheListAsItWas) {
    std::string full = "5 EST\n";
    for (int i = 0; i < 25; ++i) full += std::to_string(i) + " 0 City " + std::to_string(i) + "\n";
    const std::string usual = "5 EST\r\n40.71 -74.01 New York\r\n47.37 8.55 Zürich @Europe/Zurich\r\n";
    const struct {
        const char* why;
        std::string list;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"no match", usual, {"add", "xqzvw"}, "no place matches \"xqzvw\""},
        {"one of several fails", usual, {"add", "berlin", "xqzvw"}, "no place matches \"xqzvw\""},
        {"several equally good", usual, {"observer", "springfield"}, "matches several places equally well"},
        {"full list", full, {"add", "zurich"}, "25 cities"},
        {"in the list already", usual, {"add", "zürich"}, "holds Zürich already"},
        {"not in the list", usual, {"remove", "Atlantis"}, "no city \"Atlantis\""},
        {"off the earth", usual, {"add", "91 0 North of the Pole"}, "off the earth"},
        {"unknown zone", usual, {"zone", "Mars/Olympus_Mons"}, "unknown zone"},
        {"a slip in a zone", usual, {"zone", "Europe/Zurch"}, "closest known names: Europe/Zurich"},
        {"a damaged list", "5 EST\nNew York 40.71 -74.01\n", {"add", "zurich"}, "line 2: not a city line"},
        {"a zone the clock lacks", "5 EST\n0 0 Base @Mars/Olympus\n", {"add", "zurich"}, "Unknown time zone"},
    };
    for (const auto& c : cases) {
        fs::create_directories(userList.parent_path());
        writeTextFile(userList, c.list);
        RunResult r = cities(c.args);
        EXPECT_EQ(r.status, 1) << c.why;
        EXPECT_EQ(readTextFile(userList), c.list) << c.why;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.why << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.why << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.why;
        // No temporary file is left beside the list.
        EXPECT_EQ(std::distance(fs::directory_iterator(userList.parent_path()), fs::directory_iterator()), 1)
            << c.why;
    }
}

TEST_F(CitiesCommand, AnUnwritablePlaceIsRefusedAndNothingChanges) {
    // The user's folder cannot be made: a file stands where it would be.
    fs::create_directories(home / ".config");
    writeTextFile(home / ".config" / "solvarin", "not a folder");
    RunResult r = cities({"add", "zurich"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("cannot"), std::string::npos) << r.err;
    EXPECT_EQ(readTextFile(home / ".config" / "solvarin"), "not a folder");
    EXPECT_EQ(readTextFile(share / "solvarin.dat"), installedList);
}

TEST_F(CitiesCommand, WithoutAHomeNothingIsWritten) {
    // An empty HOME and no XDG_CONFIG_HOME: no directory names the user's place.
    const Started s = startSolvarin(work, {"add", "zurich"},
                                    {{"XDG_DATA_DIRS", (dir / "share").string()}, {"HOME", ""}}, dir,
                                    SOLVARIN_CITIES_BINARY);
    const RunResult r = waitForSolvarin(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("neither XDG_CONFIG_HOME nor HOME"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(CitiesCommand, WithoutAGazetteerSearchesSayWhereTheyLooked) {
    fs::remove(share / "places.tsv");
    RunResult r = cities({"search", "zurich"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no gazetteer"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(share.string()), std::string::npos) << r.err;
    // Removing a city needs no gazetteer.
    r = cities({"remove", "London"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CitiesCommand, HelpListsTheCommands) {
    RunResult r = cities({"--help"});
    ASSERT_EQ(r.status, 0);
    for (const char* word : {"search", "list", "add", "remove", "observer", "zone", "GeoNames", "CC BY 4.0"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    r = cities({});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage"), std::string::npos);
}

TEST_F(CitiesCommand, TheClockMarksTheAddedCitiesAndNamesTheObserver) {
    fs::copy_file(fs::path(SOLVARIN_SOURCE_DIR) / "data" / "Map1.ega", share / "Map1.ega");
    ASSERT_EQ(cities({"add", "zurich", "lisbon"}).status, 0);
    ASSERT_EQ(cities({"observer", "sao paulo"}).status, 0);
    ASSERT_EQ(cities({"remove", "london"}).status, 0);

    // The clock from the same empty home reads the user's list.
    const fs::path shots = dir / "shots";
    fs::create_directories(shots);
    auto clockEnv = headlessEnv("{pass 3}{shot s}{Esc}");
    for (const auto& [k, v] : env()) clockEnv[k] = v;
    clockEnv["SOLVARIN_SHOTS"] = shots.string();
    clockEnv["SOLVARIN_TRACE"] = (dir / "trace.jsonl").string();
    RunResult r = runSolvarin(work, {"NOCOPY", "MARK", "CITY"}, clockEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> trace = traceLines(dir / "trace.jsonl");
    ASSERT_FALSE(trace.empty());
    const std::string legend = jsonField(trace[0], "legend");
    EXPECT_NE(legend.find("\" Sao Paulo Sun Rise/Set="), std::string::npos) << legend;

    // The same picture as from a list of those cities written by hand.
    const fs::path ref = dir / "ref";
    fs::create_directories(ref);
    writeTextFile(ref / "solvarin.dat",
                  "5 EST\n-23.55 -46.64 São Paulo\n40.71 -74.01 New York\n35.68 139.69 Tokyo\n"
                  "47.37 8.55 Zürich\n38.72 -9.13 Lisbon\n");
    copyWorldMap(ref);
    clockEnv["SOLVARIN_DIR"] = ref.string();
    clockEnv["SOLVARIN_SHOTS"] = ref.string();
    clockEnv["SOLVARIN_TRACE"] = (ref / "trace.jsonl").string();
    r = runSolvarin(work, {"NOCOPY", "MARK", "CITY"}, clockEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(shots / "s.planes"), readTextFile(ref / "s.planes"));
    EXPECT_EQ(readTextFile(share / "solvarin.dat"), installedList);
}

TEST_F(CitiesCommand, BashCompletesCommandsCitiesAndZones) {
    // The programs on PATH, as an installation has them.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    fs::create_symlink(SOLVARIN_CITIES_BINARY, bin / "solvarin-cities");
    fs::create_symlink(SOLVARIN_BINARY, bin / "solvarin");
    const std::string completions = std::string(SOLVARIN_SOURCE_DIR) + "/data/bash-completion/";
    const std::string script =
        "PATH=" + bin.string() + ":$PATH\n"
        "for f in solvarin solvarin-render solvarin-cities; do source " + completions + "$f; done\n"
        "show() { local fn=$1; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); $fn;"
        " echo \"${COMPREPLY[*]}\"; }\n"
        "show _solvarin_cities solvarin-cities ob\n"
        "show _solvarin_cities solvarin-cities remove n\n"
        "show _solvarin_cities solvarin-cities zone Europe/Zu\n"
        "show _solvarin solvarin twi\n"
        "show _solvarin solvarin NOMA\n"
        "show _solvarin_render solvarin-render --sc\n";
    RunResult r = waitForSolvarin(startSolvarin(work, {"-c", script}, env(), dir, "/bin/bash"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string zoneinfo = fs::exists("/usr/share/zoneinfo/Europe/Zurich") ? "Europe/Zurich" : "";
    EXPECT_EQ(r.out, "observer\nNew\\ York\n" + zoneinfo + "\ntwilight\nNOMAP NOMARK\n--scale\n");
}

namespace {

// A byte that a terminal takes as a command or a field's end: a control
// character (C0 but the line end, and the tab where it separates fields),
// DEL, or a C1 control in UTF-8.
bool holdsControl(const std::string& text, bool tabsAllowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 32 && c != '\n' && !(tabsAllowed && c == '\t')) || c == 127) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(CitiesCommand, EditsAtTheSameTimeLoseNoCity) {
    // Eight adds started together, from an empty home, each of a city of
    // its own: every one is in the list after, and every one said so.
    constexpr int count = 8;
    std::vector<Started> running;
    for (int i = 0; i < count; ++i) {
        const fs::path results = dir / ("run" + std::to_string(i));
        fs::create_directories(results);
        running.push_back(startSolvarin(work, {"add", std::to_string(10 + i) + " 20 Town " + std::to_string(i)},
                                        env(), results, SOLVARIN_CITIES_BINARY));
    }
    for (int i = 0; i < count; ++i) {
        const RunResult r = waitForSolvarin(running[static_cast<std::size_t>(i)]);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("added Town " + std::to_string(i) + " (", 0), 0u) << r.out;
    }
    const std::string list = readTextFile(userList);
    EXPECT_EQ(list.rfind(installedList, 0), 0u) << list;
    for (int i = 0; i < count; ++i)
        EXPECT_NE(list.find("\n" + std::to_string(10 + i) + ".00 20.00 Town " + std::to_string(i) + " @"),
                  std::string::npos)
            << "Town " << i << " lost:\n" << list;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 4 + count) << list;
    // Neither a lock nor a temporary file stays beside the list.
    EXPECT_EQ(std::distance(fs::directory_iterator(userList.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(CitiesCommand, AnEditKeepsTheListsModeAndWritesThroughALink) {
    fs::create_directories(userList.parent_path());
    writeTextFile(userList, installedList);
    ::chmod(userList.c_str(), 0600);
    RunResult r = cities({"add", "zurich"});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(userList.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a private list stays private";

    // A list kept elsewhere and linked into place: the file it leads to is
    // edited and the link stays.
    const fs::path kept = dir / "dotfiles" / "cities.dat";
    fs::create_directories(kept.parent_path());
    writeTextFile(kept, installedList);
    ::chmod(kept.c_str(), 0640);
    fs::remove(userList);
    fs::create_symlink("../../../dotfiles/cities.dat", userList);
    r = cities({"add", "lisbon"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(userList));
    EXPECT_EQ(readTextFile(kept), installedList + "38.72 -9.13 Lisbon @Europe/Lisbon\n");
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(CitiesCommand, AReadOnlyListIsRefusedNamingIt) {
    // No write bit at all: refused to every user, root too.
    fs::create_directories(userList.parent_path());
    writeTextFile(userList, installedList);
    ::chmod(userList.c_str(), 0444);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", "zurich"}, {"remove", "London"}, {"zone", "UTC"}}) {
        const RunResult r = cities(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "solvarin-cities: cannot write " + userList.string() +
                             ": the file is read-only (no write permission)\n")
            << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readTextFile(userList), installedList);
    }
    struct stat st {};
    ASSERT_EQ(::stat(userList.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(CitiesCommand, OutsideTextReachesTheTerminalQuoted) {
    // A list with names that would command the terminal (a window title,
    // clearing the screen, a C1 CSI) and one with a tab in it.
    fs::create_directories(userList.parent_path());
    writeTextFile(userList, "5 EST\n1 2 \x1b]0;owned\x07Title\n3 4 \x1b[2JClear\n5 6 Csi\xc2\x9b" "31m\n"
                            "7 8 Tab\there\n");
    RunResult r = cities({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "list\t" + userList.string() + "\nzone\t5 EST\nobserver\t\\x1b]0;owned\\x07Title\t1.00\t2.00\t\n"
                     "city\t\\x1b[2JClear\t3.00\t4.00\t\ncity\tCsi\\xc2\\x9b31m\t5.00\t6.00\t\n"
                     "city\tTab\\x09here\t7.00\t8.00\t\n");

    // Such names are not added; the refusal names them quoted.
    const struct {
        const char* place;
        const char* message;
    } refused[] = {
        {"1 1 \x1b]0;owned\x07", "the name \"\\x1b]0;owned\\x07\" holds a control character, which the list cannot hold"},
        {"1 1 Csi\xc2\x9b" "2J", "the name \"Csi\\xc2\\x9b2J\" holds a control character, which the list cannot hold"},
        {"1 1 Del\x7f", "the name \"Del\\x7f\" holds a control character, which the list cannot hold"},
        {"1 1 Tab\there", "the name \"Tab\\x09here\" holds \" @\" or a tab, which the list cannot hold"},
    };
    for (const auto& c : refused) {
        r = cities({"add", c.place});
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, std::string("solvarin-cities: ") + c.message + "\n");
    }

    // Every line printed, whatever path it names: the user's place under a
    // directory whose name would clear the screen.
    const fs::path config = dir / "conf\x1b[2J";
    r = cities({"add", "zurich"}, {{"XDG_CONFIG_HOME", config.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "added Zürich (47.37 8.55, Europe/Zurich) to " + (dir / "conf\\x1b[2J").string() +
                         "/solvarin/solvarin.dat\n");
    r = cities({"list"}, {{"XDG_CONFIG_HOME", config.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(holdsControl(r.out, true)) << r.out;
    EXPECT_EQ(r.out.rfind("list\t" + (dir / "conf\\x1b[2J").string() + "/solvarin/solvarin.dat\n", 0), 0u) << r.out;
    // A refusal quotes what the list holds.
    writeTextFile(config / "solvarin" / "solvarin.dat", "5 EST\n1 1 Bad @Evil\x1b[2J\n");
    r = cities({"list"}, {{"XDG_CONFIG_HOME", config.string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2: the zone \"Evil\\x1b[2J\" is not a zone name"), std::string::npos) << r.err;
    EXPECT_FALSE(holdsControl(r.err, false)) << r.err;
}

TEST_F(CitiesCommand, TheNameListShowsIsTheNameRemoveAndObserverTake) {
    // A name written by hand longer than the 20 characters the clock shows,
    // and list shows.
    const std::string lookout = "-33.86 151.21 Sydney Harbour Bridge Lookout";
    fs::create_directories(userList.parent_path());
    writeTextFile(userList, "5 EST\n1 1 First\n" + lookout + "\n2 2 Last\n");
    RunResult r = cities({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\ncity\tSydney Harbour Bridg\t-33.86\t151.21\t\n"), std::string::npos) << r.out;

    r = cities({"observer", "Sydney Harbour Bridg"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(userList), "5 EST\n" + lookout + "\n1 1 First\n2 2 Last\n");
    r = cities({"remove", "sydney harbour bridg"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(userList), "5 EST\n1 1 First\n2 2 Last\n");
    // The whole name as written still does.
    writeTextFile(userList, "5 EST\n1 1 First\n" + lookout + "\n");
    r = cities({"remove", "Sydney Harbour Bridge Lookout"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(userList), "5 EST\n1 1 First\n");

    // Blanks after a name are no part of it: not counted, not written.
    r = cities({"add", "1 2 Exactly twenty chars   "});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = cities({"add", "3 4 Twenty-one characters!   "});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "solvarin-cities: the name \"Twenty-one characters!\" is longer than 20 characters; cut to "
                     "\"Twenty-one character\"\n");
    const std::string list = readTextFile(userList);
    EXPECT_NE(list.find("\n1.00 2.00 Exactly twenty chars @"), std::string::npos) << list;
    EXPECT_NE(list.find("\n3.00 4.00 Twenty-one character @"), std::string::npos) << list;
}

TEST_F(CitiesCommand, AGazetteerThatCannotBeUsedIsNamedWithItsFault) {
    const std::string shipped = readTextFile(fs::path(SOLVARIN_SOURCE_DIR) / "data" / "places.tsv");
    std::string crlf;
    for (char c : shipped) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string random;
    for (std::uint32_t i = 0, x = 12345; i < 4096; ++i) random += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    // Cut after the name of a place half-way down.
    const std::size_t lineStart = shipped.find('\n', shipped.size() / 2) + 1;
    const std::size_t cut = shipped.find('\t', lineStart);
    const auto cutLine = std::count(shipped.begin(), shipped.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n') + 1;
    const struct {
        const char* what;
        std::string text;
        std::string fault;  // "" when the copy is usable
    } cases[] = {
        {"empty", "", "holds no place"},
        {"comments only", "# places\n# none\n", "holds no place"},
        {"cut", shipped.substr(0, cut), "line " + std::to_string(cutLine) + ": 1 field, not 9"},
        {"random", random, "line "},
        {"CRLF line ends", crlf, ""},
    };
    fs::remove(share / "places.tsv");
    const std::string path = (share / "places.tsv").string();
    for (const auto& c : cases) {
        writeTextFile(share / "places.tsv", c.text);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"search", "zurich"}, {"add", "47.37 8.55 Home"}}) {
            fs::remove(userList);
            const RunResult r = cities(args);
            if (c.fault.empty()) {
                EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
                EXPECT_EQ(r.err, "") << c.what;
                if (args[0] == "add") {
                    EXPECT_NE(readTextFile(userList).find("Home @Europe/Zurich"), std::string::npos);
                } else {
                    EXPECT_EQ(r.out.rfind("Zürich\tZH\tCH\t47.37\t8.55\tEurope/Zurich\t341730\n", 0), 0u) << r.out;
                }
                continue;
            }
            EXPECT_EQ(r.status, 1) << c.what << " " << args[0];
            EXPECT_EQ(r.err.rfind("solvarin-cities: the gazetteer " + path + ": " + c.fault, 0), 0u)
                << c.what << " " << args[0] << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(fs::exists(userList)) << c.what;
        }
    }
}

TEST_F(CitiesCommand, AListBeginningWithAByteOrderMarkReadsAsTheClockReadsIt) {
    fs::create_directories(userList.parent_path());
    writeTextFile(userList, "\xEF\xBB\xBF" + installedList);
    RunResult r = cities({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nzone\t5 EST\nobserver\tNew York\t"), std::string::npos) << r.out;
    // An edit keeps the mark, and the clock's reader takes the list.
    r = cities({"add", "zurich"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTextFile(userList), "\xEF\xBB\xBF" + installedList + "47.37 8.55 Zürich @Europe/Zurich\n");
}
