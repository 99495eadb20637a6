// The records of a shapefile's main file, taken through its index (.shx) when there is one. The
// file is outside input: every offset and length is checked against the header's declared length
// and the file before a byte of a record is used.
// Knows nothing of shapes' contents, of targets or of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vdm::objectfiles {

inline constexpr std::int64_t kShapeHeaderBytes = 100;

class ShapeRecords {
 public:
  enum class Open { Ok, CannotOpen, TooShort, NotAShapefile };
  enum class Next {
    Record,     // a record; its content may be empty (a record of length 0)
    End,        // the index or the declared length ended
    ShortFile,  // the file ends before the length its header declares
    Damaged,    // an index entry or a record length does not fit the file (at damagedAt())
    ReadFailed  // the system could not read (errno kept in readError())
  };
  ShapeRecords() = default;
  ~ShapeRecords();
  ShapeRecords(const ShapeRecords&) = delete;
  ShapeRecords& operator=(const ShapeRecords&) = delete;

  // Opens the main file and, when it exists, the index beside it, and checks the header.
  Open open(const std::string& shpPath);
  bool indexed() const { return shx_ >= 0; }
  const std::string& indexPath() const { return shxPath_; }
  // The main file's 100 header bytes.
  const char* header() const { return header_; }

  // The next record: its number and content; recordAt() is the offset of its record header.
  Next next(std::int32_t& number, std::vector<char>& content);
  std::int64_t recordAt() const { return recordAt_; }
  std::int64_t damagedAt() const { return damagedAt_; }
  int readError() const { return readError_; }

 private:
  std::int64_t readAt(int fd, std::int64_t offset, char* data, std::size_t size);

  int shp_ = -1, shx_ = -1;
  std::string shxPath_;
  std::int64_t shpSize_ = 0;
  std::int64_t declared_ = 0;
  std::int64_t position_ = kShapeHeaderBytes;
  std::int64_t indexPosition_ = kShapeHeaderBytes;
  std::int64_t recordAt_ = 0;
  std::int64_t damagedAt_ = 0;
  int readError_ = 0;
  char header_[kShapeHeaderBytes] = {};
};

}  // namespace vdm::objectfiles
