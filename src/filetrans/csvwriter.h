// The writer of CSV targets: one line per point with the source values (when asked) and the
// target values, and, when a CSV source's other fields are carried over, the source line's
// fields around them; fields quoted only where they must be. The whole target in one encoding
// (targettext.h).
// Writes through the run's target file; knows nothing of sources or of the transformation.
#pragma once

#include <string>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/runfiles.h"
#include "filetrans/targettext.h"

namespace vdm::filetrans {

class CsvTargetWriter : public PointWriter {
 public:
  CsvTargetWriter(TargetFile& file, const FileOptions& options, RecordTexts& record, TargetText text = {});
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  void copyLine(std::string_view line) override;
  void copyRefusedLine(std::string_view line) override;
  void errorLine(std::string_view line) override;
  bool finish() override { return file_.commit(); }
  void abandon() override { file_.discard(); }
  const std::string& writeFailure() const override { return file_.failure(); }

  // The line of one point, without its line end.
  std::string pointLine(const PointValues& source, const PointValues& target);

 private:
  std::string number(double value, int ownDecimals, int system) const;
  void appendSourceFields(const std::string& piece);

  TargetFile& file_;
  const FileOptions& options_;
  RecordTexts& record_;
  TargetText text_;
  std::string sourceSeparator_;
  std::string targetSeparator_;
  bool takeOver_ = false;
  std::vector<std::string> fields_;
  std::string line_;
};

}  // namespace vdm::filetrans
