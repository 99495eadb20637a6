// Readers of text sources with one point per line and the values divided by a separator: two
// numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "helpers/linereader.h"

namespace vdm::filetrans {

// Longest source line in characters; a longer one is an error of its own.
inline constexpr std::size_t kMaxLineChars = 1000;

// The line filter of text and CSV sources: 0 the line passes, 4 dropped and copied, 5 dropped.
using LineFilter = std::function<int(const std::string& line, long counter)>;

// A bound of the value window: none when the text is empty or only blanks.
std::optional<double> valueBound(const std::string& text);

class TextLineSeparatorReader : public PointReader {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  TextLineSeparatorReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                          ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  const std::string& readFailure() const override { return readFailure_; }

 private:
  // Reads the next line and applies what every line reader does first; returns -1 when the line
  // is to be read for a point (in line_), else the record's code.
  int frame(std::string& errorLine, long counter);
  int readNumbers(PointValues& point, std::string& errorLine, long counter);
  int readNotation(PointValues& point, std::string& errorLine, long counter);
  int fail(int text, std::string& errorLine, long counter);
  bool outside(double value, bool xAxis) const;

  LargeFile& file_;
  const FileOptions& options_;
  const RunTexts& texts_;
  RecordTexts& record_;
  ErrorSink& errors_;
  bool notation_;
  LineFilter filter_;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
  std::string line_;  // the line as read
  std::string work_;  // the working text
  std::string readFailure_;
};

}  // namespace vdm::filetrans
