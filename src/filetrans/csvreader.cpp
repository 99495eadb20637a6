// CSV point readers.
#include "filetrans/csvreader.h"
#include "filetrans/blankruns.h"
#include "filetrans/notationheight.h"
#include "filetrans/refusaltexts.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "filetrans/runfiles.h"
#include "helpers/csv.h"
#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

constexpr std::size_t kMinNotationChars = 3;

struct FieldSpan {
  bool exists = false;
  std::size_t start = 0;  // index of the field's first byte (behind the separator in front)
  std::size_t end = 0;    // index + 1 of the separator behind, 0 when the field ends the line
  std::size_t length = 0;
};

FieldSpan fieldSpan(const std::string& line, const std::string& sep, std::size_t n) {
  FieldSpan f;
  f.exists = FASTFIELDSEPLENCSV(line, sep, kQuote, n, f.start, f.end, f.length);
  return f;
}

// True when the field is infinity or not-a-number as a number may be written: `inf`, `infinity` or
// `nan` in either case, a sign in front and blanks around allowed.
bool writtenInfinityOrNan(std::string_view field) {
  // Nearly every field with a letter is a notation, whose first character is none of these.
  std::size_t at = 0;
  while (at < field.size() && (isBlankByte(field[at]) || field[at] == '+' || field[at] == '-')) ++at;
  if (at == field.size() || ((field[at] | 0x20) != 'i' && (field[at] | 0x20) != 'n')) return false;
  std::string_view word = blankTrimmed(field);
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  // An ASCII letter and its capital differ in the bit 0x20 alone.
  const auto is = [&](std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (static_cast<char>(word[k] | 0x20) != lower[k]) return false;
    }
    return true;
  };
  return is("inf") || is("infinity") || is("nan");
}

// True when a notation's field holds a number (`123`, `1e2`, blanks around it): a number is never
// a notation, and written as one it would be passed on as a notation the transformation reads
// some other way. A field with a letter besides an exponent's is none; only another one is asked
// of the classifier. Out of line: the rare question stays out of the code of every line.
[[gnu::noinline]] bool numberField(std::string_view field, char mark) {
  // A letter in either case: an ASCII letter and its capital differ in the bit 0x20 alone.
  const auto lettered = [](char c) {
    const auto lower = static_cast<unsigned char>(c | 0x20);
    return static_cast<unsigned char>(c) >= 0x80 || (lower >= 'a' && lower <= 'z' && lower != 'e');
  };
  // Looked for from both ends at once: a notation's letters stand near its start (`32UMV…`) or its
  // end (`1010 NW1`). Infinity and not-a-number are written with letters alone, and are numbers all
  // the same: a field of at most 11 bytes may be one, blanks and a sign around it.
  for (std::size_t k = 0, b = field.size(); k < b; ++k) {
    if (lettered(field[k]) || lettered(field[--b])) return field.size() <= 11 && writtenInfinityOrNan(field);
  }
  const std::string_view word = blankTrimmed(field);
  return !word.empty() && wordKind(word, {mark, true}) == WordKind::Number;
}

// A notation field outside quotes with each tab around it a space: a tab there is a blank, and a
// notation keeps its blanks as spaces, never as tabs.
void csvNotationTabsAsSpaces(std::string& field) {
  // Most fields begin and end with a character of ASCII that is no blank: no blank around them.
  const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && !isBlankByte(c); };
  if (field.empty() || (plain(field.front()) && plain(field.back()))) return;
  const std::size_t lead = pastBlanks(field, 0), tail = std::max(lead, beforeBlanks(field, field.size()));
  // Only the blanks around it are looked at: the notation's own bytes stay as they are.
  for (std::size_t k = 0; k < lead; ++k) {
    if (isBlankByte(field[k])) field[k] = ' ';
  }
  for (std::size_t k = tail; k < field.size(); ++k) {
    if (isBlankByte(field[k])) field[k] = ' ';
  }
}

}  // namespace

CsvPointReader::CsvPointReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                               ErrorSink& errors, bool notation, LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)),
      notation_(notation),
      separator_(separatorCharacterOrDefault(options.sourceSeparator)),
      window_(options) {
  copyRefused_ = options.textTakeOver || options.fieldTakeOver;
}

std::string CsvPointReader::unquotedValueText(std::size_t field) const {
  // A blank in front of the quote: the quote opens no quoted field.
  const std::size_t at = pastBlanks(blanked_, field);
  if (at > field && at < blanked_.size() && blanked_[at] == '"') return texts_[kTextBlankBeforeQuote];
  // Values parted by a separator of another kind: the file's separator may be that one.
  for (const char other : {';', '|'}) {
    if (separator_ != std::string_view(&other, 1) && blanked_.find(other) != std::string::npos) {
      return otherSeparatorNamed(texts_[kTextOtherSeparator], std::string_view(&other, 1), separator_);
    }
  }
  return separatorNamed(texts_[kTextCommaNeedsQuotes], separator_);
}

bool CsvPointReader::outside(double value, bool xAxis) const { return !notation_ && window_.outside(value, xAxis); }

void CsvPointReader::readPointTexts() {
  if (!options_.pointTexts) return;
  const auto take = [&](int position, std::string& into) {
    if (position <= 0) return;
    // At the blank separator the fields are those the values are read from, cut by the same runs.
    const std::string& line = separator_ == " " ? cutTexts_ : line_;
    std::string text(blankTrimmed(FASTTOKENCSVCOUNT(line, separator_, kQuote, position)));
    if (!text.empty()) into = std::move(text);
  };
  take(options_.pointNamePosition, record_.pointName);
  take(options_.pointDescriptionPosition, record_.pointDescription);
}

std::size_t CsvPointReader::writtenAt(std::size_t at) const { return separator_ == " " ? written_[at] : at; }

int CsvPointReader::cutLine(std::string& errorLine, long counter) {
  // The fields are read from the line with the blanks beside them made spaces (a no-break space
  // behind a separator is a blank); the text pieces are cut from the line as written, of the
  // same length.
  blanksAsSpaces(line_, separator_, blanked_);
  if (separator_ == " ") {
    // A blank in front of the first field would move every value one field on.
    if (beginsWithBlankSeparator(line_, separator_)) {
      return refuseLine(texts_[kTextLineBeginsWithBlank], errorLine, counter);
    }
    cutAtBlankRuns(line_, blanked_, cutValues_, cutTexts_, written_);
    blanked_.swap(cutValues_);
  }
  // A record is one line. A quote the line opens and does not close leaves its fields no
  // reading: the line is refused by its own number, and the lines behind it are records of their
  // own (a field with a line break in it is no point's field).
  if (csvQuoteOpen(blanked_, separator_, kQuote)) return refuseLine(texts_[kTextQuoteOpen], errorLine, counter);
  return -1;
}

void CsvPointReader::takePieces(std::size_t first, std::size_t count) {
  const FieldSpan lead = fieldSpan(blanked_, separator_, first);
  if (first > 1 && lead.exists && lead.length > 0) record_.before.assign(line_, 0, writtenAt(lead.start));
  const FieldSpan last = fieldSpan(blanked_, separator_, first + count - 1);
  if (last.exists && last.length > 0 && last.end > 0) record_.after.assign(line_, writtenAt(last.end - 1));
}

int CsvPointReader::refuseFields(std::size_t first, std::size_t count, char mark, std::string& errorLine,
                                 long counter) {
  const std::string& line = blanked_;
  // A line without the fields of a point is no point at this separator, quoted or not: the
  // separator may be another than the file's ("501111,111";"5800000,5" read at ",").
  if (!fieldSpan(line, separator_, first + count - 1).exists) {
    // A separator that ends the line behind the field in front opens the last field, empty.
    const FieldSpan inFront = count > 1 ? fieldSpan(line, separator_, first + count - 2) : FieldSpan{};
    if (inFront.exists && inFront.end > 0 && inFront.end - 1 + separator_.size() == line.size()) {
      // A notation's empty height is judged by the height reader, as in every notation reader.
      if (!notation_) return refuseLine(texts_[kTextValueMissing], errorLine, counter);
      return refuseLine(heightOfField({}, {HeightMode::InLines, mark, separator_, 0}).reason, errorLine, counter);
    }
    // A value without the separator to part it from another: the separator may be another one.
    const bool values = holdsValueWord(line, {mark, false}, separator_);
    return refuseLine(values ? tooFewFields(separator_) : texts_[kTextNotANumber], errorLine, counter);
  }
  // With the separator as decimal mark, "1,5,2,5" can be read as (1.5, 2.5) or (1, 5): only a value
  // in double quotes is unambiguous. A notation's height is such a value.
  const bool quotesNeeded = (!notation_ || options_.threeD) && separator_ == std::string_view(&mark, 1);
  for (std::size_t i = notation_ ? count - 1 : 0; quotesNeeded && i < count; ++i) {
    const FieldSpan f = fieldSpan(line, separator_, first + i);
    if (!f.exists || f.start >= line.size() || line[f.start] != '"') {
      return refuseLine(unquotedValueText(f.exists ? f.start : line.size()), errorLine, counter);
    }
  }
  return -1;
}

std::optional<double> CsvPointReader::numberOf(const std::string& field, char mark) {
  const FieldNumber n = readFieldNumber(field, {mark, separator_, false, false});
  // A field that is a sign alone holds a sign parted from its digits ("-" between two tabs).
  const std::size_t from = pastBlanks(field, 0), to = beforeBlanks(field, field.size());
  const bool loneSign = n.refusal == FieldRefusal::NotANumber && from < to && onlySigns(field.substr(from, to - from));
  refused(loneSign ? FieldRefusal::Sign : n.refusal);
  return n ? std::optional<double>(n.value) : std::nullopt;
}

bool CsvPointReader::readFields(std::size_t first, std::size_t count, char mark, Fields& fields) {
  for (std::size_t i = 0; i < count; ++i) fields.text[i] = FASTTOKENCSVCOUNT(blanked_, separator_, kQuote, first + i);
  // A notation's height field, empty too, is the height reader's of every notation reader to judge.
  const std::size_t judged = notation_ ? 1 : count;
  if (!std::all_of(fields.text.begin(), fields.text.begin() + judged, [](const auto& v) { return !v.empty(); })) {
    refused(FieldRefusal::Empty);
    return false;
  }
  if (!notation_) {
    // A field must be one number as a whole, with the source's decimal mark: a number that only
    // starts the field ("13,378" with the decimal comma off, "796 987.274") would put the point
    // somewhere else without a word.
    for (std::size_t i = 0; i < count; ++i) {
      fields.number[i] = numberOf(fields.text[i], mark);
      if (!fields.number[i]) return false;
    }
    return true;
  }
  const FieldSpan field = fieldSpan(blanked_, separator_, first);
  if (field.start >= blanked_.size() || blanked_[field.start] != '"') csvNotationTabsAsSpaces(fields.text[0]);
  if (fields.text[0].size() < kMinNotationChars || numberField(fields.text[0], mark)) return false;
  if (!options_.threeD) return true;
  // The height by the one rule of every notation reader, with the run's decimal mark.
  const NotationHeight h = heightOfField(fields.text[count - 1], {HeightMode::InLines, mark, separator_, 0});
  if (h.is == NotationHeight::Is::Read) fields.number[count - 1] = h.value;
  fields.heightReason = h.reason;
  return fields.number[count - 1].has_value();
}

int CsvPointReader::read(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver || options_.fieldTakeOver;
  if (const int code = frame(pieces || (!notation_ && options_.valueTakeOver), errorLine, counter); code >= 0) {
    return code;
  }
  if (const int code = cutLine(errorLine, counter); code >= 0) return code;

  const std::size_t first = static_cast<std::size_t>(std::max(options_.readPosition, 1));
  const std::size_t count = (notation_ ? 1 : 2) + (options_.threeD ? 1 : 0);
  if (pieces) takePieces(first, count);
  const char mark = options_.decimalCommaSource ? ',' : '.';
  if (const int code = refuseFields(first, count, mark, errorLine, counter); code >= 0) return code;

  Fields fields;
  if (!readFields(first, count, mark, fields)) {
    // A quote the line leaves open is refused above: one left in a field is a doubled quote of a
    // quoted field ("567""25"), which no number holds.
    const int reason = fields.heightReason != 0          ? fields.heightReason
                       : why_ == FieldRefusal::OpenQuote ? kTextQuoteInValue
                                                         : refusalText(why_, kTextNotANumber);
    return refuseLine(texts_[reason], errorLine, counter);
  }
  double x = 0.0, y = 0.0;
  if (!notation_) {
    x = *fields.number[0];
    y = *fields.number[1];
    if (options_.swappedSource) std::swap(x, y);
    if (outside(x, true) || outside(y, false)) return outsideWindow();
  }
  if (linesNoted_) {
    // The fields read, where they stand in the line as written.
    LineSpan spans[3];
    for (std::size_t i = 0; i < count; ++i) {
      // The field's bytes as they stand, its quotes with them, without the blanks around it.
      const FieldSpan f = fieldSpan(blanked_, separator_, first + i);
      const std::size_t end = f.end > 0 ? f.end - 1 : blanked_.size();
      const std::size_t from = std::min(pastBlanks(blanked_, f.start), end);
      spans[i] = {writtenAt(from), writtenAt(std::max(from, beforeBlanks(blanked_, end)))};
    }
    notePointLine({spans[0], spans[1], spans[2]});
  }
  readPointTexts();
  point.x = x;
  point.y = y;
  point.notation = notation_ ? fields.text[0] : std::string();
  point.h = options_.threeD ? *fields.number[count - 1] : 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
