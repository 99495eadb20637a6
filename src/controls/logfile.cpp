#include "controls/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vdm {

namespace {

constexpr std::size_t kReadChunkBytes = 4096;

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

std::string twoDigits(int value) { return value < 10 ? "0" + std::to_string(value) : std::to_string(value); }

std::string timeText(const std::tm& t) {
  return twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

std::string dateText(const std::tm& t) {
  return std::to_string(t.tm_year + 1900) + twoDigits(t.tm_mon + 1) + twoDigits(t.tm_mday);
}

}  // namespace

GCSLOGFILE::GCSLOGFILE(const std::string& fileName, bool lineEnd, bool date, bool time, bool append,
                       std::uint32_t maxLineLength)
    : fileName_(fileName),
      lineEnd_(lineEnd),
      date_(date),
      time_(time),
      maxLineLength_(maxLineLength),
      clock_(localNow) {
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC);
  fd_ = ::open(fileName_.c_str(), flags, 0644);
  open_ = fd_ >= 0;
  lastError_ = open_ ? 0 : errno;
}

GCSLOGFILE::~GCSLOGFILE() { CLOSE(); }

bool GCSLOGFILE::writeAtEnd(const std::string& bytes) {
  if (!open_) return false;
  if (::lseek(fd_, 0, SEEK_END) < 0) {
    lastError_ = errno;
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lastError_ = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool GCSLOGFILE::WRITE(const std::string& text) {
  const std::tm now = clock_();
  if (date_) pending_.insert(0, dateText(now) + " ");
  if (time_) pending_.insert(0, timeText(now) + " ");
  pending_ += text;
  if (lineEnd_) pending_ += "\r\n";
  if (!writeAtEnd(pending_)) return false;
  pending_.clear();
  return true;
}

bool GCSLOGFILE::WRITELINE(const std::string& text) { return writeAtEnd(text + "\r\n"); }

std::string GCSLOGFILE::READLINE() {
  std::string line;
  if (!open_) return line;
  char chunk[kReadChunkBytes];
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  off_t consumed = 0;
  bool ended = false;
  while (!ended) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n <= 0) {
      lastError_ = n < 0 ? errno : 0;
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      ++consumed;
      if (chunk[i] == '\n') {
        ended = true;
        break;
      }
      if (line.size() < maxLineLength_ + 1) line += chunk[i];
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxLineLength_) line.resize(maxLineLength_);
  ::lseek(fd_, start + consumed, SEEK_SET);
  return line;
}

long GCSLOGFILE::LINECOUNT() {
  long lines = 0;
  while (!EOF_()) {
    READLINE();
    ++lines;
  }
  return lines;
}

void GCSLOGFILE::GOTOP() {
  if (open_) ::lseek(fd_, 0, SEEK_SET);
}

void GCSLOGFILE::GOBOTTOM() {
  if (open_) ::lseek(fd_, 0, SEEK_END);
}

bool GCSLOGFILE::SEEK(std::int64_t offset, int origin) {
  if (!open_) return false;
  const int whence = origin == 0 ? SEEK_SET : origin == 2 ? SEEK_END : SEEK_CUR;
  if (::lseek(fd_, static_cast<off_t>(offset), whence) < 0) lastError_ = errno;
  return !EOF_();
}

bool GCSLOGFILE::EOF_() const {
  if (!open_) return true;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return true;
  return ::lseek(fd_, 0, SEEK_CUR) >= info.st_size;
}

std::int64_t GCSLOGFILE::SIZE() {
  if (!open_) return 0;
  ::lseek(fd_, 0, SEEK_SET);
  return ::lseek(fd_, 0, SEEK_END);
}

bool GCSLOGFILE::CLOSE() {
  if (!open_) return true;
  if (!pending_.empty() && writeAtEnd(pending_)) pending_.clear();
  if (::fsync(fd_) != 0 && errno != EINVAL) {
    lastError_ = errno;
    return false;
  }
  if (::close(fd_) != 0) {
    lastError_ = errno;
    return false;
  }
  fd_ = -1;
  open_ = false;
  return true;
}

}  // namespace vdm
