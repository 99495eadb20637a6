// Readers of CSV sources: one point per line, its values in fields divided by the separator and
// quoted where needed; two numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <string>
#include <vector>

#include "filetrans/linereaderbase.h"
#include "filetrans/valuewindow.h"

namespace vdm::filetrans {

class CsvPointReader : public LineReaderBase {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  CsvPointReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                 ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  bool keepLedger(WordLedger* ledger) override { return keepLineLedger(ledger); }

 private:
  // Why the value whose field starts at `field` (or is missing: the line's length) must stand in
  // quotes and does not.
  std::string unquotedValueText(std::size_t field) const;
  bool outside(double value, bool xAxis) const;
  void readPointTexts();

  bool notation_;
  std::string separator_;
  ValueWindow window_;
  // With the blank as separator: the line cut at its runs of blanks, read for the values and, as
  // written, for the point texts; and for each byte of them, and their end, where it stands in the
  // line as written.
  std::string cutValues_;
  std::string cutTexts_;
  std::vector<std::size_t> written_;
};

}  // namespace vdm::filetrans
