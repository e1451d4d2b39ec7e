// Snapshots of the key script ({shot NAME}).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Snapshot writing: NAME.txt of the text screen, then the pictures.
void writeSnapshot(const std::string& name);
// One file of a snapshot, written whole under a temporary name and then
// renamed (writeFileWhole): "" when written, else the report ("cannot
// write the snapshot PATH: why"); nothing of a failed file is left.
std::string writeSnapshotFile(const std::string& path, const void* data, std::size_t size);

// The report of a snapshot file that could not be written.
std::string cannotWriteSnapshot(const std::string& path, int err);

}  // namespace platform
