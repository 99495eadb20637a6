// Readers of text sources whose points do not stand one per line: the values of a point may
// spread over lines, several points may share one, and whatever lies between them is passed
// over. Numbers or one notation text, found by the separator or by digits and field widths.
// Reads the run's source by byte position; knows nothing of lines, targets or transformations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/linereaderbase.h"
#include "helpers/linereader.h"

namespace vdm::filetrans {

// Bytes looked at for the next point, and bytes a point's values must fit in from its start.
inline constexpr std::size_t kBlockChunkBytes = 1000;
inline constexpr std::size_t kBlockValueBytes = 100;
// Most bytes a chunk grows to when a point that starts it runs on behind its end.
inline constexpr std::size_t kBlockLongestChunk = 1024 * 1024;

// Bytes of the source from any position, served from one window of the file so that the
// readers' many short looks at nearby positions cost no system call each.
class ByteWindow {
 public:
  explicit ByteWindow(LargeFile& file) : file_(file) {}
  // Up to `count` bytes from `position` (fewer at the end of the file).
  std::string_view at(std::int64_t position, std::size_t count);
  // The system's error number of a failed read, else 0.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kWindowBytes = 64 * 1024;
  LargeFile& file_;
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::int64_t start_ = -1;
  bool endOfFile_ = false;
  int error_ = 0;
};

class BlockReader : public PointReader {
 public:
  enum class Kind { NumbersBySeparator, NumbersByWidth, NotationBySeparator, NotationByWidth };
  // `start` is the byte position of the first character (behind a byte-order mark).
  BlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts, ErrorSink& errors,
              Kind kind);
  int read(PointValues& point, std::string& errorLine, long counter) override;
  const std::string& readFailure() const override { return readFailure_; }

 private:
  // `asked`: the bytes the chunk was read with; kChunkTooShort when the point starts the chunk
  // and runs on behind it.
  int numbersBySeparator(std::string_view chunk, std::size_t bytesRead, std::size_t asked, PointValues& point,
                         std::string& errorLine);
  int numbersByWidth(std::string_view chunk, std::size_t bytesRead, PointValues& point, std::string& errorLine);
  int notationBySeparator(std::string_view chunk, std::size_t bytesRead, PointValues& point);
  int notationByWidth(std::string_view chunk, std::size_t bytesRead, PointValues& point);
  // Nothing found in a chunk of `bytesRead` bytes: a full chunk keeps its last bytes for the next
  // call, so that a point cut by the chunk's end is read whole.
  int nothingFound(std::size_t bytesRead);
  // A point found and refused: its error line names it and says `why` where the grammar knows.
  int pointFailed(std::string& errorLine, FieldRefusal why);
  // The same with the text numbered `text`.
  int pointFailed(std::string& errorLine, int text);
  std::string_view look(std::int64_t position, std::size_t count);

  ByteWindow window_;
  std::int64_t position_;
  const FileOptions& options_;
  const RunTexts& texts_;
  ErrorSink& errors_;
  Kind kind_;
  ValueWindow values_;
  long points_ = 0;  // points read, refused or outside the window so far
  std::string readFailure_;
};

}  // namespace vdm::filetrans
