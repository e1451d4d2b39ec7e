// Files written for the test interface and the pictures.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Files of the test interface (trace, sound log, snapshots).  Opened for
// writing, created or emptied, without waiting: a named pipe without a
// reader is refused (ENXIO) instead of blocking the run.  Both return a
// failure with errno set; writeAll writes everything or fails.
int openOutputFile(const std::string& path);
bool writeAll(int fd, const void* data, std::size_t size);

}  // namespace platform
