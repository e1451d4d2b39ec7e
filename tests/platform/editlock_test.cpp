// The lock of a file's edit: held from the reading to the replacing, it
// makes another program's edit of the same file wait; nothing of it stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/settingsfile.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Whether another process could take the lock now (without waiting).
bool freeForAnother(const fs::path& lockFile) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) ::_exit(2);
        ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(EditLock, HeldWhileTheEditLastsAndGoneAfter) {
    const fs::path dir = freshDirectory("edit-lock");
    const fs::path list = dir / "config" / "solvarin" / "solvarin.dat";
    const fs::path lockFile = list.parent_path() / ".solvarin.dat.lock";
    std::string error;
    {
        platform::FileEditLock lock;
        ASSERT_TRUE(platform::lockForEdit(list.string(), lock, error)) << error;
        ASSERT_TRUE(fs::exists(lockFile)) << "made with the directories it needs";
        EXPECT_FALSE(freeForAnother(lockFile));
    }
    // An edit that wrote nothing leaves nothing, not even the directories.
    EXPECT_FALSE(fs::exists(dir / "config"));

    {
        platform::FileEditLock lock;
        ASSERT_TRUE(platform::lockForEdit(list.string(), lock, error)) << error;
        ASSERT_TRUE(platform::replaceFile(list.string(), "0 UTC\n", error)) << error;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(list.parent_path()), fs::directory_iterator()), 1)
        << "the file alone";

    // A directory that cannot be made is named.
    std::ofstream(dir / "afile") << "x";
    platform::FileEditLock lock;
    EXPECT_FALSE(platform::lockForEdit((dir / "afile" / "sub" / "solvarin.dat").string(), lock, error));
    EXPECT_EQ(error.rfind("cannot make the directory " + (dir / "afile" / "sub").string() + ": ", 0), 0u) << error;
    fs::remove_all(dir);
}

}  // namespace
