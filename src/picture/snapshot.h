// The pictures of a snapshot, handed to the platform at start-up
// (platform::Presentations::snapshotPictures).
#pragma once

#include <string>

namespace picture {

// The pictures of a snapshot (base path without extension): NAME.png of
// what the screen shows, in either mode, and NAME.planes in graphics mode.
// Returns "" when written, else the report of the first file that could
// not be ("cannot write the snapshot PATH: why").
std::string writeGraphicsSnapshot(const std::string& base);

}  // namespace picture
