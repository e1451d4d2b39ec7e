// solvarin-wallpaper: the command each desktop gets, found from
// XDG_CURRENT_DESKTOP; the two file names taken in turn; the picture drawn
// by solvarin-render, which checks a dry run's values too; the file URI
// percent-encoded.  The script runs with a PATH of its own, holding only
// the tools it needs and the stand-ins a case gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path script = fs::path(SOLVARIN_SOURCE_DIR) / "src/render/solvarin-wallpaper.sh";

struct Wallpaper : ::testing::Test {
    fs::path dir, bin, cache;
    void SetUp() override {
        dir = freshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
        bin = dir / "bin";
        cache = dir / "cache";
        fs::create_directories(bin);
        for (const char* tool : {"dirname", "readlink", "grep", "mkdir", "cat"}) {
            for (const char* place : {"/usr/bin/", "/bin/"}) {
                if (fs::exists(fs::path(place) / tool)) {
                    fs::create_symlink(fs::path(place) / tool, bin / tool);
                    break;
                }
            }
        }
        fs::create_symlink(SOLVARIN_RENDER_BINARY, bin / "solvarin-render");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A stand-in for a desktop's tool that writes its arguments to NAME.args.
    void standIn(const std::string& name) {
        writeTextFile(bin / name, "#!/bin/bash\nprintf '%s\\n' \"$*\" >> '" + (dir / (name + ".args")).string() + "'\n");
        fs::permissions(bin / name, fs::perms::owner_all);
    }

    RunResult run(const std::string& desktop, std::vector<std::string> args) {
        args.insert(args.begin(), script.string());
        std::map<std::string, std::string> env = {
            {"XDG_CACHE_HOME", cache.string()},
            {"HOME", dir.string()},
            {"SOLVARIN_DIR", std::string(SOLVARIN_SOURCE_DIR) + "/data"},
            {"SOLVARIN_FONT_DIR", std::string(SOLVARIN_SOURCE_DIR) + "/data/fonts"},
        };
        if (!desktop.empty()) env["XDG_CURRENT_DESKTOP"] = desktop;
        Started s = startSolvarinWithPath(args, env);
        return waitForSolvarinWithin(s, 60000);
    }

    // startSolvarin with PATH set to bin alone.
    Started startSolvarinWithPath(const std::vector<std::string>& args, std::map<std::string, std::string> env) {
        const char* saved = std::getenv("PATH");
        const std::string old = saved ? saved : "";
        ::setenv("PATH", bin.c_str(), 1);
        Started s = startSolvarin(dir, args, env, dir, "/bin/bash");
        ::setenv("PATH", old.c_str(), 1);
        return s;
    }
};

TEST_F(Wallpaper, DryRunPrintsEachDesktopsCommand) {
    const std::string a = (cache / "solvarin" / "wallpaper-a.png").string();
    struct Case {
        const char* desktop;
        std::vector<const char*> standIns;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"GNOME",
         {},
         {"gsettings set org.gnome.desktop.background picture-uri file://" + a,
          "gsettings set org.gnome.desktop.background picture-uri-dark file://" + a}},
        {"ubuntu:GNOME",
         {},
         {"gsettings set org.gnome.desktop.background picture-uri file://" + a,
          "gsettings set org.gnome.desktop.background picture-uri-dark file://" + a}},
        {"KDE", {}, {"plasma-apply-wallpaperimage " + a}},
        {"XFCE", {}, {"xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/workspace0/last-image -s " + a}},
        {"MATE", {}, {"gsettings set org.mate.background picture-filename " + a}},
        {"X-Cinnamon", {}, {"gsettings set org.cinnamon.desktop.background picture-uri file://" + a}},
        {"sway", {}, {"swaymsg output \\* bg " + a + " fill"}},
        {"", {"feh", "xwallpaper"}, {"feh --no-fehbg --bg-fill " + a}},
        {"i3", {"xwallpaper"}, {"xwallpaper --zoom " + a}},
    };
    for (const Case& c : cases) {
        for (const char* tool : {"feh", "xwallpaper"}) fs::remove(bin / tool);
        for (const char* tool : c.standIns) standIn(tool);
        const RunResult r = run(c.desktop, {"--dry-run"});
        ASSERT_EQ(r.status, 0) << c.desktop << ": " << r.err;
        std::string expected = (bin / "solvarin-render").string() + " --size 1920x1080 --fit cover --out " + a +
                               " MARK CITY LABELS TIME\n";
        for (const std::string& line : c.commands) expected += line + "\n";
        EXPECT_EQ(r.out, expected) << c.desktop;
        EXPECT_FALSE(fs::exists(cache)) << c.desktop << ": a dry run writes nothing";
    }
    // Nothing to set it with: a message and status 1.
    for (const char* tool : {"feh", "xwallpaper"}) fs::remove(bin / tool);
    const RunResult r = run("", {"--dry-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("neither feh nor xwallpaper"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Wallpaper, RendersToTheTwoNamesInTurnAndSetsEach) {
    standIn("swaymsg");
    const fs::path folder = cache / "solvarin";
    const std::string a = (folder / "wallpaper-a.png").string(), b = (folder / "wallpaper-b.png").string();
    for (int k = 0; k < 3; ++k) {
        const RunResult r = run("sway", {"--size", "320x180", "MARK"});
        ASSERT_EQ(r.status, 0) << r.err;
        // The file set was just written (a newer modification time).
        const std::string set = k % 2 == 0 ? a : b, other = k % 2 == 0 ? b : a;
        ASSERT_TRUE(fs::exists(set)) << k;
        if (fs::exists(other)) {
            EXPECT_GE(fs::last_write_time(set), fs::last_write_time(other)) << k;
            fs::last_write_time(other, fs::last_write_time(set) - std::chrono::seconds(10));
        }
    }
    EXPECT_EQ(readTextFile(dir / "swaymsg.args"),
              "output * bg " + a + " fill\noutput * bg " + b + " fill\noutput * bg " + a + " fill\n");
    // The picture is solvarin-render's at that size.
    const std::string png = readTextFile(a);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Wallpaper, OptionsAndWordsReachTheRenderer) {
    const RunResult r = run("KDE", {"--dry-run", "--size", "3840x2160", "--fit", "stretch", "MAP2", "TIME"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), (bin / "solvarin-render").string() +
                                                     " --size 3840x2160 --fit stretch --out " +
                                                     (cache / "solvarin" / "wallpaper-a.png").string() + " MAP2 TIME");
    const RunResult bad = run("KDE", {"--colour"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("unknown option '--colour'"), std::string::npos) << bad.err;
}

// A dry run has solvarin-render check what the real run hands it: a size,
// fit or word the real run refuses ends the dry run with the same message
// and status 2, and neither prints a command nor sets anything.
TEST_F(Wallpaper, DryRunRefusesWhatTheRealRunRefuses) {
    standIn("plasma-apply-wallpaperimage");
    struct Case {
        std::vector<std::string> args;
        const char* named;  // in the message
    };
    const Case cases[] = {
        {{"--size", "0x0"}, "\"0x0\""},
        {{"--size", "1x1"}, "\"1x1\""},
        {{"--size", "1920"}, "\"1920\""},
        {{"--size", "9000x100"}, "\"9000x100\""},
        {{"--fit", "wide"}, "\"wide\""},
        {{"MARK", "NOSUCH"}, "\"NOSUCH\""},
        {{"SAVE"}, "SAVE"},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.back();
        std::vector<std::string> dry = c.args;
        dry.insert(dry.begin(), "--dry-run");
        const RunResult dryRun = run("KDE", dry);
        const RunResult realRun = run("KDE", c.args);
        EXPECT_EQ(realRun.status, 2) << name << ": " << realRun.err;
        EXPECT_EQ(dryRun.status, 2) << name << ": " << dryRun.err;
        EXPECT_NE(dryRun.err.find(c.named), std::string::npos) << name << ": " << dryRun.err;
        EXPECT_EQ(dryRun.err, realRun.err) << name;
        EXPECT_EQ(dryRun.out, "") << name;
        EXPECT_EQ(realRun.out, "") << name;
        EXPECT_FALSE(fs::exists(dir / "plasma-apply-wallpaperimage.args")) << name;
        EXPECT_FALSE(fs::exists(cache / "solvarin" / "wallpaper-a.png")) << name;
    }
}

// GNOME and Cinnamon take a file URI: a cache path with a blank, '#', '?',
// '%' or a letter beyond ASCII is percent-encoded in it (all but the
// unreserved characters and '/'), in the dry run's command and in the one
// run, while the picture goes to the path itself.
TEST_F(Wallpaper, FileUriIsPercentEncoded) {
    const std::string plain = dir.string();
    if (plain.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/") !=
        std::string::npos)
        GTEST_SKIP() << "the temporary directory " << plain << " has characters of its own to encode";
    cache = dir / "a b#c?d%e \xC3\xBC~";
    const std::string uri = "file://" + plain + "/a%20b%23c%3Fd%25e%20%C3%BC~/solvarin/wallpaper-a.png";
    struct Case {
        const char* desktop;
        std::vector<std::string> keys;  // set to the URI
    };
    const Case cases[] = {
        {"GNOME", {"org.gnome.desktop.background picture-uri", "org.gnome.desktop.background picture-uri-dark"}},
        {"X-Cinnamon", {"org.cinnamon.desktop.background picture-uri"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(cache);
        fs::remove(dir / "gsettings.args");
        const RunResult dry = run(c.desktop, {"--dry-run"});
        ASSERT_EQ(dry.status, 0) << c.desktop << ": " << dry.err;
        std::string commands;
        for (const std::string& key : c.keys) commands += "gsettings set " + key + " " + uri + "\n";
        EXPECT_EQ(dry.out.substr(dry.out.find('\n') + 1), commands) << c.desktop;

        standIn("gsettings");
        const RunResult real = run(c.desktop, {"--size", "320x180", "MARK"});
        fs::remove(bin / "gsettings");
        ASSERT_EQ(real.status, 0) << c.desktop << ": " << real.err;
        std::string args;
        for (const std::string& key : c.keys) args += "set " + key + " " + uri + "\n";
        EXPECT_EQ(readTextFile(dir / "gsettings.args"), args) << c.desktop;
        EXPECT_TRUE(fs::exists(cache / "solvarin" / "wallpaper-a.png")) << c.desktop;
    }
}

}  // namespace
