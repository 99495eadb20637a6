// The CSV target writer.
#include "filetrans/csvwriter.h"
#include "filetrans/textparts.h"
#include "filetrans/writtennumbers.h"

#include <variant>

#include "helpers/csv.h"
#include "helpers/fieldseparator.h"
#include "helpers/numbers.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

CsvTargetWriter::CsvTargetWriter(TargetFile& file, const FileOptions& options, RecordTexts& record, TargetText text)
    : file_(file),
      options_(options),
      record_(record),
      text_(text),
      sourceSeparator_(separatorCharacterOrDefault(options.sourceSeparator)),
      targetSeparator_(text.own(separatorCharacterOrDefault(options.targetSeparator))),
      takeOver_(options.fieldTakeOver && options.source == SourceFormat::Csv) {}

std::string CsvTargetWriter::number(double value, int ownDecimals, int system) const {
  const int decimals = runDecimals(options_, ownDecimals);
  int width = kBaseWidth;
  if (!options_.decimalsAuto) {
    // The places in front of the point stay those the automatic width gives them.
    width = kBaseWidth + decimals - ownDecimals - (decimals == 0 ? 1 : 0);
  }
  // Packed angles are rounded with the carry of 60 seconds or minutes before they are written.
  if (system == kSystemPackedSeconds) value = GRADROUNDG(value, decimals);
  if (system == kSystemPackedMinutes) value = GRADROUNDN(value, decimals);
  const bool comma = options_.decimalCommaTarget;
  // Every value keeps the decimals asked for, however large.
  std::string text;
  appendFixed(text, value, width, decimals, comma, options_.leadingZeros ? '0' : '\0');
  return text;
}

// A piece that the reader cut stands for at least one field, even an empty one: dropping it would
// shift every later column of the line.
void CsvTargetWriter::appendSourceFields(const std::string& piece) {
  if (piece.empty()) {
    fields_.emplace_back();
    return;
  }
  for (auto& field : FASTTOKENCSVARRAY(piece, sourceSeparator_, kQuote, false)) {
    std::string& text = std::get<std::string>(field);
    fields_.push_back(text_.convertsSource() ? text_.fromSource(text) : std::move(text));
  }
}

std::string CsvTargetWriter::pointLine(const PointValues& q, const PointValues& z) {
  const bool threeD = options_.threeD;
  constexpr int kHeight = 0;  // heights are never packed angles
  const auto notation = [&](const std::string& text) {
    std::string t = FASTALLTRIMCHAR(text, "\t");
    if (options_.leadingZeros && t.size() < kNotationWidth) t.insert(0, kNotationWidth - t.size(), '*');
    return t;
  };
  fields_.clear();
  if (takeOver_) {
    std::string& before = record_.before;
    if (!before.empty()) {
      if (before.ends_with(sourceSeparator_)) before.resize(before.size() - sourceSeparator_.size());
      appendSourceFields(before);
    }
  }
  if (options_.sourceAndTarget) {
    if (options_.notationSource == 0) {
      const int system = options_.sourceSelection.system;
      fields_.push_back(number(q.x, options_.ownDecimalsXQ, system));
      fields_.push_back(number(q.y, options_.ownDecimalsYQ, system));
    } else {
      fields_.push_back(notation(text_.convertsSource() ? text_.fromSource(q.notation) : q.notation));
    }
    if (threeD) fields_.push_back(number(q.h, options_.ownDecimalsHQ, kHeight));
  }
  if (options_.notationTarget == 0) {
    const int system = options_.targetSelection.system;
    fields_.push_back(number(z.x, options_.ownDecimalsXZ, system));
    fields_.push_back(number(z.y, options_.ownDecimalsYZ, system));
    if (options_.swappedTarget) std::swap(fields_[fields_.size() - 2], fields_.back());
  } else {
    fields_.push_back(notation(z.notation));
  }
  if (threeD) fields_.push_back(number(z.h, options_.ownDecimalsHZ, kHeight));
  if (takeOver_) {
    std::string& after = record_.after;
    if (!after.empty()) {
      if (after.starts_with(sourceSeparator_)) after.erase(0, sourceSeparator_.size());
      appendSourceFields(after);
    }
  }
  return FASTWRITECSVARRAY(fields_, targetSeparator_, kQuote, false);
}

void CsvTargetWriter::writePoint(const PointValues& source, const PointValues& target, long /*n*/) {
  line_ = pointLine(source, target);
  line_ += "\r\n";
  file_.write(line_);
}

void CsvTargetWriter::copyLine(std::string_view line) {
  if (options_.source == SourceFormat::Csv && (sourceSeparator_ != targetSeparator_ || text_.convertsSource()) &&
      !line.empty()) {
    // The copied line takes the target's separator field by field: a separator inside quotes is
    // content and stays as it is.
    std::vector<std::string> fields;
    for (auto& field : FASTTOKENCSVARRAY(line, sourceSeparator_, kQuote, false)) {
      fields.push_back(text_.fromSource(std::get<std::string>(field)));
    }
    line_ = FASTWRITECSVARRAY(fields, targetSeparator_, kQuote, false);
  } else {
    line_ = text_.fromSource(line);
  }
  line_ += "\r\n";
  file_.write(line_);
}

// A refused line is no record of fields: its quotes may be open, its separators anything. It is
// copied as it stood, for its owner to mend.
void CsvTargetWriter::copyRefusedLine(std::string_view line) {
  line_ = text_.fromSource(line);
  line_ += "\r\n";
  file_.write(line_);
}

void CsvTargetWriter::errorLine(std::string_view line) {
  if (!options_.errorsIntoTarget) return;
  line_ = text_.own(line);
  line_ += "\r\n";
  file_.write(line_);
}

}  // namespace vdm::filetrans
