// The one way the tests make a point reader: a reader kind (what a user picks in the file dialog:
// format, one point a line or across lines, by separator, by width or by a notation's blank,
// numbers or notation texts) turned into the options of the run, and the reader the run itself
// chooses for those options (makePointReader). A new reader kind is one edit here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/readerchoice.h"
#include "filetrans/textstream.h"
#include "helpers/linereader.h"
#include "ledger_check.h"

namespace vdm::test {

enum class ReaderKind {
  // Two or three numbers.
  ValuesLineSeparator,
  ValuesLineColumn,
  ValuesCsv,
  ValuesAcrossSeparator,
  ValuesAcrossWidth,
  // A compact notation text (a grid square of letters and digits).
  NotationLineSeparator,
  NotationLineColumn,
  NotationCsv,
  NotationAcrossSeparator,
  NotationAcrossWidth,
  // A notation with one blank inside (a map sheet and its quadrant), found by the separator or by
  // that blank.
  BlankLineSeparator,
  BlankLineBlank,
  BlankAcrossSeparator,
  BlankAcrossBlank,
};

inline const char* nameOf(ReaderKind k) {
  switch (k) {
    case ReaderKind::ValuesLineSeparator:
      return "values, lines by separator";
    case ReaderKind::ValuesLineColumn:
      return "values, lines in columns";
    case ReaderKind::ValuesCsv:
      return "values, CSV";
    case ReaderKind::ValuesAcrossSeparator:
      return "values across lines by separator";
    case ReaderKind::ValuesAcrossWidth:
      return "values across lines by width";
    case ReaderKind::NotationLineSeparator:
      return "notation, lines by separator";
    case ReaderKind::NotationLineColumn:
      return "notation, lines in columns";
    case ReaderKind::NotationCsv:
      return "notation, CSV";
    case ReaderKind::NotationAcrossSeparator:
      return "notation across lines by separator";
    case ReaderKind::NotationAcrossWidth:
      return "notation across lines by width";
    case ReaderKind::BlankLineSeparator:
      return "notation with a blank, lines by separator";
    case ReaderKind::BlankLineBlank:
      return "notation with a blank, lines by its blank";
    case ReaderKind::BlankAcrossSeparator:
      return "notation with a blank, across lines by separator";
    case ReaderKind::BlankAcrossBlank:
      return "notation with a blank, across lines by its blank";
  }
  return "";
}

inline bool acrossLines(ReaderKind k) {
  return k == ReaderKind::ValuesAcrossSeparator || k == ReaderKind::ValuesAcrossWidth ||
         k == ReaderKind::NotationAcrossSeparator || k == ReaderKind::NotationAcrossWidth ||
         k == ReaderKind::BlankAcrossSeparator || k == ReaderKind::BlankAcrossBlank;
}
inline bool bySeparator(ReaderKind k) {
  return k == ReaderKind::ValuesLineSeparator || k == ReaderKind::ValuesCsv || k == ReaderKind::ValuesAcrossSeparator ||
         k == ReaderKind::NotationLineSeparator || k == ReaderKind::NotationCsv ||
         k == ReaderKind::NotationAcrossSeparator || k == ReaderKind::BlankLineSeparator ||
         k == ReaderKind::BlankAcrossSeparator;
}
inline bool csv(ReaderKind k) { return k == ReaderKind::ValuesCsv || k == ReaderKind::NotationCsv; }
inline bool ofValues(ReaderKind k) { return k <= ReaderKind::ValuesAcrossWidth; }
inline bool withBlank(ReaderKind k) { return k >= ReaderKind::BlankLineSeparator; }

// `o` with the settings that pick the reader of kind `k`: the source format, across lines or not,
// by separator or not, numbers or a notation, and the system of notations with a blank.
inline filetrans::FileOptions optionsFor(ReaderKind k, filetrans::FileOptions o) {
  o.source = csv(k) ? filetrans::SourceFormat::Csv : filetrans::SourceFormat::Text;
  o.acrossLines = acrossLines(k);
  o.bySeparator = bySeparator(k);
  if (!ofValues(k) && o.notationSource == 0) o.notationSource = 1;
  if (ofValues(k)) o.notationSource = 0;
  if (withBlank(k)) {
    o.sourceSelection.system = filetrans::kNotationWithBlanksSystem;
  } else if (o.sourceSelection.system == filetrans::kNotationWithBlanksSystem) {
    o.sourceSelection.system = 0;
  }
  return o;
}

// What a table of lines read one point a line sets beside the reader kind, as the file dialog
// offers it: the separator, 2D or 3D, the text beside the values taken over (CSV takes its fields
// over, a text line the pieces around the values), x and y swapped, the decimal comma, the read
// position, a value window and what passes it, a notation for the values, the point name's field.
struct LineCaseSettings {
  std::string separator = ";";
  bool threeD = false;
  bool takeOver = false;
  bool swapped = false;
  bool comma = false;
  int position = 1;
  std::string xMin = {}, xMax = {}, yMin = {}, yMax = {};
  bool valueTakeOver = false;
  bool notation = false;
  int namePosition = 0;
};

// The options of the run that reads with the reader of kind `k` under `s`.
inline filetrans::FileOptions optionsFor(ReaderKind k, const LineCaseSettings& s) {
  filetrans::FileOptions o;
  o.sourceSeparator = s.separator;
  o.threeD = s.threeD;
  (csv(k) ? o.fieldTakeOver : o.textTakeOver) = s.takeOver;
  o.swappedSource = s.swapped;
  o.decimalCommaSource = s.comma;
  o.readPosition = s.position;
  o.valueWindow = !s.xMin.empty() || !s.xMax.empty() || !s.yMin.empty() || !s.yMax.empty();
  o.xMin = s.xMin;
  o.xMax = s.xMax;
  o.yMin = s.yMin;
  o.yMax = s.yMax;
  o.valueTakeOver = s.valueTakeOver;
  o.pointTexts = s.namePosition > 0;
  o.pointNamePosition = s.namePosition;
  return optionsFor(k, o);
}

// The reader the run chooses for options `o` with the settings of kind `k` (optionsFor), on `file`
// (its text beginning at `start`, behind a byte-order mark): readers of lines fill `record`, every
// reader writes its refusals to `sink`, readers across lines read `readBytes` bytes at a time. The
// reader holds its own copy of the options, which it keeps by reference. Its word ledger is checked
// once it has read to the source's end (a reader that keeps none fails): each word of `expected`
// (the fates its builder wrote) noted as written there, every other byte that needs a note noted
// once. A fault ends the test, or goes to `fault` where one is given.
class ChosenReader final : public filetrans::PointReader {
 public:
  ChosenReader(ReaderKind k, LargeFile& file, std::int64_t start, const filetrans::FileOptions& o,
               const filetrans::RunTexts& texts, filetrans::RecordTexts& record, filetrans::ErrorSink& sink,
               std::size_t readBytes, std::vector<ExpectedWord> expected = {}, std::string* fault = nullptr)
      : kind_(k),
        file_(file),
        options_(optionsFor(k, o)),
        ledger_(LedgerCheck::forOptions({}, start, options_)),
        expected_(std::move(expected)),
        fault_(fault),
        reader_(filetrans::makePointReader(options_, file, start, texts, record, sink, {}, readBytes)) {
    ledger_.setKept(reader_->keepLedger(&ledger_));
  }
  int read(filetrans::PointValues& point, std::string& errorLine, long counter) override {
    ledger_.callBegins(answers_);
    const int code = reader_->read(point, errorLine, counter);
    if (countedAnswer(code)) ++answers_;
    if (code == filetrans::kSourceEnd && !checked_) {
      checked_ = true;
      std::string fault = ledgerChecked();
      if (fault_ != nullptr) {
        *fault_ = std::move(fault);
      } else if (!fault.empty()) {
        ledgerFault(fault, nameOf(kind_));
      }
    }
    return code;
  }
  const std::string& readFailure() const override { return reader_->readFailure(); }
  // The ledger's notes, the source's bytes in it once the reader has read to its end: a builder of
  // a source that allows more than one reading holds them to each.
  const LedgerCheck& ledger() const { return ledger_; }

 private:
  // The fault of the ledger of the source read, empty when none. The bytes are read through the
  // reader's own file, its position kept.
  std::string ledgerChecked() {
    if (!ledger_.kept()) return ledger_.fault();
    const std::int64_t position = file_.position();
    std::string bytes;
    // Room for the whole file at once: a source of megabytes is not copied as it grows.
    if (const std::optional<std::int64_t> size = FSEEKLARGE(file_, 0, 2); size && *size > 0) {
      bytes.reserve(static_cast<std::size_t>(*size));
    }
    if (!FSEEKLARGE(file_, 0)) return "the source could not be read again for its ledger";
    char chunk[65536];
    for (long n; (n = FREADLARGE(file_, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
    FSEEKLARGE(file_, position);
    ledger_.setSource(std::move(bytes));
    return ledger_.fault(expected_);
  }

  const ReaderKind kind_;
  LargeFile& file_;
  const filetrans::FileOptions options_;
  LedgerCheck ledger_;  // the reader's notes, judged once the file's bytes are read
  const std::vector<ExpectedWord> expected_;
  std::string* const fault_;
  long answers_ = 0;  // the points read and refused so far
  bool checked_ = false;
  const std::unique_ptr<filetrans::PointReader> reader_;
};

inline std::unique_ptr<filetrans::PointReader> makeReader(ReaderKind k, LargeFile& file, std::int64_t start,
                                                          const filetrans::FileOptions& o,
                                                          const filetrans::RunTexts& texts,
                                                          filetrans::RecordTexts& record, filetrans::ErrorSink& sink,
                                                          std::size_t readBytes = filetrans::TextStream::kReadBytes) {
  return std::make_unique<ChosenReader>(k, file, start, o, texts, record, sink, readBytes);
}

}  // namespace vdm::test
