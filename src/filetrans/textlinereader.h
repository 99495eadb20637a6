// Readers of text sources with one point per line and the values divided by a separator: two
// numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <string>

#include "filetrans/linereaderbase.h"

namespace vdm::filetrans {

class TextLineSeparatorReader : public LineReaderBase {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  TextLineSeparatorReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                          ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;

 private:
  int readNumbers(PointValues& point, std::string& errorLine, long counter);
  int readNotation(PointValues& point, std::string& errorLine, long counter);

  bool notation_;
  ValueWindow window_;
  std::string work_;         // the working text
  std::string writtenWork_;  // the working text as written, for the text pieces
};

}  // namespace vdm::filetrans
