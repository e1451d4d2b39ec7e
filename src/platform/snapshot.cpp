// Snapshots of the screen: NAME.txt (the text rows), then the pictures the
// program offers (picture/snapshot.h).
#include <cstring>
#include <filesystem>

#include "platform/seam.h"
#include "platform/snapshot.h"
#include "platform/state.h"

namespace platform {

namespace {

// NAME plus the extension, in SOLVARIN_SHOTS when it is set.
std::string shotPath(const std::string& name, const char* ext) {
    const std::string& dir = state().shotDir;
    std::filesystem::path p = dir.empty() ? std::filesystem::path(name + ext)
                                          : std::filesystem::path(dir) / (name + ext);
    return p.string();
}

}  // namespace

std::string cannotWriteSnapshot(const std::string& path, int err) {
    return "cannot write the snapshot " + path + ": " + std::strerror(err);
}

// The text rows first, then the pictures.  A snapshot that cannot be
// written ends the run: a harness must not read status 0 over a missing
// picture.
void writeSnapshot(const std::string& name) {
    const std::string text = screenText();
    std::string report = writeSnapshotFile(shotPath(name, ".txt"), text.data(), text.size());
    if (report.empty() && state().snapshotPictures) report = state().snapshotPictures(shotPath(name, ""));
    if (!report.empty()) runtimeFailure(runtimeFailureStatus, report);
}

// Written as the pictures are: to a temporary file, then renamed, so a
// snapshot that fails (a full disc) leaves no part of a file behind.
std::string writeSnapshotFile(const std::string& path, const void* data, std::size_t size) {
    const int error = writeFileWhole(path, data, size);
    return error == 0 ? std::string() : cannotWriteSnapshot(path, error);
}

}  // namespace platform
