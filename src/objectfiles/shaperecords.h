// The records of a shapefile's main file, taken through its index (.shx) when there is one. The
// files are outside input: every offset and length is checked against the header's declared length
// and the file before a byte of a record is used. Both files are read in large blocks.
// Knows nothing of shapes' contents, of targets or of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vdm::objectfiles {

inline constexpr std::int64_t kShapeHeaderBytes = 100;

// The shape types a shapefile may hold: null, points, lines, polygons, multipoints, multipatches.
bool knownShapeType(std::int32_t type);

class ShapeRecords {
 public:
  // Damaged: the main file's header declares no usable shape type (at damagedAt()).
  // IndexDamaged: the index beside it is empty, cut or no index (at damagedAt() in the index).
  enum class Open { Ok, CannotOpen, TooShort, NotAShapefile, Damaged, IndexDamaged };
  enum class Next {
    Record,        // a record; its content may be empty (a record of length 0)
    End,           // the index or the declared length ended
    ShortFile,     // the file ends before the length its header declares
    Damaged,       // a record length or shape type does not fit the file (at damagedAt())
    IndexDamaged,  // an index entry does not fit, or the index ends before the records (at damagedAt())
    ReadFailed     // the system could not read (errno kept in readError())
  };
  ShapeRecords() = default;
  ~ShapeRecords();
  ShapeRecords(const ShapeRecords&) = delete;
  ShapeRecords& operator=(const ShapeRecords&) = delete;

  // Opens the main file and, when it exists, the index beside it, and checks both headers. With
  // `oneType` (a copy that keeps the header) the header's shape type must be one, and a record
  // that is neither null nor of that type is damage; otherwise each record's own type counts.
  Open open(const std::string& shpPath, bool oneType = false);
  bool indexed() const { return shx_.fd >= 0; }
  const std::string& indexPath() const { return shxPath_; }
  // The main file's 100 header bytes.
  const char* header() const { return header_; }

  // The next record: its number and content; recordAt() is the offset of its record header.
  Next next(std::int32_t& number, std::vector<char>& content);
  std::int64_t recordAt() const { return recordAt_; }
  std::int64_t damagedAt() const { return damagedAt_; }
  int readError() const { return readError_; }

 private:
  // A read-ahead window over one file: a record or entry is copied out of it, and the file is
  // read again only when the window does not hold it.
  struct Window {
    int fd = -1;
    std::int64_t size = 0;
    std::vector<char> bytes;
    std::int64_t start = 0;
    std::size_t have = 0;
  };
  // Copies up to `size` bytes at `offset`; the count copied, or -1 on a failed read.
  std::int64_t readAt(Window& w, std::int64_t offset, char* data, std::size_t size);

  Window shp_, shx_;
  std::string shxPath_;
  std::int64_t declared_ = 0;
  std::int64_t indexDeclared_ = 0;
  std::int32_t type_ = 0;
  bool oneType_ = false;
  std::int64_t position_ = kShapeHeaderBytes;
  std::int64_t indexPosition_ = kShapeHeaderBytes;
  std::int64_t recordsEnd_ = kShapeHeaderBytes;  // the furthest record end read through the index
  std::int64_t recordAt_ = 0;
  std::int64_t damagedAt_ = 0;
  int readError_ = 0;
  char header_[kShapeHeaderBytes] = {};
};

}  // namespace vdm::objectfiles
