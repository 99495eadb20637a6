// What the run driver, the point readers and the point writers agree on: the return codes of a
// reader, the point and the text pieces of the current record, and the two interfaces.
// Knows nothing of formats; each reader and writer states only its own cases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filetrans/wordledger.h"

namespace vdm::filetrans {

// Return codes of a reader.
enum ReadCode : int {
  kPointRead = 0,       // a point was read
  kReadError = 1,       // the record is no point; counted as an error
  kSourceEnd = 2,       // nothing more to read
  kSkipped = 3,         // skipped without a message (also outside the value window, not copied)
  kFilteredCopied = 4,  // dropped by the line filter and copied into the target
  kDropped = 5,         // dropped
  kErrorCopied = 6,     // an error, and the line is copied into the target unchanged
  kOutsideCopied = 7,   // outside the value window and copied
  kOutsideSkipped = 8,  // outside the value window, not copied
};

// A point as read or as written: numbers, or one notation text, and the height.
struct PointValues {
  double x = 0.0;
  double y = 0.0;
  double h = 0.0;
  std::string notation;
};

// The text of the current source record around its coordinates, and its point name and
// description; the reader of a record fills them, the writers of the same record read them.
struct RecordTexts {
  std::string before;    // in front of the first value (for copies: the whole line)
  std::string between1;  // between the first and the second value
  std::string between2;  // between the second value (or the notation text) and the height
  std::string after;     // behind the last value
  std::string pointName;
  std::string pointDescription;
};

// Where readers and the driver write error lines: the protocol and, when asked, a text target.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void errorLine(const std::string& line) = 0;
};

class PointReader {
 public:
  virtual ~PointReader() = default;
  // Reads the next record. With kPointRead the point is set; with an error text (codes 1 and 6)
  // `errorLine` holds the line the reader has already written to the error sink.
  virtual int read(PointValues& point, std::string& errorLine, long counter) = 0;
  // Non-empty when the source could not be read any further (not its end): the run ends with it.
  virtual const std::string& readFailure() const = 0;
  // Lets the reader note each word's outcome in `ledger` (none: no ledger is kept). True when the
  // reader keeps one; a reader that does not returns false.
  virtual bool keepLedger(WordLedger* ledger) {
    ledger_ = ledger;
    return false;
  }

 protected:
  // Notes the outcome of the words in the bytes [from, to) of the file, where a ledger is kept.
  void noteWords(std::int64_t from, std::int64_t to, WordFate fate) {
    if (ledger_ != nullptr && from < to) ledger_->note(from, to, fate);
  }
  WordLedger* ledger_ = nullptr;
};

class PointWriter {
 public:
  virtual ~PointWriter() = default;
  // Writes one transformed point; `source` after the source factors and summands. n counts the
  // transformed points from 1.
  virtual void writePoint(const PointValues& source, const PointValues& target, long n) = 0;
  // The document's head and tail, for formats that have them (written around the first and
  // after the last point).
  virtual void header() {}
  virtual void trailer() {}
  // Copies a source line (codes 4, 6 and 7) unchanged into the target.
  virtual void copyLine(std::string_view line) = 0;
  // Copies a refused source line (code 6) into the target as it stood.
  virtual void copyRefusedLine(std::string_view line) { copyLine(line); }
  // An error line for targets that take error lines.
  virtual void errorLine(std::string_view /*line*/) {}
  // Finishes the target: true when everything written reached the file under its name.
  virtual bool finish() = 0;
  // Leaves the target as it was before the run.
  virtual void abandon() = 0;
  // The system's reason of a failed write, empty while all went well.
  virtual const std::string& writeFailure() const = 0;
};

}  // namespace vdm::filetrans
