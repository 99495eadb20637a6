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
#include "filetrans/textstream.h"
#include "helpers/linereader.h"

namespace vdm::filetrans {

// Bytes a notation is looked for in at once, and bytes its height must stand in behind it. Values
// found by width: the bytes from the start of a point's first value within which its other values
// begin.
inline constexpr std::size_t kBlockChunkBytes = 1000;
inline constexpr std::size_t kBlockValueBytes = 100;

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
  // `start` is the byte position of the first character (behind a byte-order mark); `readBytes`
  // the bytes read from the file at a time.
  BlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts, ErrorSink& errors,
              Kind kind, std::size_t readBytes = TextStream::kReadBytes);
  int read(PointValues& point, std::string& errorLine, long counter) override;
  const std::string& readFailure() const override { return readFailure_; }

 private:
  // The readers of numbers run on the stream's words and offsets from position_ on.
  int numbersBySeparator(PointValues& point, std::string& errorLine);
  int numbersByWidth(PointValues& point, std::string& errorLine);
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
  // The text of a field [from, to) of the stream without the blanks at its ends, each blank or line
  // break inside it read as a blank (a tab as a tab): they part words here and group no digits.
  // `last` and `lastEnd` get where its last word begins and ends (both `from` when it has none).
  std::string_view field(std::int64_t from, std::int64_t to, std::int64_t* last = nullptr,
                         std::int64_t* lastEnd = nullptr);
  // Offset behind the word that runs on from `from`, however far: the stream's reach moves on with
  // it, as nothing of it is kept. Words end at blanks, and at the separator when `separator`.
  std::int64_t pastLongWord(std::int64_t from, bool separator);
  bool separatorAt(std::int64_t at);
  // The offset behind the word at `from`: up to a blank or the separator.
  std::int64_t wordEnd(std::int64_t from);
  // The first separator from `from` on, -1 when none stands within the stream's reach.
  std::int64_t nextSeparator(std::int64_t from);

  TextStream stream_;
  std::int64_t position_;
  const FileOptions& options_;
  const RunTexts& texts_;
  ErrorSink& errors_;
  Kind kind_;
  ValueWindow values_;
  std::string separator_;  // the source separator (";" when none is set)
  std::string parting_;    // the separator with the blank and the tab: no grouping marks here
  std::string joining_;    // the separator's characters that are no blank
  std::string scratch_;    // a field whose wide blanks are read as blanks
  long points_ = 0;        // points read, refused or outside the window so far
  std::string readFailure_;
};

}  // namespace vdm::filetrans
