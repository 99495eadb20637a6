// The temporary object file of runs through the object formats: fixed 40-byte point records that
// keep the object, shape type and part of every point, and sequential record access on its descriptor.
// Knows nothing of shapefiles, of the run or of the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vdm::objectfiles {

inline constexpr std::size_t kTempRecordBytes = 40;
// A part number that is no part: the label point of a polygon object.
inline constexpr std::int32_t kLabelPart = -9999;

struct TempRecord {
  std::int32_t rid = 0;  // object id
  std::int32_t shp = 0;  // shape type of the object
  std::int32_t prt = 1;  // part of the point, from 1
  std::int32_t rec = 0;  // object number, from 1
  double x = 0.0, y = 0.0, z = 0.0;
};

void encodeRecord(const TempRecord& r, char* bytes);
TempRecord decodeRecord(const char* bytes);

// A point whose transformation failed is marked so, so that no target ever gets it untransformed.
bool isFailedPoint(const TempRecord& r);
void markFailed(TempRecord& r);

// Appends records to the descriptor through a buffer; every write is checked.
class TempAppender {
 public:
  explicit TempAppender(int fd) : fd_(fd) {}
  bool append(const TempRecord& r);
  bool flush();
  // The system's reason of the first failed write, empty while all went well.
  const std::string& failure() const { return failure_; }

 private:
  int fd_;
  std::string buffer_;
  std::string failure_;
};

// Reads the records from the start of the descriptor; a trailing piece shorter than a record
// is no record.
class TempScanner {
 public:
  explicit TempScanner(int fd) : fd_(fd) {}
  // False at the end or on a failed read (then failure() is set).
  bool next(TempRecord& r);
  // Byte offset of the record last returned by next().
  std::int64_t lastOffset() const { return offset_ - static_cast<std::int64_t>(kTempRecordBytes); }
  const std::string& failure() const { return failure_; }

 private:
  int fd_;
  std::int64_t offset_ = 0;  // file offset of the next record
  std::string buffer_;
  std::size_t used_ = 0;
  std::string failure_;
};

// Writes records back in place, in the order they were read: runs of neighbouring records are
// gathered and written in one go. What is put is on the file only after flush().
class TempOverwriter {
 public:
  explicit TempOverwriter(int fd) : fd_(fd) {}
  // Puts the whole record back at `offset`; false once a write has failed.
  bool put(std::int64_t offset, const TempRecord& r);
  bool flush();
  const std::string& failure() const { return failure_; }

 private:
  int fd_;
  std::int64_t start_ = -1;  // file offset of the first gathered record
  std::string buffer_;
  std::string failure_;
};

// Little-endian and big-endian 32-bit integers and doubles in byte strings.
std::int32_t readLe32(const char* p);
std::int32_t readBe32(const char* p);
double readLeDouble(const char* p);

}  // namespace vdm::objectfiles
