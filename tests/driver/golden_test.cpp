// The golden picture: the README's headless run on the shipped data (12
// June 1988 at noon, NOCOPY MARK CITY, the snapshot taken at pass 3) must
// leave display memory exactly as recorded.  The record is the SHA-256 of
// the snapshot's .planes file; after a change meant to alter the picture,
// write it again with
//   bash scripts/golden-picture.sh build/release
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/run_program.h"

namespace {

// The SHA-256 of a file as lowercase hex, by the system's sha256sum.
std::string sha256OfFile(const std::filesystem::path& file) {
    const std::string command = "sha256sum < '" + file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "<sha256sum cannot be started>";
    char buf[128] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, pipe);
    ::pclose(pipe);
    const std::string text(buf, n);
    return text.substr(0, text.find(' '));
}

TEST(GoldenPicture, ReadmeHeadlessRunLeavesTheRecordedDisplayMemory) {
    const std::filesystem::path source = SOLVARIN_SOURCE_DIR;
    const std::filesystem::path shots = freshDirectory("golden");
    auto env = headlessEnv("{pass 3}{shot s}{Esc}");
    env["SOLVARIN_SHOTS"] = shots.string();
    const RunResult r = waitForSolvarin(startSolvarin(source / "data", {"NOCOPY", "MARK", "CITY"}, env, shots));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::filesystem::file_size(shots / "s.planes"), 4u * 65536u);
    std::string recorded = readTextFile(source / "tests/driver/golden/headless-1988-06-12.planes.sha256");
    recorded = recorded.substr(0, recorded.find_first_of(" \n"));
    EXPECT_EQ(sha256OfFile(shots / "s.planes"), recorded)
        << "display memory differs from the recorded picture; if the change is meant, run "
           "bash scripts/golden-picture.sh build/release";
    std::filesystem::remove_all(shots);
}

}  // namespace
