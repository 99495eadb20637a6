// The writer of text targets: one line per point with the source values (when asked), the text
// of the source record around its coordinates (when carried over) and the target values,
// divided by the target separator or set in fixed columns. The whole target in one encoding
// (targettext.h).
// Writes through the run's target file; knows nothing of sources or of the transformation.
#pragma once

#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/runfiles.h"
#include "filetrans/targettext.h"

namespace vdm::filetrans {

class TextTargetWriter : public PointWriter {
 public:
  TextTargetWriter(TargetFile& file, const FileOptions& options, RecordTexts& record, TargetText text = {});
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  void copyLine(std::string_view line) override;
  void errorLine(std::string_view line) override;
  bool finish() override { return file_.commit(); }
  void abandon() override { file_.discard(); }
  const std::string& writeFailure() const override { return file_.failure(); }

  // The line of one point, without its line end.
  std::string pointLine(const PointValues& source, const PointValues& target);
  // The same appended to line.
  void appendPointLine(const PointValues& source, const PointValues& target, std::string& line);

 private:
  struct Format {
    int width = 17;
    int decimals = 3;
  };
  Format format(int ownDecimals) const;
  std::string number(double value, Format format) const;
  void appendNumber(std::string& out, double value, Format format) const;
  void appendPlainLine(const PointValues& source, const PointValues& target, std::string& line) const;
  std::string notation(const std::string& text) const;

  TargetFile& file_;
  const FileOptions& options_;
  RecordTexts& record_;
  TargetText text_;
  std::string separator_;  // the target separator as the target holds it
  std::string line_;
};

}  // namespace vdm::filetrans
