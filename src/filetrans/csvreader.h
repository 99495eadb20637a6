// Readers of CSV sources: one point per line, its values in fields divided by the separator and
// quoted where needed; two numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "filetrans/lexer.h"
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
  // One field of the line as its tokens part it: [start, end) its bytes between its separators
  // (where the blank is the separator, those of its words), [wordFrom, wordTo) those of its words,
  // empty at `end` where it holds none.
  struct Field {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t wordFrom = 0;
    std::size_t wordTo = 0;
    bool words = false;
    bool quoted = false;  // one quoted word
    // One word, that the number rule reads plainly: its value, read by the lexer with its cut, is
    // the one the grammar gives the word.
    bool plainValue = false;
    double value = 0.0;
  };
  // Why the value of field `n` (from 1; beyond the line's fields where it is missing) must stand in
  // quotes and does not.
  std::string unquotedValueText(std::size_t n) const;
  // Where the line holds ";" or "|" and they are not the separator: the text naming that one.
  std::string otherSeparatorText() const;
  bool outside(double value, bool xAxis) const;
  void readPointTexts();
  // The steps of read(). The line's fields from the lexer's tokens, into fields_: -1, or the code of
  // a line refused before its fields are read (a blank in front at the blank separator, a quote
  // left open).
  int cutLine(std::string& errorLine, long counter);
  // The fields of blanked_ (a line end behind it) from the lexer's tokens; false for a quote the line
  // leaves open.
  bool cutFields();
  // Field n (from 1), or none.
  const Field* field(std::size_t n) const { return n >= 1 && n <= fields_.size() ? &fields_[n - 1] : nullptr; }
  // The text field `f` holds in `line` (blanked_, or the line as written): a quoted one without its
  // quotes, a doubled quote in it one.
  std::string contentOf(const Field& f, const std::string& line) const;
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
  // readFields for a point of numbers.
  bool readValueFields(std::size_t first, std::size_t count, char mark, Fields& fields);
  // The number a value's field holds as a whole, its refusal kept where it holds none.
  std::optional<double> numberOf(const std::string& field, char mark);

  bool notation_;
  std::string separator_;
  bool blankSeparator_;
  ValueWindow window_;
  CsvTextLexer lexer_;
  std::vector<Field> fields_;
  // A separator ends the line: it opens no field behind it, but stands behind the last one.
  bool endsInSeparator_ = false;
};

}  // namespace vdm::filetrans
