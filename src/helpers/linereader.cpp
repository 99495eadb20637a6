#include "helpers/linereader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/system/regularfile.h"

static_assert(sizeof(off_t) == 8, "positions beyond 4 GiB need a 64-bit off_t");

namespace vdm {

LargeFile::~LargeFile() { close(); }

LargeFile::LargeFile(LargeFile&& other) noexcept { *this = std::move(other); }

LargeFile& LargeFile::operator=(LargeFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        lineTooLong_ = other.lineTooLong_;
        buffer_ = std::move(other.buffer_);
        begin_ = std::exchange(other.begin_, 0);
        end_ = std::exchange(other.end_, 0);
        filePosition_ = std::exchange(other.filePosition_, 0);
    }
    return *this;
}

bool LargeFile::open(const std::string& path, std::size_t bufferBytes) {
    close();
    fd_ = openRegularFile(path, error_);
    if (fd_ < 0) return false;
    buffer_.assign(std::max<std::size_t>(bufferBytes, 1), '\0');
    error_ = 0;
    return true;
}

void LargeFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
    filePosition_ = 0;
    lineTooLong_ = false;
}

long LargeFile::fill() {
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error_ = errno;
            return -1;
        }
        begin_ = 0;
        end_ = static_cast<std::size_t>(got);
        filePosition_ += got;
        return static_cast<long>(got);
    }
}

namespace {

// The first CR or LF in [start, stop), else stop. memchr scans many bytes at once; the window keeps
// a file of CR line ends from being searched to the end of the buffer for an LF at every line.
const char* lineEndIn(const char* start, const char* stop) {
    constexpr std::size_t kWindowBytes = 256;
    for (const char* from = start; from < stop;) {
        const std::size_t span = std::min(std::size_t(stop - from), kWindowBytes);
        const void* lf = std::memchr(from, '\n', span);
        const std::size_t crSpan = lf != nullptr ? std::size_t(static_cast<const char*>(lf) - from) : span;
        if (const void* cr = std::memchr(from, '\r', crSpan); cr != nullptr) return static_cast<const char*>(cr);
        if (lf != nullptr) return static_cast<const char*>(lf);
        from += span;
    }
    return stop;
}

}  // namespace

void FREADLINELARGE(LargeFile& file, std::string& line, std::size_t maxLength) {
    line.clear();
    file.lineTooLong_ = false;
    bool anyByte = false;
    for (;;) {
        if (file.begin_ == file.end_) {
            long got = file.fill();
            if (got < 0) {
                line.clear();
                return;
            }
            if (got == 0) {
                file.error_ = anyByte ? 0 : kFileErrorEndOfFile;
                return;
            }
        }
        anyByte = true;
        const char* start = file.buffer_.data() + file.begin_;
        const char* stop = file.buffer_.data() + file.end_;
        const char* lineEnd = lineEndIn(start, stop);
        const std::size_t room = maxLength - std::min(maxLength, line.size());
        const std::size_t chunk = static_cast<std::size_t>(lineEnd - start);
        line.append(start, std::min(chunk, room));
        if (chunk > room) file.lineTooLong_ = true;
        if (lineEnd == stop) {
            file.begin_ = file.end_;
            continue;
        }
        file.begin_ += chunk + 1;
        if (*lineEnd == '\r') {
            // The LF of a CR LF may be the first byte of the next read.
            if (file.begin_ == file.end_ && file.fill() < 0) {
                file.error_ = 0;  // the line itself is complete; the failure shows on the next call
                return;
            }
            if (file.begin_ < file.end_ && file.buffer_[file.begin_] == '\n') ++file.begin_;
        }
        file.error_ = 0;
        return;
    }
}

std::string FREADLINELARGE(LargeFile& file, std::size_t maxLength) {
    std::string line;
    FREADLINELARGE(file, line, maxLength);
    return line;
}

long FREADLARGE(LargeFile& file, char* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        if (file.begin_ == file.end_) {
            const long got = file.fill();
            if (got < 0) return -1;
            if (got == 0) break;
        }
        const std::size_t take = std::min(count - done, file.end_ - file.begin_);
        std::copy_n(file.buffer_.data() + file.begin_, take, out + done);
        file.begin_ += take;
        done += take;
    }
    file.error_ = 0;
    return static_cast<long>(done);
}

std::optional<std::int64_t> FSEEKLARGE(LargeFile& file, std::int64_t offset, int origin) {
    if (file.fd_ < 0) {
        file.error_ = EBADF;
        return std::nullopt;
    }
    std::int64_t base = 0;
    if (origin == 1) {
        base = file.position();
    } else if (origin == 2) {
        off_t size = ::lseek(file.fd_, 0, SEEK_END);
        if (size < 0) {
            file.error_ = errno;
            ::lseek(file.fd_, file.filePosition_, SEEK_SET);
            return std::nullopt;
        }
        base = size;
        ::lseek(file.fd_, file.filePosition_, SEEK_SET);
    } else if (origin != 0) {
        file.error_ = EINVAL;
        return std::nullopt;
    }
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        file.error_ = EINVAL;
        return std::nullopt;
    }
    off_t reached = ::lseek(file.fd_, static_cast<off_t>(target), SEEK_SET);
    if (reached < 0) {
        file.error_ = errno;
        ::lseek(file.fd_, file.filePosition_, SEEK_SET);
        return std::nullopt;
    }
    file.begin_ = file.end_ = 0;
    file.filePosition_ = reached;
    file.error_ = 0;
    return reached;
}

}  // namespace vdm
