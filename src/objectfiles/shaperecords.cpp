// The records of a shapefile's main file.
#include "objectfiles/shaperecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "objectfiles/conversion.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

constexpr std::int32_t kFileCode = 9994;

// A regular file opened for reading, or -1.
int openRegular(const std::string& path, std::int64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size = st.st_size;
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

ShapeRecords::~ShapeRecords() {
  if (shp_ >= 0) ::close(shp_);
  if (shx_ >= 0) ::close(shx_);
}

std::int64_t ShapeRecords::readAt(int fd, std::int64_t offset, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readError_ = errno;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

ShapeRecords::Open ShapeRecords::open(const std::string& shpPath) {
  shp_ = openRegular(shpPath, shpSize_);
  if (shp_ < 0) {
    readError_ = errno;
    return Open::CannotOpen;
  }
  shxPath_ = sideFileName(shpPath, ".shx");
  std::int64_t shxSize = 0;
  shx_ = openRegular(shxPath_, shxSize);
  if (readAt(shp_, 0, header_, sizeof header_) < kShapeHeaderBytes) return Open::TooShort;
  if (readBe32(header_) != kFileCode) return Open::NotAShapefile;
  declared_ = std::int64_t{readBe32(header_ + 24)} * 2;
  if (declared_ < 0) return Open::NotAShapefile;
  return Open::Ok;
}

ShapeRecords::Next ShapeRecords::next(std::int32_t& number, std::vector<char>& content) {
  auto damaged = [&](std::int64_t at) {
    damagedAt_ = at;
    return Next::Damaged;
  };
  std::int64_t indexLength = -1;
  if (indexed()) {
    char entry[8];
    const std::int64_t got = readAt(shx_, indexPosition_, entry, sizeof entry);
    if (got < 0) return Next::ReadFailed;
    if (got < 8) return Next::End;  // the end of the index (a piece of an entry is no entry)
    indexPosition_ += 8;
    position_ = std::int64_t{readBe32(entry)} * 2;
    indexLength = readBe32(entry + 4);
    // An entry must point at a whole record header inside the file.
    if (position_ < kShapeHeaderBytes || position_ + 8 > declared_ || position_ + 8 > shpSize_)
      return damaged(indexPosition_ - 8);
  }
  if (position_ >= declared_) return Next::End;
  char recordHeader[8];
  const std::int64_t got = readAt(shp_, position_, recordHeader, sizeof recordHeader);
  if (got < 0) return Next::ReadFailed;
  if (got < 8) return Next::ShortFile;
  recordAt_ = position_;
  position_ += 8;
  number = readBe32(recordHeader);
  const std::int64_t headerLength = readBe32(recordHeader + 4);
  auto fits = [&](std::int64_t words) { return words >= 0 && position_ + 2 * words <= declared_; };
  std::int64_t words = -1;
  if (indexed() && indexLength != headerLength && fits(indexLength)) {
    words = indexLength;
  } else if (fits(headerLength)) {
    words = headerLength;
  } else {
    return damaged(recordAt_);
  }
  const std::int64_t bytes = 2 * words;
  if (position_ + bytes > shpSize_) return Next::ShortFile;
  content.resize(static_cast<std::size_t>(bytes));
  const std::int64_t read = readAt(shp_, position_, content.data(), content.size());
  if (read < 0) return Next::ReadFailed;
  if (read < bytes) return Next::ShortFile;
  position_ += bytes;
  return Next::Record;
}

}  // namespace vdm::objectfiles
