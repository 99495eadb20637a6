// Readers of CSV sources: one point per line, its values in fields divided by the separator and
// quoted where needed; two numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <optional>
#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/textlinereader.h"
#include "helpers/linereader.h"

namespace vdm::filetrans {

class CsvPointReader : public PointReader {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  CsvPointReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                 ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  const std::string& readFailure() const override { return readFailure_; }

 private:
  int fail(int text, std::string& errorLine, long counter);
  // The record failed as a point: the whole line becomes the piece to copy.
  int failCopied(int text, std::string& errorLine, long counter);
  bool outside(double value, bool xAxis) const;
  void readPointTexts();

  LargeFile& file_;
  const FileOptions& options_;
  const RunTexts& texts_;
  RecordTexts& record_;
  ErrorSink& errors_;
  bool notation_;
  LineFilter filter_;
  std::string separator_;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
  std::string line_;
  std::string readFailure_;
};

}  // namespace vdm::filetrans
