// The temporary object file's records and their access.
#include "objectfiles/tempobject.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace vdm::objectfiles {

namespace {

// One MiB is no multiple of the record size: 1048576 bytes hold 26214 records of 40 bytes and 16
// bytes of the next. The scanner therefore carries a remainder over, and the appender flushes
// after 26215 records.
constexpr std::size_t kTempBufferBytes = 1 << 20;

std::string reason(int error) { return std::strerror(error); }

// Shifting the unsigned value gives the same bytes whatever the byte order of the host.
void putLe32(char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void putLeDouble(char* p, double d) {
  const auto u = std::bit_cast<std::uint64_t>(d);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A negative offset writes at the descriptor's own position, any other one at that place in the
// file without moving the position. Short writes go on with the rest, interrupted calls are
// repeated, and a write of no bytes is reported as a full disk so that the loop cannot spin.
bool writeAll(int fd, const char* data, std::size_t size, std::int64_t offset, std::string& failure) {
  while (size > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = reason(n < 0 ? errno : ENOSPC);
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

}  // namespace

std::int32_t readLe32(const char* p) {
  std::uint32_t u = 0;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the others.
  // The bytes 01 02 00 00 give 513 here and 16908288 in readBe32.
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<std::int32_t>(u);
}

std::int32_t readBe32(const char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u = (u << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<std::int32_t>(u);
}

double readLeDouble(const char* p) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(p[i]);
  return std::bit_cast<double>(u);
}

// Four integers fill bytes 0 to 15 and three doubles bytes 16 to 39. decodeRecord reads the same
// offsets, so both must change together with kTempRecordBytes.
void encodeRecord(const TempRecord& r, char* bytes) {
  putLe32(bytes, r.rid);
  putLe32(bytes + 4, r.shp);
  putLe32(bytes + 8, r.prt);
  putLe32(bytes + 12, r.rec);
  putLeDouble(bytes + 16, r.x);
  putLeDouble(bytes + 24, r.y);
  putLeDouble(bytes + 32, r.z);
}

TempRecord decodeRecord(const char* bytes) {
  return {readLe32(bytes),          readLe32(bytes + 4),      readLe32(bytes + 8),     readLe32(bytes + 12),
          readLeDouble(bytes + 16), readLeDouble(bytes + 24), readLeDouble(bytes + 32)};
}

// The height does not count: a point whose z alone is NaN is still used.
bool isFailedPoint(const TempRecord& r) { return std::isnan(r.x) || std::isnan(r.y); }

void markFailed(TempRecord& r) {
  r.x = std::numeric_limits<double>::quiet_NaN();
  r.y = std::numeric_limits<double>::quiet_NaN();
}

// A true result may only mean that the record is buffered; the caller has to end with flush to get
// the rest onto the file. After one failed write nothing more is accepted.
bool TempAppender::append(const TempRecord& r) {
  if (!failure_.empty()) return false;
  char bytes[kTempRecordBytes];
  encodeRecord(r, bytes);
  buffer_.append(bytes, sizeof bytes);
  return buffer_.size() < kTempBufferBytes || flush();
}

bool TempAppender::flush() {
  if (!failure_.empty()) return false;
  const bool ok = writeAll(fd_, buffer_.data(), buffer_.size(), -1, failure_);
  buffer_.clear();
  return ok;
}

bool TempScanner::next(TempRecord& r) {
  if (buffer_.size() - used_ < kTempRecordBytes) {
    // The unread remainder moves to the front, so offset_ is now the file offset of buffer_[0] and
    // reading goes on right behind what is already held.
    buffer_.erase(0, used_);
    used_ = 0;
    const std::size_t have = buffer_.size();
    buffer_.resize(kTempBufferBytes);
    std::size_t got = have;
    const std::int64_t readFrom = offset_ + static_cast<std::int64_t>(have);
    for (;;) {
      const ssize_t n =
          ::pread(fd_, buffer_.data() + got, kTempBufferBytes - got, readFrom + static_cast<std::int64_t>(got - have));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure_ = reason(errno);
        buffer_.resize(got);
        return false;
      }
      got += static_cast<std::size_t>(n);
      // pread may return less than asked for, so only a full buffer or a read of no bytes ends the
      // refill.
      if (n == 0 || got == kTempBufferBytes) break;
    }
    buffer_.resize(got);
    if (got < kTempRecordBytes) return false;
  }
  r = decodeRecord(buffer_.data() + used_);
  used_ += kTempRecordBytes;
  offset_ += static_cast<std::int64_t>(kTempRecordBytes);
  return true;
}

bool TempOverwriter::put(std::int64_t offset, const TempRecord& r) {
  if (!failure_.empty()) return false;
  // A record joins the run only if it starts where the run ends: with two records gathered from
  // offset 0, offset 80 is appended, while 120 first writes the 80 bytes out and starts a new run.
  if (start_ >= 0 &&
      (offset != start_ + static_cast<std::int64_t>(buffer_.size()) || buffer_.size() >= kTempBufferBytes) &&
      !flush()) {
    return false;
  }
  if (buffer_.empty()) start_ = offset;
  char bytes[kTempRecordBytes];
  encodeRecord(r, bytes);
  buffer_.append(bytes, sizeof bytes);
  return true;
}

bool TempOverwriter::flush() {
  if (!failure_.empty()) return false;
  const bool ok = buffer_.empty() || writeAll(fd_, buffer_.data(), buffer_.size(), start_, failure_);
  buffer_.clear();
  // No run is open any more, so the next put takes its own offset as the start.
  start_ = -1;
  return ok;
}

}  // namespace vdm::objectfiles
