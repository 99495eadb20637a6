#include "platform/system/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vdm {

int openRegularFile(const std::string& path, int& error) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for ever. The type is taken
    // from the opened descriptor, so nothing can swap the file between the test and the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    const bool examined = ::fstat(fd, &info) == 0;
    if (!examined || !S_ISREG(info.st_mode)) {
        error = examined ? kErrorNotRegularFile : errno;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    error = 0;
    return fd;
}

std::optional<std::string> readRegularFile(const std::string& path, int& error, std::size_t maxBytes) {
    const int fd = openRegularFile(path, error);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = EFBIG;
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    error = 0;
    return content;
}

std::string fileErrorText(int error) {
    if (error == kErrorNotRegularFile) return "not a regular file";
    return std::strerror(error);
}

}  // namespace vdm
