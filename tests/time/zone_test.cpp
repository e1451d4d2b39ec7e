#include "time/zone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/start.h"
#include "time/instant.h"

namespace {

using namespace timecal;

// Also used for local clock readings: civilSeconds knows no zone, so a local time is written as if
// it were universal time.
std::int64_t ut(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return civilSeconds(y, mo, d, h, mi, s); }

// The zones of the tests, each at moments on both sides of its changes.
struct Case {
    const char* zone;
    std::int64_t utSeconds;
    // Positive east of Greenwich and with daylight saving included, so New York has -18000 in
    // winter and -14400 in summer.
    int offsetSeconds;
    const char* abbreviation;
    bool daylight;
};

TEST(Zone, OffsetAndAbbreviationAtAnInstant) {
    const Case cases[] = {
        {"America/New_York", ut(2026, 1, 15, 12), -5 * 3600, "EST", false},
        {"America/New_York", ut(2026, 7, 1, 12), -4 * 3600, "EDT", true},
        {"Europe/Berlin", ut(2026, 1, 15, 12), 3600, "CET", false},
        {"Europe/Berlin", ut(2026, 7, 1, 12), 7200, "CEST", true},
        {"Asia/Kolkata", ut(2026, 7, 1, 12), 5 * 3600 + 1800, "IST", false},
        {"Asia/Kathmandu", ut(2026, 7, 1, 12), 5 * 3600 + 2700, "+0545", false},
        // Half an hour of daylight saving, in the southern summer.
        {"Australia/Lord_Howe", ut(2026, 1, 15, 12), 11 * 3600, "+11", true},
        {"Australia/Lord_Howe", ut(2026, 7, 1, 12), 10 * 3600 + 1800, "+1030", false},
        {"UTC", ut(2026, 7, 1, 12), 0, "UTC", false},
        // New York's clocks went forward at 2026-03-08 07:00 UT.
        {"America/New_York", ut(2026, 3, 8, 6, 59, 59), -5 * 3600, "EST", false},
        {"America/New_York", ut(2026, 3, 8, 7), -4 * 3600, "EDT", true},
        // Far from today: the zone's rule runs on.
        {"Europe/Berlin", ut(2199, 7, 1), 7200, "CEST", true},
    };
    for (const Case& c : cases) {
        const Zone zone = findZone(c.zone);
        // A zone that was not found behaves as universal time, so going on would only yield
        // misleading offset failures.
        ASSERT_TRUE(zone.valid()) << c.zone;
        EXPECT_EQ(zoneName(zone), c.zone);
        const ZoneState s = zoneStateAt(zone, c.utSeconds);
        EXPECT_EQ(s.offsetSeconds, c.offsetSeconds) << c.zone << " " << c.utSeconds;
        EXPECT_EQ(s.abbreviation, c.abbreviation) << c.zone << " " << c.utSeconds;
        EXPECT_EQ(s.daylight, c.daylight) << c.zone << " " << c.utSeconds;
        // The offset-only call has to agree with the full state at the same instant.
        EXPECT_EQ(zoneOffsetAt(zone, c.utSeconds), c.offsetSeconds);
    }
}

TEST(Zone, AZoneFoundTwiceIsTheSameZone) {
    const Zone a = findZone("Asia/Tokyo");
    const Zone b = findZone("Asia/Tokyo");
    ASSERT_TRUE(a.valid());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, findZone("Europe/Paris"));
}

// A zone keeps the span of its last lookup: instants that jump across its
// changes, back and forth, and copies of it looked up in turn give what a
// zone found afresh gives.
TEST(Zone, LookupsThatJumpAcrossChangesAreWhatAFreshZoneGives) {
    const Zone berlin = findZone("Europe/Berlin");
    ASSERT_TRUE(berlin.valid());
    const Zone copy = berlin;
    const std::int64_t instants[] = {ut(2026, 7, 1),          ut(2026, 3, 29, 0, 59, 59), ut(2026, 3, 29, 1),
                                     ut(1990, 1, 1),          ut(2026, 7, 2),             ut(2026, 10, 25, 0, 59, 59),
                                     ut(2026, 10, 25, 1),     ut(2026, 3, 29, 0, 59, 59), ut(2199, 12, 31),
                                     ut(1900, 1, 1)};
    int i = 0;
    for (const std::int64_t t : instants) {
        const Zone fresh = findZone("Europe/Berlin");
        const ZoneState expected = zoneStateAt(fresh, t);
        const ZoneState got = zoneStateAt(i++ % 2 ? copy : berlin, t);
        EXPECT_EQ(got.offsetSeconds, expected.offsetSeconds) << t;
        EXPECT_EQ(got.abbreviation, expected.abbreviation) << t;
        EXPECT_EQ(got.daylight, expected.daylight) << t;
        EXPECT_EQ(zoneOffsetAt(berlin, t), expected.offsetSeconds) << t;
    }
    EXPECT_EQ(zoneStateAt(berlin, ut(2026, 3, 29, 0, 59, 59)).abbreviation, "CET");
    EXPECT_EQ(zoneStateAt(copy, ut(2026, 3, 29, 1)).abbreviation, "CEST");
}

// Several of these could name something on disk: America is a directory of zones, and the paths
// with dots or a leading slash may lead to real files. Opening whatever path a name forms would
// therefore not be enough. The lower-case name guards against a file system that ignores case.
TEST(Zone, OnlyTzDatabaseNamesAreFound) {
    for (const char* name : {"", "Nowhere/Atlantis", "America", "europe/berlin", "/etc/localtime", "localtime",
                             "../zoneinfo/UTC", "file:/usr/share/zoneinfo/UTC", "Europe//Berlin", "Europe/Berlin/",
                             "Europe/Berlin ", "5 EST", "Europe/.Berlin"}) {
        EXPECT_FALSE(findZone(name).valid()) << name;
    }
    // These ask about the form of a name alone: digits, plus signs and hyphens may occur in it,
    // while a letter outside ASCII or a length of 65 is refused.
    EXPECT_TRUE(isZoneNameForm("Etc/GMT+5"));
    EXPECT_TRUE(isZoneNameForm("America/Port-au-Prince"));
    EXPECT_FALSE(isZoneNameForm("Zürich"));
    EXPECT_FALSE(isZoneNameForm(std::string(65, 'A')));
}

// Standard time is five hours behind universal time and daylight time four. The skipped 02:30
// takes five hours and becomes 07:30. The repeated 01:30 takes four and becomes 05:30, while 02:00
// that day occurs once, in standard time, and becomes 07:00.
TEST(Zone, LocalTimeToUniversalTime) {
    const Zone ny = findZone("America/New_York");
    struct LocalCase {
        std::int64_t local;
        std::int64_t expected;
    } cases[] = {
        {ut(2026, 1, 15, 7), ut(2026, 1, 15, 12)},
        {ut(2026, 7, 1, 8), ut(2026, 7, 1, 12)},
        // Skipped: 02:30 on 8 March is read with standard time, 07:30 UT,
        // which the clock shows as 03:30 EDT.
        {ut(2026, 3, 8, 2, 30), ut(2026, 3, 8, 7, 30)},
        // Repeated: 01:30 on 1 November is the first, daylight, one.
        {ut(2026, 11, 1, 1, 30), ut(2026, 11, 1, 5, 30)},
        {ut(2026, 11, 1, 2, 0), ut(2026, 11, 1, 7, 0)},
    };
    for (const LocalCase& c : cases) EXPECT_EQ(utSecondsOfLocal(ny, c.local), c.expected) << c.local;
    // A zone that was not found is universal time.
    EXPECT_EQ(utSecondsOfLocal(Zone{}, ut(2026, 7, 1)), ut(2026, 7, 1));
    EXPECT_EQ(zoneStateAt(Zone{}, 0).offsetSeconds, 0);
}

TEST(Zone, ClosestNamesForANameNotFound) {
    struct NearCase {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Europe/Berln", "Europe/Berlin"},
        {"europe/berlin", "Europe/Berlin"},
        {"America/NewYork", "America/New_York"},
        {"Kathmandu", "Asia/Kathmandu"},
        {"Amercia/Chicago", "America/Chicago"},
    };
    for (const NearCase& c : cases) {
        const std::vector<std::string> near = closestZoneNames(c.typed);
        // front() on an empty vector is undefined, so an empty result must end the test here.
        ASSERT_FALSE(near.empty()) << c.typed;
        EXPECT_LE(near.size(), 3u);
        EXPECT_EQ(near.front(), c.expected) << c.typed;
    }
}

// A tz database of the test's own under TZDIR: Test/Copy a regular copy of
// New York's file and Test/Link a link to it, Test/Fifo a named pipe,
// Test/Device the null device, Test/Dir a directory, and tzdata.zi a
// named pipe too.
struct OwnDatabase : ::testing::Test {
    std::filesystem::path tz;
    std::string savedTzdir;
    bool hadTzdir = false;
    void SetUp() override {
        namespace fs = std::filesystem;
        tz = fs::path(::testing::TempDir()) / ("solvarin-tzdir-" + std::to_string(::getpid()));
        fs::remove_all(tz);
        fs::create_directories(tz / "Test" / "Dir");
        if (!fs::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no tz database on this machine";
        fs::copy_file("/usr/share/zoneinfo/America/New_York", tz / "Test" / "Copy");
        fs::create_symlink("Copy", tz / "Test" / "Link");
        fs::create_symlink("/dev/null", tz / "Test" / "Device");
        ASSERT_EQ(::mkfifo((tz / "Test" / "Fifo").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((tz / "tzdata.zi").c_str(), 0600), 0);
        if (const char* d = std::getenv("TZDIR")) savedTzdir = d, hadTzdir = true;
        setenv("TZDIR", tz.c_str(), 1);
    }
    void TearDown() override {
        if (hadTzdir) setenv("TZDIR", savedTzdir.c_str(), 1);
        else unsetenv("TZDIR");
        std::filesystem::remove_all(tz);
    }
    // What f returns, run where a wait for a named pipe's writer cannot hang
    // the test: after 30 s the pipes are opened for writing, which ends such
    // a wait, and the run fails.
    template <typename F>
    auto withinTime(F f, const char* what) {
        auto result = std::async(std::launch::async, f);
        if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << what << ": still waiting after 30 s";
            for (const char* fifo : {"Test/Fifo", "tzdata.zi"}) {
                const int fd = ::open((tz / fifo).c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        }
        return result.get();
    }
};

// Only regular files are zones (through links); a named pipe, a device
// and a directory are refused without being opened, at once.
TEST_F(OwnDatabase, OnlyRegularFilesAreZones) {
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"Test/Copy", true}, {"Test/Link", true}, {"Test/Fifo", false},
                 {"Test/Device", false}, {"Test/Dir", false}, {"Test/Missing", false}, {"UTC", true}};
    for (const auto& c : cases)
        EXPECT_EQ(withinTime([&] { return findZone(c.name).valid(); }, c.name), c.found) << c.name;
    const Zone copy = findZone("Test/Copy");
    EXPECT_EQ(zoneStateAt(copy, ut(2026, 7, 1, 12)).abbreviation, "EDT");
}

// A tzdata.zi that is a named pipe is passed over: the names come from
// the directory, its regular files alone.
TEST_F(OwnDatabase, ClosestNamesPassOverANamedPipe) {
    const std::vector<std::string> near = withinTime([] { return closestZoneNames("Test/Cop", 5); }, "tzdata.zi");
    EXPECT_EQ(near, (std::vector<std::string>{"Test/Copy", "Test/Link"}));
}

// An ending signal noted while a zone is looked up ends the run there
// with 128 + its number, the way every ending signal does, rather than
// letting the lookup's failure pass for a zone the database lacks (a
// signal that cuts the read of the file short fails it).
[[noreturn]] void lookUpAfterASignal() {
    char name[] = "solvarin";
    char* argv[] = {name, nullptr};
    if (platform::initialise(1, argv, platform::Presentations{}, platform::Presentation::none)) std::exit(5);
    std::raise(SIGTERM);
    findZone("Nowhere/Atlantis");
    std::exit(7);
}

TEST(ZoneDeathTest, ASignalDuringTheLookupEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lookUpAfterASignal(), ::testing::ExitedWithCode(128 + SIGTERM), "ended by signal SIGTERM");
}

// Runs python3 with a program on standard input; its standard output.
bool runPython(const std::string& program, std::string& output) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's program.
    const std::string file = ::testing::TempDir() + "zone_reference_" + std::to_string(::getpid()) + ".py";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(program.c_str(), f);
        std::fclose(f);
    } else {
        return false;
    }
    FILE* p = popen(("python3 " + file + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
    // pclose waits for Python to end and gives its exit status, so a missing interpreter or an
    // uncaught exception yields false. The program file may be removed only after this, because
    // Python reads it.
    const bool ok = pclose(p) == 0;
    std::remove(file.c_str());
    return ok;
}

// Every zone of the database against Python's zoneinfo, which reads the
// same files by its own code: the offset and abbreviation a day apart
// through a year with changes and one far ahead, and local times back to
// universal time (fold 0) around each change.
TEST(Zone, AgreesWithPythonZoneinfoForEveryZone) {
    // The program prints one record per line. An A line has the zone, an instant, the offset and
    // the abbreviation, taken every 11th day of years starting in 1975, 2026 and 2150. An L line
    // has the zone, a local time and its universal time, for 48 half-hour steps from 00:30 on days
    // when the offset at 02:30 differs from the next day's. The '-' stands for an empty
    // abbreviation, so that the columns stay in place for the reader below.
    const std::string program = R"(
import zoneinfo, datetime
utc = datetime.timezone.utc
names = sorted(n for n in zoneinfo.available_timezones() if not n.startswith(('posix/', 'right/')) and n != 'localtime')
for name in names:
    z = zoneinfo.ZoneInfo(name)
    for start in (datetime.datetime(1975, 1, 1, tzinfo=utc), datetime.datetime(2026, 1, 1, tzinfo=utc),
                  datetime.datetime(2150, 1, 1, tzinfo=utc)):
        for day in range(0, 366, 11):
            t = start + datetime.timedelta(days=day, hours=day % 24)
            l = t.astimezone(z)
            print('A', name, int(t.timestamp()), int(l.utcoffset().total_seconds()), l.tzname() or '-')
    for day in range(0, 366):
        naive = datetime.datetime(2026, 1, 1, 2, 30) + datetime.timedelta(days=day)
        if (naive.replace(tzinfo=z).utcoffset() != (naive + datetime.timedelta(days=1)).replace(tzinfo=z).utcoffset()):
            for hour in range(0, 48):
                local = naive.replace(hour=0) + datetime.timedelta(minutes=30 * hour)
                print('L', name, int((local - datetime.datetime(1970, 1, 1)).total_seconds()),
                      int(local.replace(tzinfo=z).timestamp()))
)";
    std::string output;
    // Without a usable Python there is nothing to compare with, so the test is skipped, not
    // failed.
    if (!runPython(program, output) || output.empty()) GTEST_SKIP() << "python3 with zoneinfo is not available";
    std::istringstream in(output);
    std::string kind, name;
    int zones = 0, failures = 0;
    std::string lastName;
    while (in >> kind >> name) {
        // Records of one zone follow each other, so counting the changes of name counts the zones.
        if (name != lastName) {
            ++zones;
            lastName = name;
        }
        const Zone zone = findZone(name);
        if (!zone.valid()) {
            ADD_FAILURE() << name << " not found";
            std::string rest;
            // The rest of the record must be read away, or its numbers would be taken as the next
            // kind and name.
            std::getline(in, rest);
            continue;
        }
        if (kind == "A") {
            std::int64_t t = 0;
            int offset = 0;
            std::string abbreviation;
            in >> t >> offset >> abbreviation;
            const ZoneState s = zoneStateAt(zone, t);
            // Python's abbreviation is cut to the length that the library keeps before the two are
            // compared.
            if (s.offsetSeconds != offset || s.abbreviation != abbreviation.substr(0, maxZoneAbbreviationLength)) {
                // Mismatches are all counted, but only the first 19 are printed.
                if (++failures < 20)
                    ADD_FAILURE() << name << " at " << t << ": " << s.offsetSeconds << " " << s.abbreviation
                                  << ", zoneinfo " << offset << " " << abbreviation;
            }
        } else {
            std::int64_t local = 0, expected = 0;
            in >> local >> expected;
            // As the left side is evaluated first, failures goes up only on a mismatch.
            if (utSecondsOfLocal(zone, local) != expected && ++failures < 20)
                ADD_FAILURE() << name << " local " << local << ": " << utSecondsOfLocal(zone, local)
                              << ", zoneinfo " << expected;
        }
    }
    EXPECT_EQ(failures, 0);
    // Guards against passing on a short list: with few or no records read, failures would be 0 as
    // well.
    EXPECT_GT(zones, 300);
}

}  // namespace
