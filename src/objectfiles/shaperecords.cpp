// The records of a shapefile's main file.
#include "objectfiles/shaperecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "objectfiles/conversion.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

constexpr std::int32_t kFileCode = 9994;
constexpr std::int64_t kTypeAt = 32;
// Enough that a file is read a few hundred records at a time, small enough to stay in the cache.
constexpr std::size_t kWindowBytes = 1 << 20;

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

bool knownShapeType(std::int32_t type) {
  switch (type) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 8:
    case 11:
    case 13:
    case 15:
    case 18:
    case 21:
    case 23:
    case 25:
    case 28:
    case 31:
      return true;
    default:
      return false;
  }
}

ShapeRecords::~ShapeRecords() {
  if (shp_.fd >= 0) ::close(shp_.fd);
  if (shx_.fd >= 0) ::close(shx_.fd);
}

std::int64_t ShapeRecords::readAt(Window& w, std::int64_t offset, char* data, std::size_t size) {
  const std::int64_t end = offset + static_cast<std::int64_t>(size);
  if (offset < w.start || end > w.start + static_cast<std::int64_t>(w.have)) {
    // Refill from `offset`: the records are read in order, so what lies before it is done with.
    w.bytes.resize(std::max(kWindowBytes, size));
    w.start = offset;
    w.have = 0;
    while (w.have < w.bytes.size()) {
      const ssize_t n =
          ::pread(w.fd, w.bytes.data() + w.have, w.bytes.size() - w.have, offset + static_cast<std::int64_t>(w.have));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        readError_ = errno;
        w.have = 0;
        return -1;
      }
      if (n == 0) break;
      w.have += static_cast<std::size_t>(n);
    }
  }
  const std::size_t got = static_cast<std::size_t>(std::clamp<std::int64_t>(
      w.start + static_cast<std::int64_t>(w.have) - offset, 0, static_cast<std::int64_t>(size)));
  if (got > 0) std::memcpy(data, w.bytes.data() + (offset - w.start), got);
  return static_cast<std::int64_t>(got);
}

ShapeRecords::Open ShapeRecords::open(const std::string& shpPath, bool oneType) {
  oneType_ = oneType;
  shp_.fd = openRegular(shpPath, shp_.size);
  if (shp_.fd < 0) {
    readError_ = errno;
    return Open::CannotOpen;
  }
  if (readAt(shp_, 0, header_, sizeof header_) < kShapeHeaderBytes) return Open::TooShort;
  if (readBe32(header_) != kFileCode) return Open::NotAShapefile;
  declared_ = std::int64_t{readBe32(header_ + 24)} * 2;
  if (declared_ < 0) return Open::NotAShapefile;
  type_ = readLe32(header_ + kTypeAt);
  if (oneType_ && !knownShapeType(type_)) {
    damagedAt_ = kTypeAt;
    return Open::Damaged;
  }
  shxPath_ = sideFileName(shpPath, ".shx");
  shx_.fd = openRegular(shxPath_, shx_.size);
  if (indexed()) {
    // An index that is there must be whole: an empty or cut one would silently lose records.
    char index[kShapeHeaderBytes];
    const std::int64_t got = readAt(shx_, 0, index, sizeof index);
    if (got < 0) return Open::CannotOpen;
    damagedAt_ = got;
    if (got < kShapeHeaderBytes) return Open::IndexDamaged;
    damagedAt_ = 0;
    if (readBe32(index) != kFileCode) return Open::IndexDamaged;
    indexDeclared_ = std::int64_t{readBe32(index + 24)} * 2;
    damagedAt_ = shx_.size;
    if (indexDeclared_ < kShapeHeaderBytes || indexDeclared_ > shx_.size) return Open::IndexDamaged;
  }
  return Open::Ok;
}

ShapeRecords::Next ShapeRecords::next(std::int32_t& number, std::vector<char>& content) {
  auto damaged = [&](std::int64_t at, Next kind = Next::Damaged) {
    damagedAt_ = at;
    return kind;
  };
  std::int64_t indexLength = -1;
  if (indexed()) {
    char entry[8];
    const std::int64_t got =
        indexPosition_ + 8 <= indexDeclared_ ? readAt(shx_, indexPosition_, entry, sizeof entry) : 0;
    if (got < 0) return Next::ReadFailed;
    if (got < 8) {
      // The end of the index (a piece of an entry is no entry) must be the end of the records.
      return recordsEnd_ < declared_ && recordsEnd_ < shp_.size ? damaged(indexPosition_, Next::IndexDamaged)
                                                                : Next::End;
    }
    indexPosition_ += 8;
    position_ = std::int64_t{readBe32(entry)} * 2;
    indexLength = readBe32(entry + 4);
    // An entry must point at a whole record header inside the file.
    if (position_ < kShapeHeaderBytes || position_ + 8 > declared_ || position_ + 8 > shp_.size)
      return damaged(indexPosition_ - 8, Next::IndexDamaged);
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
  // An entry of length 0 over a record that has content would turn the shape into nothing.
  if (indexLength == 0 && headerLength != 0) return damaged(indexPosition_ - 8, Next::IndexDamaged);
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
  if (position_ + bytes > shp_.size) return Next::ShortFile;
  content.resize(static_cast<std::size_t>(bytes));
  const std::int64_t read = readAt(shp_, position_, content.data(), content.size());
  if (read < 0) return Next::ReadFailed;
  if (read < bytes) return Next::ShortFile;
  position_ += bytes;
  recordsEnd_ = std::max(recordsEnd_, position_);
  if (oneType_ && bytes > 0) {
    // Every shape is null or of the file's type: the target declares the header's type.
    if (bytes < 4) return damaged(recordAt_);
    const std::int32_t type = readLe32(content.data());
    if (type != 0 && type != type_ && knownShapeType(type)) return damaged(recordAt_);
  }
  return Next::Record;
}

}  // namespace vdm::objectfiles
