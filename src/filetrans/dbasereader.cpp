// dBase point readers.
#include "filetrans/dbasereader.h"

#include <algorithm>
#include <filesystem>
#include <variant>

#include "filetrans/valuewindow.h"
#include "platform/system/numberfield.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

bool isText(const table::FieldInfo* f) { return f != nullptr && f->type == 'C'; }
bool isNumber(const table::FieldInfo* f) { return f != nullptr && (f->type == 'N' || f->type == 'F'); }

std::string replaced(std::string text, char from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, 1, to);
  }
  return text;
}

}  // namespace

int tableDamageText(const std::string& path) {
  switch (table::checkTable(path)) {
    case table::TableDamage::FewerRecords:
    case table::TableDamage::MoreRecords:
      return kTextTableCut;
    case table::TableDamage::RecordLength:
      return kTextTableRecordLength;
    default:  // a table that cannot be checked is refused by its opening, with its reason
      return 0;
  }
}

DBaseReader::DBaseReader(table::WorkArea& area, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                         ErrorSink& errors)
    : area_(&area),
      options_(options),
      texts_(texts),
      record_(record),
      errors_(errors),
      notation_(options.notationSource != 0),
      first_(std::max(options.readPosition, 1)),
      count_((options.notationSource != 0 ? 1 : 2) + (options.threeD ? 1 : 0)),
      keepFields_(options.fieldTakeOver && options.target == TargetFormat::DBase) {
  if (options.valueWindow && !notation_) {
    xMin_ = valueBound(options.xMin);
    xMax_ = valueBound(options.xMax);
    yMin_ = valueBound(options.yMin);
    yMax_ = valueBound(options.yMax);
  }
  const auto& fields = area.fields();
  const auto firstAfter = static_cast<std::size_t>(std::min<int>(first_ - 1 + count_, area.fieldCount()));
  fieldsBefore_.assign(fields.begin(), fields.begin() + (first_ - 1));
  fieldsAfter_.assign(fields.begin() + static_cast<std::ptrdiff_t>(firstAfter), fields.end());
  valuesBefore_.resize(fieldsBefore_.size());
  valuesAfter_.resize(fieldsAfter_.size());
}

DBaseReader::~DBaseReader() { table::closeArea(kSourceAlias); }

std::optional<double> DBaseReader::number(int fieldNo) const {
  // An empty field, a text that holds no number or one that holds more than a number is no
  // coordinate: reading it as 0, or up to its first odd character, would move the point without
  // a word. Numeric fields are held to the same rule, since a damaged table may hold anything.
  // A character field is read as written, with the source's decimal mark; a numeric one holds a point.
  const char mark = isText(area_->field(fieldNo)) && options_.decimalCommaSource ? ',' : '.';
  const FieldNumber n = readFieldNumber(area_->fieldText(fieldNo), {mark, {}, false, false});
  return n ? std::optional<double>(n.value) : std::nullopt;
}

bool DBaseReader::outside(double value, bool xAxis) const {
  if (!options_.valueWindow || notation_) return false;
  const auto& lower = xAxis ? xMin_ : yMin_;
  const auto& upper = xAxis ? xMax_ : yMax_;
  return (lower && value < *lower) || (upper && value > *upper);
}

int DBaseReader::read(PointValues& point, std::string& errorLine, long counter) {
  if (area_->eof()) return kSourceEnd;
  if (options_.filterActive && counter <= options_.headerLines) {
    area_->skip();
    return kDropped;
  }
  if (keepFields_) {
    // As stored, so the target record carries every digit the source record holds.
    for (std::size_t i = 0; i < valuesBefore_.size(); ++i) {
      valuesBefore_[i] = area_->fieldStored(static_cast<int>(i) + 1);
    }
    const int firstAfter = first_ + count_;
    for (std::size_t j = 0; j < valuesAfter_.size(); ++j) {
      valuesAfter_[j] = area_->fieldStored(firstAfter + static_cast<int>(j));
    }
  }
  if (options_.pointTexts) {
    record_.pointName.clear();
    record_.pointDescription.clear();
    if (options_.pointNamePosition > 0) {
      record_.pointName = FASTALLTRIMCHAR(area_->fieldText(options_.pointNamePosition), "\t");
    }
    if (options_.pointDescriptionPosition > 0) {
      record_.pointDescription = FASTALLTRIMCHAR(area_->fieldText(options_.pointDescriptionPosition), "\t");
    }
  }
  std::optional<double> a, b, h = 0.0;
  std::string notation;
  if (notation_) {
    // The field's trailing blanks belong to the text as the table stores it.
    notation = area_->fieldText(first_);
    const std::size_t width = static_cast<std::size_t>(area_->fieldLength(first_));
    if (notation.size() < width) notation.append(width - notation.size(), ' ');
    a = 0.0;
    b = 0.0;
    if (options_.threeD) h = number(first_ + 1);
  } else {
    a = number(first_);
    b = number(first_ + 1);
    if (options_.threeD) h = number(first_ + 2);
  }
  area_->skip();
  if (!a || !b || !h) {
    errorLine = texts_[kTextLine] + " " + std::to_string(counter) + ": " + texts_[kTextNotANumber];
    errors_.errorLine(errorLine);
    return kReadError;
  }
  double x = *a, y = *b;
  if (!notation_ && options_.swappedSource) std::swap(x, y);
  point.x = x;
  point.y = y;
  point.h = options_.threeD ? *h : 0.0;
  point.notation = notation;
  if (outside(x, true) || outside(y, false)) return kOutsideSkipped;
  return kPointRead;
}

std::unique_ptr<DBaseReader> openDBaseSource(const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                                             ErrorSink& errors, std::string& message) {
  const std::string& path = options.sourcePath;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    message = path + ": " + texts[kTextNotRegularFile];
    return nullptr;
  }
  table::closeArea(kSourceAlias);
  // A run takes every record the header counts: a table whose count disagrees with its size would
  // end early, or leave records unread, without a word.
  if (const int damage = tableDamageText(path); damage != 0) {
    message = path + ": " + texts[damage];
    return nullptr;
  }
  std::string reason;
  if (!table::DBUSEUNIVERSAL(path, kSourceAlias, true, true, &reason)) {
    message = path + ": " + texts[kTextCannotOpen] + " (" + reason + ")";
    return nullptr;
  }
  table::WorkArea& area = *table::workArea(kSourceAlias);
  const bool notation = options.notationSource != 0;
  const int first = std::max(options.readPosition, 1);
  const int last = first + (notation ? 0 : 1) + (options.threeD ? 1 : 0);
  int text = 0;
  if (area.fieldCount() < last) {
    message = path + ": " + replaced(texts[kTextTooFewFields], '#', std::to_string(last));
  } else {
    for (int n = first; n <= last && text == 0; ++n) {
      const table::FieldInfo* f = area.field(n);
      const bool notationField = notation && n == first;
      if (!(isText(f) || (!notationField && isNumber(f)))) text = kTextUnsuitableField;
    }
    if (text != 0) message = path + ": " + texts[text];
  }
  if (!message.empty()) {
    table::closeArea(kSourceAlias);
    return nullptr;
  }
  return std::unique_ptr<DBaseReader>(new DBaseReader(area, options, texts, record, errors));
}

}  // namespace vdm::filetrans
