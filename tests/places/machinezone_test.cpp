// The machine's zone as TZ and the system's files tell it, on files of the
// test's own that stand for /etc/localtime and /etc/timezone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "places/machinezone.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

// Each case hands findMachineZone its own TZ value and file paths, so the result does not hang on
// the TZ or /etc of the machine that runs the test.
TEST(MachineZone, TzNamesItElseLocaltimesLinkElseTimezone) {
    const fs::path dir = freshDirectory("machine-zone");
    const fs::path zoneinfo = "/usr/share/zoneinfo";
    // A zone directory of the test's own, reached by a relative link: the
    // name is the path after "zoneinfo/".
    fs::create_directories(dir / "db" / "zoneinfo" / "Europe");
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(dir / "db" / "zoneinfo" / "Europe" / "Rome") << "TZif";
    fs::create_directories(dir / "etc");
    // A relative target counts from the directory that holds the link, here etc, and not from the
    // working directory: it leads to db/zoneinfo/Europe/Rome.
    fs::create_symlink("../db/zoneinfo/Europe/Rome", dir / "etc" / "relative");
    fs::create_symlink(zoneinfo / "Asia" / "Tokyo", dir / "etc" / "absolute");
    // The first step leads to etc/absolute, a path without "zoneinfo/"; the name shows up only
    // when the second link is followed too.
    fs::create_symlink(dir / "etc" / "absolute", dir / "etc" / "twice");
    // Taken as it stands, the path after "zoneinfo/" would be posix/Europe/Paris; the case wants
    // Europe/Paris, without the "posix/".
    fs::create_symlink(zoneinfo / "posix" / "Europe" / "Paris", dir / "etc" / "posix");
    fs::create_symlink(dir / "nowhere", dir / "etc" / "dangling");
    // A plain file, not a link: its path tells no zone name, so the search has to go on to the
    // timezone file.
    std::ofstream(dir / "etc" / "copy") << "TZif";
    std::ofstream(dir / "etc" / "timezone") << "America/Lima\n";
    std::ofstream(dir / "etc" / "bad-timezone") << "Mars/Olympus_Mons\n";
    const std::string etc = (dir / "etc").string() + "/";

    const struct {
        const char* why;
        // nullopt stands for TZ not set and "" for TZ set but empty; both go on to the files. A TZ
        // with any other value settles the matter: the rule and the Mars name give no zone,
        // although etc/absolute would give Asia/Tokyo.
        std::optional<std::string> tz;
        std::string localtime, timezone;
        std::string zone;  // "" when none can be told
    } cases[] = {
        {"TZ, a name", "Asia/Kathmandu", etc + "absolute", etc + "timezone", "Asia/Kathmandu"},
        {"TZ, a name after a colon", ":Europe/Berlin", etc + "absolute", etc + "timezone", "Europe/Berlin"},
        {"TZ, a zone file", ":/usr/share/zoneinfo/America/Sao_Paulo", etc + "absolute", etc + "timezone",
         "America/Sao_Paulo"},
        {"TZ, a link to one", etc + "twice", etc + "copy", etc + "timezone", "Asia/Tokyo"},
        {"TZ, a rule written out", "CET-1CEST,M3.5.0,M10.5.0/3", etc + "absolute", etc + "timezone", ""},
        {"TZ, a name the database lacks", "Mars/Olympus_Mons", etc + "absolute", etc + "timezone", ""},
        {"TZ empty, as unset", "", etc + "absolute", etc + "timezone", "Asia/Tokyo"},
        {"a link", std::nullopt, etc + "absolute", etc + "timezone", "Asia/Tokyo"},
        {"a link to a link", std::nullopt, etc + "twice", etc + "timezone", "Asia/Tokyo"},
        {"a relative link", std::nullopt, etc + "relative", etc + "timezone", "Europe/Rome"},
        {"the posix copy", std::nullopt, etc + "posix", etc + "timezone", "Europe/Paris"},
        {"a copy: the timezone file", std::nullopt, etc + "copy", etc + "timezone", "America/Lima"},
        {"a link to nowhere", std::nullopt, etc + "dangling", etc + "timezone", "America/Lima"},
        {"neither", std::nullopt, etc + "copy", etc + "bad-timezone", ""},
        {"no files", std::nullopt, etc + "none", etc + "none", ""},
    };
    for (const auto& c : cases) {
        places::MachineZoneSources sources;
        sources.tz = c.tz;
        sources.localtime = c.localtime;
        sources.timezoneFile = c.timezone;
        const places::MachineZone zone = places::findMachineZone(sources);
        EXPECT_EQ(zone.name, c.zone) << c.why;
        // A result has either a name or a reason: why must be empty exactly when a zone is
        // expected.
        EXPECT_EQ(zone.why.empty(), !c.zone.empty()) << c.why << ": " << zone.why;
    }
    places::MachineZoneSources sources;
    sources.tz = "CET-1CEST";
    EXPECT_EQ(places::findMachineZone(sources).why, "TZ=CET-1CEST names no zone of the tz database");
    // With TZ unset again, the reason names the two files that were tried, by the paths given in
    // the sources.
    sources.tz.reset();
    sources.localtime = etc + "copy";
    sources.timezoneFile = etc + "none";
    EXPECT_EQ(places::findMachineZone(sources).why,
              "neither " + etc + "copy nor " + etc + "none names a zone of the tz database");
    fs::remove_all(dir);
}
