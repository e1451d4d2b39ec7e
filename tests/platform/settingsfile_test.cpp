// The settings file itself: its place, reading that never waits or fails,
// and replacing a file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/settingsfile.h"
#include "temp_dir.h"

using platform::defaultSettingsPath;
using platform::readSettingsFile;
using platform::replaceFile;

namespace {

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Runs with the permissions of an ordinary user while it lives, so that
// permission faults can be tested when the tests run as root.
struct AsOrdinaryUser {
    bool root = ::geteuid() == 0;
    AsOrdinaryUser() {
        if (root && ::setegid(65534) != 0) root = false;
        if (root && ::seteuid(65534) != 0) {
            (void)::setegid(0);
            root = false;
        }
    }
    ~AsOrdinaryUser() {
        if (root) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
};

// Nothing but the named files is left in the directory (no temporary file).
std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SettingsFile, DefaultPlace) {
    EXPECT_EQ(defaultSettingsPath("/x/config", "/home/u"), "/x/config/solvarin/solvarin.conf");
    EXPECT_EQ(defaultSettingsPath("", "/home/u"), "/home/u/.config/solvarin/solvarin.conf");
    EXPECT_EQ(defaultSettingsPath("relative/config", "/home/u"), "/home/u/.config/solvarin/solvarin.conf");
    EXPECT_EQ(defaultSettingsPath("/x/", "/home/u"), "/x/solvarin/solvarin.conf");
    EXPECT_EQ(defaultSettingsPath("", ""), "");

    // SOLVARIN_CONFIG names the file, or with an empty value none.
    const char* saved = std::getenv("SOLVARIN_CONFIG");
    const std::string before = saved ? saved : "";
    setenv("SOLVARIN_CONFIG", "/elsewhere/my.conf", 1);
    EXPECT_EQ(platform::settingsPlace().path, "/elsewhere/my.conf");
    setenv("SOLVARIN_CONFIG", "", 1);
    EXPECT_EQ(platform::settingsPlace().path, "");
    EXPECT_EQ(platform::settingsPlace().whyNone, "SOLVARIN_CONFIG is empty");
    unsetenv("SOLVARIN_CONFIG");
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(platform::settingsPlace().path, "/x/config/solvarin/solvarin.conf");
    unsetenv("XDG_CONFIG_HOME");
    if (saved) setenv("SOLVARIN_CONFIG", before.c_str(), 1);
}

TEST(SettingsFile, ReadingNeverWaitsNorFails) {
    const auto dir = freshDirectory("settings-read");
    const platform::SettingsFileText missing = readSettingsFile((dir / "none.conf").string(), 65536);
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.whyNot.empty());

    put(dir / "good.conf", "words = MARK\n");
    const platform::SettingsFileText good = readSettingsFile((dir / "good.conf").string(), 65536);
    EXPECT_TRUE(good.exists && good.readable);
    EXPECT_EQ(good.text, "words = MARK\n");

    std::filesystem::create_directory(dir / "adir");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    put(dir / "big.conf", std::string(1 << 20, 'x'));
    for (const char* name : {"adir", "fifo", "big.conf"}) {
        const platform::SettingsFileText f = readSettingsFile((dir / name).string(), 65536);
        EXPECT_TRUE(f.exists) << name;
        EXPECT_FALSE(f.readable) << name;
        EXPECT_FALSE(f.whyNot.empty()) << name;
        EXPECT_TRUE(f.text.empty()) << name;
    }
    put(dir / "private.conf", "words = MARK\n");
    std::filesystem::permissions(dir / "private.conf", std::filesystem::perms::owner_write);
    {
        AsOrdinaryUser user;
        const platform::SettingsFileText f = readSettingsFile((dir / "private.conf").string(), 65536);
        EXPECT_TRUE(f.exists);
        EXPECT_FALSE(f.readable);
        EXPECT_NE(f.whyNot.find("Permission denied"), std::string::npos) << f.whyNot;
    }
    std::filesystem::remove_all(dir);
}

TEST(SettingsFile, ReplacedWhole) {
    const auto dir = freshDirectory("settings-write");
    std::string error;

    // A missing directory is made.
    const auto fresh = dir / "config" / "solvarin" / "solvarin.conf";
    ASSERT_TRUE(replaceFile(fresh.string(), "words = MARK\n", error)) << error;
    EXPECT_EQ(contents(fresh), "words = MARK\n");
    EXPECT_EQ(namesIn(fresh.parent_path()), std::vector<std::string>{"solvarin.conf"});

    // An existing file keeps its permissions.
    const auto kept = dir / "kept.conf";
    put(kept, "old\n");
    ::chmod(kept.c_str(), 0640);
    ASSERT_TRUE(replaceFile(kept.string(), "new\n", error)) << error;
    EXPECT_EQ(contents(kept), "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link stays a link; its target is replaced.
    const auto link = dir / "link.conf";
    std::filesystem::create_symlink("kept.conf", link);
    ASSERT_TRUE(replaceFile(link.string(), "through the link\n", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(kept), "through the link\n");

    // What is not a regular file is not replaced.
    std::filesystem::create_directory(dir / "adir");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    EXPECT_FALSE(replaceFile((dir / "adir").string(), "x", error));
    EXPECT_NE(error.find("cannot write " + (dir / "adir").string() + ": Is a directory"), std::string::npos) << error;
    EXPECT_FALSE(replaceFile((dir / "fifo").string(), "x", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));

    // A path under a file cannot be made.
    EXPECT_FALSE(replaceFile((kept / "x.conf").string(), "x", error));
    EXPECT_NE(error.find("cannot write " + (kept / "x.conf").string()), std::string::npos) << error;

    // A directory that may not be written: the file is left as it was, no
    // temporary file stays.
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    put(locked / "solvarin.conf", "as it was\n");
    ::chmod(locked.c_str(), 0555);
    {
        AsOrdinaryUser user;
        EXPECT_FALSE(replaceFile((locked / "solvarin.conf").string(), "new", error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    }
    EXPECT_EQ(contents(locked / "solvarin.conf"), "as it was\n");
    EXPECT_EQ(namesIn(locked), std::vector<std::string>{"solvarin.conf"});
    ::chmod(locked.c_str(), 0755);
    std::filesystem::remove_all(dir);
}

// Replacing keeps what the file was: its permissions and (where the
// program may give it) its owner, and through a link, relative or in a
// chain, the file the link leads to.
TEST(SettingsFile, ReplacingKeepsTheFilesModeOwnerAndLinks) {
    namespace fs = std::filesystem;
    const auto dir = freshDirectory("replace-keeps");
    std::string error;
    struct stat st {};

    const auto own = dir / "own.dat";
    put(own, "old\n");
    ::chmod(own.c_str(), 0600);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    }
    ASSERT_TRUE(replaceFile(own.string(), "new\n", error)) << error;
    EXPECT_EQ(contents(own), "new\n");
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u) << "the owner is kept";
        EXPECT_EQ(st.st_gid, 65534u);
    }

    // A link to a link to the file, each relative to its own directory.
    fs::create_directories(dir / "dotfiles" / "deep");
    const auto target = dir / "dotfiles" / "deep" / "cities.dat";
    put(target, "target\n");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("deep/cities.dat", dir / "dotfiles" / "middle.dat");
    fs::create_directories(dir / "config");
    const auto link = dir / "config" / "solvarin.dat";
    fs::create_symlink("../dotfiles/middle.dat", link);
    ASSERT_TRUE(replaceFile(link.string(), "through two links\n", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dir / "dotfiles" / "middle.dat"));
    EXPECT_EQ(contents(target), "through two links\n");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir / "dotfiles" / "deep"), std::vector<std::string>{"cities.dat"});
    EXPECT_EQ(namesIn(dir / "config"), std::vector<std::string>{"solvarin.dat"});

    // A link that leads nowhere yet: the file it names is made.
    const auto dangling = dir / "config" / "new.dat";
    fs::create_symlink("../dotfiles/new-target.dat", dangling);
    ASSERT_TRUE(replaceFile(dangling.string(), "made\n", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(contents(dir / "dotfiles" / "new-target.dat"), "made\n");

    // A link that loops is refused.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    EXPECT_FALSE(replaceFile((dir / "loop-a").string(), "x", error));
    EXPECT_NE(error.find("cannot write " + (dir / "loop-a").string() + ": "), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
    fs::remove_all(dir);
}

// A file its user may not write is not replaced, though the directory
// would let the rename through.  Without a write bit at all it is refused
// to root too; a file of another user's that root could write is refused
// to an ordinary user.
TEST(SettingsFile, AFileThatMayNotBeWrittenIsNotReplaced) {
    namespace fs = std::filesystem;
    const auto dir = freshDirectory("replace-readonly");
    std::string error;
    const auto readOnly = dir / "read-only.conf";
    put(readOnly, "as it was\n");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_FALSE(replaceFile(readOnly.string(), "new\n", error));
    EXPECT_EQ(error, "cannot write " + readOnly.string() + ": the file is read-only (no write permission)");
    EXPECT_EQ(contents(readOnly), "as it was\n");

    // Through a link: the link's path is named.
    fs::create_symlink("read-only.conf", dir / "link.conf");
    EXPECT_FALSE(replaceFile((dir / "link.conf").string(), "new\n", error));
    EXPECT_EQ(error, "cannot write " + (dir / "link.conf").string() + ": the file is read-only (no write permission)");
    EXPECT_EQ(contents(readOnly), "as it was\n");

    if (::geteuid() == 0) {
        // Root's file, writable by root alone, in a directory open to all.
        const auto roots = dir / "roots.conf";
        put(roots, "root's\n");
        ::chmod(roots.c_str(), 0644);
        ::chmod(dir.c_str(), 0777);
        {
            AsOrdinaryUser user;
            EXPECT_FALSE(replaceFile(roots.string(), "mine\n", error));
        }
        EXPECT_EQ(error, "cannot write " + roots.string() + ": the file is read-only (no write permission)");
        EXPECT_EQ(contents(roots), "root's\n");
        ::chmod(dir.c_str(), 0755);
        fs::remove(roots);
    }
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"link.conf", "read-only.conf"})) << "no temporary file";
    fs::remove_all(dir);
}

