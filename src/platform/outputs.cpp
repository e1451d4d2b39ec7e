// The files of the test interface (trace, sound log, snapshots): opened
// without waiting, written whole, and the quoting of values in messages.

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/seam.h"
#include "platform/state.h"

namespace platform {

int openOutputFile(const std::string& path) {
    int fd = -1;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // Once open, writes wait for a slow reader as usual (a signal still
    // ends the wait).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno != EINTR) return false;
            checkSignals();  // a termination signal ends the run here
            continue;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void writeOutput(OutputFile& file, std::string_view text) {
    if (file.fd < 0) return;
    if (writeAll(file.fd, text.data(), text.size())) return;
    const std::string report = std::string("cannot write ") + file.what + " " + file.path + ": " + std::strerror(errno);
    ::close(file.fd);
    file.fd = -1;
    runtimeFailure(runtimeFailureStatus, report);
}

}  // namespace platform
