// Bad input end to end: each row feeds the headless program one faulty
// file, directory or typed number and checks its clear outcome: the
// abnormal-end lines with a report naming the file and the fault (status
// 2), "Invalid Map Number" (status 1), an accepted run (status 0), or a
// marked field and a new prompt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <sys/stat.h>

#include "run_program.h"

namespace {

const std::string abnormalLines = "Abnormal end to Solvarin\nPlease note conditions and contact author\n";
const std::string goodList = "5 EST\r\n40 -75 Philadelphia\r\n51.5 -0.12 London\r\n";

// ---- map image files, built record by record

std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A plane block with the given U and P and tokens, padded to whole records
// (at least one record, and at least the records its tokens fill).
std::string block(unsigned u, unsigned p, const std::string& tokens) {
    std::string b = le16(u) + le16(p) + tokens;
    const std::size_t records = p == 0 ? 1 : 1 + (std::size_t{p} - 1) / 128;
    std::size_t size = records * 128;
    if (b.size() > size) size = (b.size() + 127) / 128 * 128;
    b.resize(size, '\0');
    return b;
}
std::string block(unsigned u, const std::string& tokens) {
    return block(u, static_cast<unsigned>(4 + tokens.size()), tokens);
}

// Tokens for n clear bytes.
std::string clearRun(std::size_t n) {
    std::string t;
    for (; n > 0; n -= n > 255 ? 255 : n) t += std::string{'\0', static_cast<char>(n > 255 ? 255 : n)};
    return t;
}

const std::string fullPlane = block(28000, clearRun(28000));

std::string geometry(const std::vector<std::string>& fields) {
    std::string r;
    for (const std::string& f : fields) {
        std::string field(8, '\0');
        field[0] = static_cast<char>(f.size());
        field.replace(1, f.size(), f);
        r += field.substr(0, 8);
    }
    r.resize(128, '\0');
    return r;
}
const std::string worldGeometry = geometry({"", "90", "-90", "-180", "180", "10", "330", "0", "0"});

std::string image(const std::string& planes, const std::string& geo = worldGeometry) { return planes + geo; }
std::string fourPlanes() { return fullPlane + fullPlane + fullPlane + fullPlane; }

std::string binaryBytes(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

const std::string huge(17u << 20, ' ');  // past the 16 MiB a data file may hold

struct BadInput : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = freshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
    }
    RunResult run(const std::vector<std::string>& args, const std::string& keys = "{pass 2}x",
                  std::map<std::string, std::string> extra = {}) {
        auto env = headlessEnv(keys);
        env["SOLVARIN_TRACE"] = (dir / "trace.jsonl").string();
        for (auto& [k, v] : extra) env[k] = v;
        return runSolvarin(dir, args, env);
    }
    std::string shot(const std::string& name) { return readTextFile(dir / (name + ".txt")); }
};

// The abnormal end: the two lines, then a report that holds every piece.
void expectAbnormalEnd(const RunResult& r, const std::vector<std::string>& report, const std::string& row) {
    EXPECT_EQ(r.status, 2) << row << "\n" << r.out << r.err;
    const auto at = r.out.find(abnormalLines);
    ASSERT_NE(at, std::string::npos) << row << ": " << r.out;
    // The screen wraps long report lines at 80 columns.
    std::string after = r.out.substr(at + abnormalLines.size());
    std::erase(after, '\n');
    for (const std::string& piece : report) {
        EXPECT_NE(after.find(piece), std::string::npos) << row << ": no \"" << piece << "\" in " << after;
        EXPECT_NE(r.err.find(piece), std::string::npos) << row << ": no \"" << piece << "\" in " << r.err;
    }
}

struct FileCase {
    const char* row;
    std::string content;
    int status;                       // 0 accepted, 2 abnormal end
    std::vector<std::string> report;  // pieces of the report (status 2)
};

}  // namespace

TEST_F(BadInput, CityListFiles) {
    const std::string longName(300, 'a');
    const FileCase cases[] = {
        {"empty", "", 0, {}},
        {"binary", binaryBytes(600), 2, {"solvarin.dat", "line 1", "zone offset"}},
        {"truncated inside a number", "5 EST\r\n40 -", 2, {"solvarin.dat", "line 2", "longitude \"-\""}},
        {"huge", huge, 2, {"solvarin.dat", "too large"}},
        {"1e400", "5 EST\r\n1e400 -75 X\r\n", 2, {"solvarin.dat", "line 2", "latitude \"1e400\" is not a number"}},
        {"nan", "5 EST\r\n40 nan X\r\n", 2, {"solvarin.dat", "line 2", "longitude \"nan\" is not a number"}},
        {"inf", "5 EST\r\ninf 0 X\r\n", 2, {"solvarin.dat", "latitude \"inf\""}},
        {"-0", "-0 EST\r\n-0 -0 Zero\r\n", 0, {}},
        {"zone 40000", "40000 EST\r\n", 2, {"solvarin.dat", "line 1", "zone offset \"40000\""}},
        {"zone -40000", "-40000 EST\r\n", 2, {"solvarin.dat", "zone offset \"-40000\""}},
        {"zone 5.5", "5.5 EST\r\n", 2, {"solvarin.dat", "zone offset \"5.5\""}},
        {"line of 300 characters", "5 EST\r\n40 -75 " + longName + "\r\n51.5 -0.12 London\r\n", 0, {}},
        {"zone line of 300 characters", "5 " + longName + "\r\n40 -75 X\r\n", 0, {}},
        {"control characters and bytes above 127",
         "5 E\x01T\r\n40 -75 Ph\x07il\x1b\x08\tad\x7f\r\n51.5 -0.12 L\xe9ndon\xff\x80\r\n", 0, {}},
        {"NUL bytes in a name", std::string("5 EST\r\n40 -75 A\0B\r\n", 19), 0, {}},
        {"Ctrl-Z ends the file", "5 EST\r\n40 -75 P\r\n\x1a garbage", 0, {}},
    };
    for (const FileCase& c : cases) {
        writeTextFile(dir / "solvarin.dat", c.content);
        RunResult r = run({"NOCOPY", "NOMAP", "MARK", "CITY", "FULL"});
        if (c.status == 0) {
            EXPECT_EQ(r.status, 0) << c.row << ": " << r.out << r.err;
            EXPECT_EQ(r.out, "") << c.row;
        } else {
            expectAbnormalEnd(r, c.report, c.row);
        }
    }
    // The observer of the 300-character line was read, and the rest of the
    // line skipped so that the next city reads as numbers.
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n40 -75 " + longName + "\r\n51.5 -0.12 London\r\n");
    ASSERT_EQ(run({"NOCOPY", "NOMAP"}).status, 0);
    auto lines = traceLines(dir / "trace.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(jsonField(lines[0], "rise"), "04:30");
}

TEST_F(BadInput, MissingUnreadableAndMisplacedCityList) {
    RunResult r = run({"NOCOPY", "NOMAP"});
    expectAbnormalEnd(r, {"solvarin.dat", "cannot open"}, "missing");

    const auto nowhere = dir / "no-such-directory";
    r = run({"NOCOPY", "NOMAP"}, "x", {{"SOLVARIN_DIR", nowhere.string()}});
    expectAbnormalEnd(r, {nowhere.string() + "/solvarin.dat", "cannot open"}, "data directory that does not exist");

    // A directory where the file should be.
    std::filesystem::create_directory(dir / "solvarin.dat");
    r = run({"NOCOPY", "NOMAP"});
    expectAbnormalEnd(r, {"solvarin.dat"}, "a directory named solvarin.dat");
}

TEST_F(BadInput, UnreadableFiles) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind for root";
    writeTextFile(dir / "solvarin.dat", goodList);
    std::filesystem::permissions(dir / "solvarin.dat", std::filesystem::perms::none);
    expectAbnormalEnd(run({"NOCOPY", "NOMAP"}), {"solvarin.dat", "Permission denied"}, "city list");

    std::filesystem::permissions(dir / "solvarin.dat", std::filesystem::perms::owner_read);
    writeTextFile(dir / "Map7.ega", image(fourPlanes()));
    std::filesystem::permissions(dir / "Map7.ega", std::filesystem::perms::none);
    // A map image that cannot be opened at start counts as missing.
    RunResult r = run({"NOCOPY", "MAP7"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "Invalid Map Number\n");
}

TEST_F(BadInput, MapImageFiles) {
    writeTextFile(dir / "solvarin.dat", goodList);
    const std::string valid = image(fourPlanes());
    const std::string rest = fullPlane + fullPlane + fullPlane;
    // Runs to 27,999 bytes, then a set run of 10 that would end at 28,009.
    const std::string pastEnd = block(28000, clearRun(27999) + std::string{'\xff', '\x0a'});
    std::string longField = worldGeometry;
    longField[24] = 8;  // field 3's length byte
    const FileCase cases[] = {
        {"valid", valid, 0, {}},
        {"a run past U but inside the plane",
         image(block(10, std::string{'\0', '\x14'}) + rest), 0, {}},
        {"empty", "", 2, {"Map7.ega", "the file ends early"}},
        {"binary", binaryBytes(700), 2, {"Map7.ega", "plane 0 block"}},
        {"truncated", valid.substr(0, 300), 2, {"Map7.ega", "the file ends early"}},
        {"huge", huge, 2, {"Map7.ega", "too large"}},
        {"P over 27,904", image(block(28000, 27905, clearRun(28000)) + rest), 2,
         {"Map7.ega", "plane 0 block at byte 0", "block length over 27,904 bytes (27905)"}},
        {"P under 4", image(block(0, 3, "") + rest), 2, {"Map7.ega", "plane 0", "shorter than its 4 head bytes"}},
        {"U over 28,000", image(fullPlane + block(28001, clearRun(28001)) + fullPlane + fullPlane), 2,
         {"Map7.ega", "plane 1 block", "unpacked length over 28,000 bytes (28001)"}},
        {"tokens run out", image(fullPlane + fullPlane + block(28000, clearRun(1000)) + fullPlane), 2,
         {"Map7.ega", "plane 2 block", "the packed data runs out"}},
        {"run token cut by the block end", image(block(100, std::string{'\xff'}) + rest), 2,
         {"Map7.ega", "plane 0 block", "runs out"}},
        {"run past the plane end", image(fullPlane + fullPlane + fullPlane + pastEnd), 2,
         {"Map7.ega", "plane 3 block", "a run goes past the end of the plane"}},
        {"block records missing", fullPlane.substr(0, 128), 2, {"Map7.ega", "plane 0", "the file ends early"}},
        {"no geometry record", fourPlanes(), 2, {"Map7.ega", "geometry record", "the file ends early"}},
        {"geometry record cut short", fourPlanes() + worldGeometry.substr(0, 100), 2,
         {"Map7.ega", "geometry record", "the file ends early"}},
        {"length byte over 7", image(fourPlanes(), longField), 2,
         {"Map7.ega", "geometry record", "a field length over 7"}},
        {"equal longitudes", image(fourPlanes(), geometry({"", "90", "-90", "10", "10.0", "0", "0"})), 2,
         {"Map7.ega", "the left and right longitudes are equal"}},
        {"equal latitudes", image(fourPlanes(), geometry({"", "1e1", "10", "-180", "180", "0", "0"})), 2,
         {"Map7.ega", "the top and bottom latitudes are equal"}},
        {"empty geometry fields", image(fourPlanes(), geometry({})), 2, {"Map7.ega", "equal"}},
        {"huge bounds", image(fourPlanes(), geometry({"", "1e308", "-1e308", "-180", "180"})), 2,
         {"Map7.ega", "not a finite number"}},
    };
    for (const FileCase& c : cases) {
        writeTextFile(dir / "Map7.ega", c.content);
        RunResult r = run({"NOCOPY", "MAP7", "MARK", "CITY"});
        if (c.status == 0) {
            EXPECT_EQ(r.status, 0) << c.row << ": " << r.out << r.err;
            EXPECT_EQ(r.out, "") << c.row;
        } else {
            expectAbnormalEnd(r, c.report, c.row);
        }
    }
}

TEST_F(BadInput, MissingMapImage) {
    writeTextFile(dir / "solvarin.dat", goodList);
    // At start: "Invalid Map Number", status 1, and no abnormal end.
    RunResult r = run({"NOCOPY", "MAP7"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "Invalid Map Number\n");
    // In the data directory that does not hold it either.
    std::filesystem::create_directory(dir / "data");
    writeTextFile(dir / "data" / "solvarin.dat", goodList);
    writeTextFile(dir / "Map7.ega", image(fourPlanes()));  // in the cwd, not the data directory
    r = run({"NOCOPY", "MAP7"}, "x", {{"SOLVARIN_DIR", (dir / "data").string()}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "Invalid Map Number\n");
    // After a parameter change the map quietly goes off.
    writeTextFile(dir / "Map7.ega", image(fourPlanes()));
    r = run({"NOCOPY", "MAP7"}, "{pass 2}pmap8{Enter}{Enter}{pass 4}x");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

namespace {

struct EntryCase {
    const char* row;
    std::string keys;      // after the command key, up to the Enter
    std::string expected;  // the text the snapshot after Enter starts with ("" : accepted)
};

}  // namespace

TEST_F(BadInput, NumbersTypedInTheRateAndTimeDialogues) {
    writeTextFile(dir / "solvarin.dat", goodList);
    const std::string fPrompt = "enter scale in hours per iteration ";
    const std::string tHead = " currently 88/06/12 12:00:00\n enter year month(1-12) day(1-31) hours minutes seconds EST\n";
    const std::string zeros(300, '0');
    const EntryCase cases[] = {
        {"F 1e400", "f1e400", fPrompt + "1e400\n" + std::string(39, ' ') + "^\n" + fPrompt.substr(0, 34) + "\n"},
        {"F 1e-400", "f1e-400", fPrompt + "1e-400\n" + std::string(40, ' ') + "^\n"},
        {"F nan", "fnan", fPrompt + "nan\n" + std::string(35, ' ') + "^\n"},
        {"F inf", "finf", fPrompt + "inf\n" + std::string(35, ' ') + "^\n"},
        {"F -0", "f-0", ""},
        {"F 300 characters", "f" + zeros, ""},
        {"T 40000", "t40000", tHead + "40000\n    ^\n" + tHead},
        {"T -40000", "t-40000", tHead + "-40000\n     ^\n" + tHead},
        {"T 40,000 (two fields: year 40, month 0)", "t40,000", tHead + "40,000\n"},
        {"T 1e400", "t1e400", tHead + "1e400\n    ^\n" + tHead},
        {"T nan", "tnan", tHead + "nan\n^^^^^^\n" + tHead},
        {"T -0", "t-0", ""},
        {"T 300 characters", "t" + std::string(300, 'x'), tHead},
    };
    for (const EntryCase& c : cases) {
        std::filesystem::remove(dir / "s.txt");
        // The refused line is followed by an empty one, which takes every default.
        RunResult r = run({"NOCOPY", "NOMAP", "NONE"}, "{pass 2}" + c.keys + "{Enter}{shot s}{Enter}{pass 4}x");
        EXPECT_EQ(r.status, 0) << c.row << ": " << r.err;
        const std::string s = shot("s");
        if (c.expected.empty()) {
            EXPECT_EQ(s.find('^'), std::string::npos) << c.row << ":\n" << s;
        } else {
            EXPECT_EQ(s.rfind(c.expected, 0), 0u) << c.row << ":\n" << s;
        }
        // Whatever was typed, the passes go on with finite day numbers.
        auto lines = traceLines(dir / "trace.jsonl");
        EXPECT_EQ(lines.size(), 4u) << c.row;
        for (const auto& line : lines) {
            const std::string day = jsonField(line, "displayDay");
            EXPECT_TRUE(std::isfinite(std::stod(day))) << c.row << ": " << day;
        }
    }
}
