// The independent reading of a source (tests/support/field_oracle.h) under the options a reader
// of the fuzz targets was opened with, and the checks the targets share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/field_oracle.h"
#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/runfiles.h"
#include "memory_source.h"

namespace fuzzsource {

// Takes the lines a reader refuses and keeps nothing of them.
class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

// Separators of one or more characters, the decimal mark's twins among them; "0" is refused with
// either mark, as are "," with the decimal comma and "." with the decimal point.
inline constexpr const char* kSeparators[] = {";",  " ",  "\t", ",",   "::", "; ", ".", "|",
                                              ", ", ". ", "||", " | ", "/",  "x",  "0", "\t;"};

// Opens the source held at `path` with the run's own code for a text source (a byte-order mark
// passed over, a source of wide characters refused), with a small read buffer. Gives where the
// first line begins by the independent reading, the run's source standing there, or -1 when the
// run refuses the source: an empty one, or one of wide characters.
inline std::int64_t openAsARun(vdm::filetrans::SourceFile& source, const std::string& path, std::string_view bytes,
                               std::size_t bufferBytes = 4096) {
  using Open = vdm::filetrans::SourceFile::Open;
  std::string reason;
  switch (source.open(path, true, reason, bufferBytes)) {
    case Open::Ok:
      break;
    case Open::Empty:
      require(bytes.empty());
      return -1;
    case Open::WideText:
      return -1;
    default:
      std::abort();
  }
  const auto start = static_cast<std::int64_t>(oracle::firstLineAt(bytes));
  require(source.startPosition() == start && source.file().position() == start);
  return start;
}

inline oracle::Settings oracleSettingsOf(const vdm::filetrans::FileOptions& o) {
  oracle::Settings settings;
  settings.separator = o.sourceSeparator;
  settings.decimalComma = o.decimalCommaSource;
  settings.readPosition = o.readPosition;
  settings.threeD = o.threeD;
  settings.swapped = o.swappedSource;
  settings.widthX = o.widthX;
  settings.widthY = o.widthY;
  settings.widthH = o.widthH;
  return settings;
}

// Reads a source one record a call: every call must read exactly the next line of the source as
// the independent reading cuts it from the bytes (from `start` on), and the source must end
// behind its last line. `read()` reads one record and gives the reader's code; `judge(line,
// code)` holds that record to its reading. `file` is the reader's source.
template <class Read, class Judge>
void everyLineOnce(std::string_view bytes, std::int64_t start, vdm::LargeFile& file, Read read, Judge judge) {
  const std::string_view source = bytes.substr(static_cast<std::size_t>(start));
  const std::vector<oracle::Line> lines = oracle::linesOf(source);
  for (std::size_t k = 0;; ++k) {
    const int code = read();
    if (code == vdm::filetrans::kSourceEnd) {
      require(k == lines.size());
      return;
    }
    require(k < lines.size());
    require(file.position() == start + static_cast<std::int64_t>(lines[k].next));
    judge(source.substr(lines[k].begin, lines[k].end - lines[k].begin), code);
  }
}

// A line's record held to its reading, whatever the reader answered: a point read is the
// reading's point; a record refused is named and has no reading, or is too long to be read; a line
// passed over as outside the value window needs the window, and a line with a reading then lies
// outside it (x below 0 or y above 1e6 in the targets' window). Outside the window the first value
// alone decides, as the window asks, so a line without a reading may be passed over too. No other
// answer is one to a line.
inline void judgePoint(std::string_view line, int code, const vdm::filetrans::PointValues& point,
                       const std::string& error, const oracle::Point& expected, bool window) {
  using namespace vdm::filetrans;
  switch (code) {
    case kPointRead:
      require(expected.read && point.x == expected.x && point.y == expected.y && point.h == expected.h);
      break;
    case kReadError:
    case kErrorCopied:
      require((!expected.read || line.size() > kMaxLineChars) && !error.empty());
      break;
    case kSkipped:
    case kOutsideCopied:
    case kOutsideSkipped:
      require(window && (!expected.read || expected.x < 0.0 || expected.y > 1e6));
      break;
    default:
      require(false);
  }
}

// A notation line's record held to its reading: a notation read is the reading's notation and
// height; a record refused is named and has no reading, or is too long to be read.
inline void judgeNotation(std::string_view line, int code, const vdm::filetrans::PointValues& point,
                          const std::string& error, const oracle::NotationPoint& expected) {
  using namespace vdm::filetrans;
  if (code == kPointRead) {
    require(expected.read && point.notation == expected.notation && point.h == expected.h);
  } else {
    require((code == kReadError || code == kErrorCopied) && !error.empty() &&
            (!expected.read || line.size() > kMaxLineChars));
  }
}

// A line's record where the independent reading gives no values to hold it to (notations): a
// point read, the line refused and named, or, only with the value window, passed over as outside.
inline void judgeAnswer(int code, const std::string& error, bool window) {
  using namespace vdm::filetrans;
  if (code == kSkipped || code == kOutsideCopied || code == kOutsideSkipped) {
    require(window);
  } else {
    require(code == kPointRead || ((code == kReadError || code == kErrorCopied) && !error.empty()));
  }
}

// The steps of a reader of values across lines held to the independent model's: the same
// outcome call by call, each point the model's (a point outside the value window of the fuzz
// targets, x below 0 or y above 1e6, is skipped as such).
template <class Read>
void everyStep(const std::vector<oracle::StreamStep>& steps, Read read) {
  using namespace vdm::filetrans;
  PointValues point;
  for (const oracle::StreamStep& expected : steps) {
    point = PointValues{};
    const int code = read(point);
    switch (expected.step) {
      case oracle::Step::Nothing:
        require(code == kSkipped);
        break;
      case oracle::Step::Refused:
        require(code == kReadError);
        break;
      case oracle::Step::Point: {
        const oracle::Point& p = expected.point;
        if (p.x < 0.0 || p.y > 1e6) {
          require(code == kOutsideSkipped || code == kPointRead);
          if (code == kPointRead) require(point.x == p.x && point.y == p.y && point.h == p.h);
        } else {
          require(code == kPointRead && point.x == p.x && point.y == p.y && point.h == p.h);
        }
        break;
      }
    }
  }
  point = PointValues{};
  require(read(point) == kSourceEnd);
}

}  // namespace fuzzsource
