// Readers of CSV sources: one point per line, its values in fields divided by the separator and
// quoted where needed; two numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <array>
#include <optional>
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
  // The steps of read(). Where a byte of the line as read stands in the line as written.
  std::size_t writtenAt(std::size_t at) const;
  // The line as its fields are read, in blanked_: -1, or the code of a line refused before its
  // fields are cut (a blank in front at the blank separator, a quote left open).
  int cutLine(std::string& errorLine, long counter);
  // The text in front of the point's fields and behind them, as written.
  void takePieces(std::size_t first, std::size_t count);
  // -1 when the line has the point's `count` fields from `first` on, quoted where the separator is
  // the decimal mark; else the code of the line refused.
  int refuseFields(std::size_t first, std::size_t count, char mark, std::string& errorLine, long counter);
  // The point's fields, their numbers and a notation's height's refusal, if any.
  struct Fields {
    std::array<std::string, 3> text;
    std::array<std::optional<double>, 3> number;
    int heightReason = 0;
  };
  // True when every field of the point holds its value; else why_ (or the height's reason) says why.
  bool readFields(std::size_t first, std::size_t count, char mark, Fields& fields);
  // The number a value's field holds as a whole, its refusal kept where it holds none.
  std::optional<double> numberOf(const std::string& field, char mark);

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
