// Scratch directories for the tests that read and write files.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

// A fresh empty directory under the system's temporary directory, its name
// made of `name` and the test process's id (ctest runs tests side by side).
inline std::filesystem::path freshDirectory(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("solvarin-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
