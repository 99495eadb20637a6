// What the line readers of text and CSV sources share: the line frame (line too long, line
// filter, empty line), the error line and the refused line copied. Reads through the run's source
// file; knows nothing of targets, and of characters only what textparts.h says of them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/refusaltexts.h"
#include "filetrans/textparts.h"
#include <functional>
#include "helpers/linereader.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// Longest source line in characters; a longer one is an error of its own.
inline constexpr std::size_t kMaxLineChars = 1000;

// The line filter of text and CSV sources: 0 the line passes, 4 dropped and copied, 5 dropped.
using LineFilter = std::function<int(const std::string& line, long counter)>;

class LineReaderBase : public PointReader {
 public:
  LineReaderBase(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                 ErrorSink& errors, LineFilter filter);
  const std::string& readFailure() const override { return readFailure_; }

 protected:
  // Empties the pieces a reader fills (the four text pieces when `pieces`, the point texts when
  // they are collected), then reads the next line into line_ and applies the line frame: -1 when
  // the line is to be read for a point, else the record's code.
  int frame(bool pieces, std::string& errorLine, long counter);
  // Writes the error line with `text` and returns kReadError.
  int fail(int text, std::string& errorLine, long counter) { return failSaying(texts_[text], errorLine, counter); }
  int failSaying(const std::string& text, std::string& errorLine, long counter);
  // The text that says a line has too few fields at the source separator.
  std::string tooFewFields(std::string_view separator) const;
  // A line that is not a point: the reason of its first refused value (text 23 where there is
  // none), and the line copied when text take-over is in force.
  int notAPoint(std::string& errorLine, long counter) {
    return refuseLine(refusalText(why_, kTextNotANumber), errorLine, counter);
  }
  // A line refused with `text`: the error line written, and the line copied as it stands where
  // refused lines are (copyRefused_).
  int refuseLine(int text, std::string& errorLine, long counter) {
    return refuseLine(texts_[text], errorLine, counter);
  }
  int refuseLine(const std::string& text, std::string& errorLine, long counter);
  // A line outside the value window: copied as it stands with value take-over, else skipped.
  int outsideWindow() {
    noteLine(WordFate::Kept);
    return options_.valueTakeOver ? lineCopied(kOutsideCopied) : kSkipped;
  }
  // The line as the readers read it: blanksAsSpaces of the line at `separator`, kept in blanked_;
  // the line itself, uncopied, when it holds no wide blank (nearly every line).
  std::string_view blankedLine(std::string_view separator) {
    if (!mayHoldWideBlank(line_)) return line_;
    blanksAsSpaces(line_, separator, blanked_);
    return blanked_;
  }
  // Keeps the reason of a refused value; the first one of a line is the one said.
  void refused(FieldRefusal why) {
    if (why_ == FieldRefusal::None) why_ = why;
  }
  // The word ledger of a reader of lines, kept where a reader's keepLedger() asks for it: then the
  // frame notes each line it ends itself (too long: refused; filtered: kept), refuseLine() a refused
  // line and outsideWindow() a line outside the window (kept), each with its line break; a point
  // read is the reader's to note (notePointLine). A reader that does not call this notes nothing.
  bool keepLineLedger(WordLedger* ledger) {
    ledger_ = ledger;
    linesNoted_ = ledger != nullptr;
    lineEnd_ = file_.position();  // where the first line to be read starts
    return linesNoted_;
  }
  // The whole line last read, its line break included, went as `fate` says.
  void noteLine(WordFate fate) {
    if (linesNoted_) noteWords(lineStart_, lineEnd_, fate);
  }
  // The bytes [from, to) of line_ (or of a text of the same length) that one value of a point read
  // stands in.
  struct LineSpan {
    std::size_t from = 0;
    std::size_t to = 0;
  };
  // A point read from the line: its values' spans (in the order they stand) in the point, the rest
  // of the line, its line break included, kept with the record. Called where linesNoted_, so that
  // a run without a ledger does not even gather the spans.
  void notePointLine(std::initializer_list<LineSpan> values) { notePointSpans(values); }

  LargeFile& file_;
  const FileOptions& options_;
  const RunTexts& texts_;
  RecordTexts& record_;
  ErrorSink& errors_;
  LineFilter filter_;
  std::string line_;
  std::string blanked_;
  std::string readFailure_;
  FieldRefusal why_ = FieldRefusal::None;
  // Whether a refused line is copied to the target: with text take-over, in CSV with field
  // take-over too.
  bool copyRefused_;
  // Where the line last read starts in the file, and where the next one starts (behind its line
  // break), while a ledger is kept; the ledger is asked for before the first line is read.
  std::int64_t lineStart_ = 0;
  std::int64_t lineEnd_ = 0;
  bool linesNoted_ = false;

 private:
  void notePointSpans(std::initializer_list<LineSpan> values);
  // The whole line as the text in front, the other pieces empty: the record copied as it stands.
  int lineCopied(int code);
};

}  // namespace vdm::filetrans
