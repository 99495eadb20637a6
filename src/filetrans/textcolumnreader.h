// Readers of text sources with one point per line and the values in columns, found by their
// digits from the read position and bounded by their widths: two numbers (and a height in 3D),
// or one notation text (and a height). Knows nothing of targets or of the transformation.
#pragma once

#include "filetrans/linereaderbase.h"

namespace vdm::filetrans {

class TextLineColumnReader : public LineReaderBase {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  TextLineColumnReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                       ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;

 private:
  int readNumbers(PointValues& point, std::string& errorLine, long counter);
  int readNotation(PointValues& point, std::string& errorLine, long counter);
  // The text in front of the read position goes to `before`; returns the working text.
  std::string_view fromReadPosition(bool pieces);

  bool notation_;
  ValueWindow window_;
};

}  // namespace vdm::filetrans
