// Readers of text sources whose notation texts may hold one blank inside ("3546 NW12"): one point
// per line or across lines, the notation found by the separator behind it or by its blank.
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filetrans/blockreader.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/notationheight.h"

namespace vdm::filetrans {

// The notation that ends in front of a separator at `s` (past a double quote in front of it),
// read leftwards: letters and digits, one blank between two of them; blanks right in front of the
// separator are passed over. At least 3 characters, the inner blank counted, and the passed-over
// blanks too when `countPassedBlanks`. It holds a digit, is cut out of no word that goes on in front
// of it (beyond ASCII, or by a mark between digits: `12.03.2024`; `separator` ends a word there),
// and one run alone is no number (`1e2`).
NotationSpan notationLeftOf(std::string_view text, std::size_t s, bool countPassedBlanks,
                            std::string_view separator = {});

// The notation that starts at `start`, read rightwards: letters and digits, one blank after at
// least one of them, at most `width` characters (0: no limit). At least 3 characters; with
// `closedByLetterOrDigit` it must not end with its blank.
NotationSpan notationRightOf(std::string_view text, std::size_t start, int width, bool closedByLetterOrDigit);

class BlankNotationLineReader : public LineReaderBase {
 public:
  // `bySeparator`: the notation ends at the source separator (fields before the read position
  // are passed over); else it is found by its blank (columns before the read position).
  BlankNotationLineReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                          ErrorSink& errors, bool bySeparator, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  bool keepLedger(WordLedger* ledger) override { return keepLineLedger(ledger); }

 private:
  bool bySeparator(std::string& notation, double& height);
  bool byBlank(std::string& notation, double& height);
  void pointTexts();
  // The ledger of the line a point was read from: its notation and height, widened to whole words,
  // in the point, the other fields kept with its record.
  void notePoint();

  bool bySeparator_;
  int refusal_ = 0;  // the text that names a line without a point
  // [pointFrom_, pointTo_) of the line: the notation of the point read, its height and what stands
  // between them.
  std::size_t pointFrom_ = 0, pointTo_ = 0;
};

class BlankNotationBlockReader : public StreamPointReader {
 public:
  // `start` is the byte position of the first character (behind a byte-order mark); `readBytes`
  // the bytes read from the file at a time. A point whose height is refused goes to `errors`.
  BlankNotationBlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts,
                           ErrorSink& errors, bool bySeparator, std::size_t readBytes = TextStream::kReadBytes);
  bool keepLedger(WordLedger* ledger) override {
    ledger_ = ledger;
    return true;
  }

 private:
  int readPoint(PointValues& point, std::string& errorLine) override;
  bool answersWaiting() const override { return notationAnswersWaiting(); }
  // A number passed over in [from, to) named as a refused point of its own (numberPassedOver(), its
  // words ended by `separator`, `within` as there), `otherwise` where none stands there; its words
  // begin at pointFrom_.
  int namedApart(std::int64_t from, std::int64_t to, bool inWord, char decimalMark, std::string_view separator,
                 bool within, std::string& errorLine, int otherwise);
  // The ledger of a call that ended with `code`, from where the last one noted up to position_.
  void noteCall(int code);
  // Where a word that holds `at` of the stream begins (`at` where one begins there), not in front of
  // `floor`; and where it ends.
  std::int64_t wordStartAt(std::int64_t at, std::int64_t floor);
  std::int64_t wordEndFrom(std::int64_t at);
  // Runs on the stream's bytes and offsets from position_ on; by separator the reader reads the
  // lexer's tokens (notationsBySeparator()).
  int byBlank(PointValues& point, std::string& errorLine);
  // By the blank: a word of a notation's shape with no blank inside, [from, to) of the stream,
  // that stands in no notation with a blank. It is written as it stands, for the transformation
  // to name; one with what a number may start with glued to it has two readings. Out of line: a
  // rare path, kept out of the code of the call that walks to every notation.
  [[gnu::noinline]] int notationWordAlone(std::int64_t from, std::int64_t to, PointValues& point,
                                          std::string& errorLine);

  const FileOptions& options_;
  bool bySeparator_;
  // With a ledger: what the calls in front have noted up to; where this call's point (read or
  // refused) begins, -1 while none has.
  std::int64_t noted_ = 0;
  std::int64_t pointFrom_ = -1;
  // What the walk of byBlank() from `from` found: the blank at `blank` (-1: the source's end came
  // first), the run of letters and digits in front of it from `run`. A call behind it that named a
  // number on the way begins where that walk was in the same state, and finds the same without a
  // walk of its own through the same bytes (see sameWalkFrom()).
  // A walk that came to the stream's reach (or a long way's end) at `heldTo` with a number passed
  // on the way keeps it: `run` is -1, and the calls behind it name the numbers in front of
  // `heldTo` one by one before a walk of their own.
  struct WalkAhead {
    std::int64_t from = -1, run = -1, blank = -1;
    bool runInWord = false;
    std::int64_t heldTo = -1;
  };
  WalkAhead walkAhead_;
  bool sameWalkFrom(std::int64_t start);
};

}  // namespace vdm::filetrans
