// CSV point readers.
#include "filetrans/csvreader.h"
#include "filetrans/notationheight.h"
#include "filetrans/refusaltexts.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "filetrans/runfiles.h"
#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

constexpr std::size_t kMinNotationChars = 3;

// True when a notation's field holds a number (`123`, `1e2`, `−12.5`, blanks of any width
// around it): a number is never a notation, and written as one it would be passed on as a notation
// the transformation reads some other way. A field with an ASCII letter besides an exponent's is
// none unless it spells infinity or not-a-number (the one rule); any other, characters beyond
// ASCII among them, is asked of the classifier. Out of line: the rare question stays out of the
// code of every line.
[[gnu::noinline]] bool numberField(std::string_view field, char mark) {
  // A letter in either case: an ASCII letter and its capital differ in the bit 0x20 alone.
  const auto lettered = [](char c) {
    const auto lower = static_cast<unsigned char>(c | 0x20);
    return lower >= 'a' && lower <= 'z' && lower != 'e';
  };
  // Looked for from both ends at once: a notation's letters stand near its start (`32UMV…`) or its
  // end (`1010 NW1`). Infinity and not-a-number are written with letters alone, and are numbers all
  // the same: a field of at most 11 bytes may be one, blanks and a sign around it.
  for (std::size_t k = 0, b = field.size(); k < b; ++k) {
    if (lettered(field[k]) || lettered(field[--b])) {
      // Nearly every field with a letter is a notation, longer than these or beginning with none of
      // their letters.
      if (field.size() > 11) return false;
      std::size_t at = 0;
      while (at < field.size() && (isBlankByte(field[at]) || field[at] == '+' || field[at] == '-')) ++at;
      return at < field.size() && ((field[at] | 0x20) == 'i' || (field[at] | 0x20) == 'n') &&
             writtenInfinityOrNan(field);
    }
  }
  const std::string_view word = blankTrimmed(field);
  return !word.empty() && wordKind(word, {mark, true}) == WordKind::Number;
}

// True when a word of a line that holds too few fields is meant as a value. The words are cut at
// blanks and the separator alone, a quote a byte of its word, and none is taken for a notation:
// `1"` of `"P 1"` is meant as a value. Asked of refused lines only, out of the way of the others.
[[gnu::cold]] bool lineHoldsValueWord(std::string_view line, std::string_view separator, char mark) {
  TextLexer words({}, {separator, {mark, false}, false, false, true});
  return holdsWordMeantAsValue(line, words);
}

}  // namespace

CsvPointReader::CsvPointReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                               ErrorSink& errors, bool notation, LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)),
      notation_(notation),
      separator_(separatorCharacterOrDefault(options.sourceSeparator)),
      blankSeparator_(separator_ == " "),
      window_(options),
      lexer_({}, lexRulesOf(options, separator_, notation)) {
  copyRefused_ = options.textTakeOver || options.fieldTakeOver;
}

std::string CsvPointReader::unquotedValueText(std::size_t n) const {
  // A blank in front of the quote: the quote opens no quoted field.
  if (const Field* f = field(n); f != nullptr && f->words && f->wordFrom > f->start && blanked_[f->wordFrom] == '"') {
    return texts_[kTextBlankBeforeQuote];
  }
  if (std::string other = otherSeparatorText(); !other.empty()) return other;
  return separatorNamed(texts_[kTextCommaNeedsQuotes], separator_);
}

std::string CsvPointReader::otherSeparatorText() const {
  // Values parted by a separator of another kind: the file's separator may be that one.
  for (const char other : {';', '|'}) {
    if (separator_ != std::string_view(&other, 1) && blanked_.find(other) != std::string::npos) {
      return otherSeparatorNamed(texts_[kTextOtherSeparator], std::string_view(&other, 1), separator_);
    }
  }
  return {};
}

bool CsvPointReader::outside(double value, bool xAxis) const { return !notation_ && window_.outside(value, xAxis); }

void CsvPointReader::readPointTexts() {
  if (!options_.pointTexts) return;
  const auto take = [&](int position, std::string& into) {
    const Field* f = position > 0 ? field(static_cast<std::size_t>(position)) : nullptr;
    if (f == nullptr) return;
    // Cut as the values are, read as written.
    std::string text(blankTrimmed(contentOf(*f, line_)));
    if (!text.empty()) into = std::move(text);
  };
  take(options_.pointNamePosition, record_.pointName);
  take(options_.pointDescriptionPosition, record_.pointDescription);
}

std::string CsvPointReader::contentOf(const Field& f, const std::string& line) const {
  if (!f.quoted) return line.substr(f.start, f.end - f.start);
  std::string text;
  const std::size_t last = f.wordTo - 1;  // the closing quote
  if (last > f.wordFrom) appendUndoubled(std::string_view(line).substr(f.wordFrom + 1, last - f.wordFrom - 1), text);
  return text;
}

int CsvPointReader::cutLine(std::string& errorLine, long counter) {
  // The fields are read from the line with the blanks beside them made spaces (a no-break space
  // behind a separator is a blank); the text pieces are cut from the line as written, of the
  // same length.
  blanksAsSpaces(line_, separator_, blanked_);
  // A blank in front of the first field would move every value one field on.
  if (blankSeparator_ && beginsWithBlankSeparator(line_, separator_)) {
    return refuseLine(texts_[kTextLineBeginsWithBlank], errorLine, counter);
  }
  // The line is read with a line end behind it, which ends its last word as a separator ends every
  // other: the lexer then cuts and classifies it in one look, as it does the others.
  blanked_ += '\n';
  lexer_.reset(blanked_);
  const bool cut = cutFields();
  blanked_.pop_back();
  // A record is one line. A quote the line opens and does not close leaves its fields no reading:
  // the line is refused by its own number, and the lines behind it are records of their own (a
  // field with a line break in it is no point's field).
  return cut ? -1 : refuseLine(texts_[kTextQuoteOpen], errorLine, counter);
}

bool CsvPointReader::cutFields() {
  fields_.clear();
  endsInSeparator_ = false;
  const std::size_t size = blanked_.size() - 1;
  Field f;
  for (;;) {
    const Token t = lexer_.next();
    const auto from = static_cast<std::size_t>(t.from), to = static_cast<std::size_t>(t.to);
    if (t.type == TokenType::Word) {
      if (!f.words) {
        f.wordFrom = from;
        f.quoted = t.quoted;
        f.plainValue = t.hasValue;
        f.value = t.value;
        if (blankSeparator_) f.start = from;
      } else {
        f.quoted = f.plainValue = false;
      }
      f.words = true;
      f.wordTo = to;
      continue;
    }
    // Where the blank is the separator, a field is its words, and blanks at the line's end end it.
    if (blankSeparator_) {
      if (!f.words) break;
      f.end = f.wordTo;
      fields_.push_back(f);
      if (t.type != TokenType::Separator) {
        endsInSeparator_ = t.blankInFront;
        break;
      }
      f = Field{};
      continue;
    }
    f.end = from;
    if (!f.words) f.wordFrom = f.wordTo = from;
    if (t.type == TokenType::Separator) {
      fields_.push_back(f);
      f = Field{};
      f.start = to;
      continue;
    }
    // A separator that ends the line opens no field behind it.
    if (f.start < size) {
      fields_.push_back(f);
    } else {
      endsInSeparator_ = !fields_.empty();
    }
    break;
  }
  // A quote left open leaves the line no fields: its word runs to the line's end.
  return !lexer_.quoteLeftOpen();
}

void CsvPointReader::takePieces(std::size_t first, std::size_t count) {
  // A field with nothing in it (an empty one, or "" quoted) starts no text in front.
  const auto holds = [](const Field& f) { return f.quoted ? f.wordTo - f.wordFrom > 2 : f.end > f.start; };
  const Field* lead = field(first);
  if (first > 1 && lead != nullptr && holds(*lead)) record_.before.assign(line_, 0, lead->start);
  // The text behind starts at the separator behind the last field, where one stands.
  const std::size_t n = first + count - 1;
  const Field* last = field(n);
  if (last != nullptr && holds(*last) && (n < fields_.size() || endsInSeparator_))
    record_.after.assign(line_, last->end);
}

int CsvPointReader::refuseFields(std::size_t first, std::size_t count, char mark, std::string& errorLine,
                                 long counter) {
  // A line without the fields of a point is no point at this separator, quoted or not: the
  // separator may be another than the file's ("501111,111";"5800000,5" read at ",").
  if (fields_.size() < first + count - 1) {
    // A separator that ends the line behind the field in front opens the last field, empty.
    if (count > 1 && fields_.size() == first + count - 2 && endsInSeparator_) {
      // A notation's empty height is judged by the height reader, as in every notation reader.
      if (!notation_) return refuseLine(texts_[kTextValueMissing], errorLine, counter);
      return refuseLine(heightOfField({}, {HeightMode::InLines, mark, separator_, 0}).reason, errorLine, counter);
    }
    // A value without the separator to part it from another: the separator may be another one,
    // named where it stands in the line ("501111,111";"5800000,5" read at ",").
    if (!lineHoldsValueWord(blanked_, separator_, mark)) return refuseLine(texts_[kTextNotANumber], errorLine, counter);
    const std::string other = otherSeparatorText();
    return refuseLine(other.empty() ? tooFewFields(separator_) : other, errorLine, counter);
  }
  // With the separator as decimal mark, "1,5,2,5" can be read as (1.5, 2.5) or (1, 5): only a value
  // in double quotes is unambiguous. A notation's height is such a value.
  const bool quotesNeeded = (!notation_ || options_.threeD) && separator_ == std::string_view(&mark, 1);
  for (std::size_t i = notation_ ? count - 1 : 0; quotesNeeded && i < count; ++i) {
    if (!fields_[first + i - 1].quoted) return refuseLine(unquotedValueText(first + i), errorLine, counter);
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

bool CsvPointReader::readValueFields(std::size_t first, std::size_t count, char mark, Fields& fields) {
  // A field that is one plain number from its first byte to its last has the value the lexer read
  // with its cut, the one the grammar gives it: no copy of its text is read again. It is never
  // empty and never refused, so that every other field is judged as if it were read in full.
  std::array<bool, 3> plain{};
  for (std::size_t i = 0; i < count; ++i) {
    const Field& f = fields_[first + i - 1];
    plain[i] = f.plainValue && f.wordFrom == f.start && f.wordTo == f.end;
    if (plain[i]) {
      fields.number[i] = f.value;
    } else {
      fields.text[i] = contentOf(f, blanked_);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!plain[i] && fields.text[i].empty()) {
      refused(FieldRefusal::Empty);
      return false;
    }
  }
  // A field must be one number as a whole, with the source's decimal mark: a number that only
  // starts the field ("13,378" with the decimal comma off, "796 987.274") would put the point
  // somewhere else without a word.
  for (std::size_t i = 0; i < count; ++i) {
    if (!plain[i]) fields.number[i] = numberOf(fields.text[i], mark);
    if (!fields.number[i]) return false;
  }
  return true;
}

bool CsvPointReader::readFields(std::size_t first, std::size_t count, char mark, Fields& fields) {
  if (!notation_) return readValueFields(first, count, mark, fields);
  for (std::size_t i = 0; i < count; ++i) fields.text[i] = contentOf(fields_[first + i - 1], blanked_);
  // A notation's height field, empty too, is the height reader's of every notation reader to judge.
  if (fields.text[0].empty()) {
    refused(FieldRefusal::Empty);
    return false;
  }
  // A notation keeps the blanks around it outside quotes as spaces, never as tabs: those in front
  // of its words and behind them, the separator's neighbours, are each a byte.
  if (const Field& f = fields_[first - 1]; !f.quoted && f.end - f.start != f.wordTo - f.wordFrom) {
    fields.text[0].assign(f.wordFrom - f.start, ' ');
    fields.text[0].append(blanked_, f.wordFrom, f.wordTo - f.wordFrom);
    fields.text[0].append(f.end - f.wordTo, ' ');
  }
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
    // The fields read, where they stand in the line as written: their words, quotes and all.
    LineSpan spans[3];
    for (std::size_t i = 0; i < count; ++i) spans[i] = {fields_[first + i - 1].wordFrom, fields_[first + i - 1].wordTo};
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
