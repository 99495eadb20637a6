// The line frame of the text and CSV line readers.
#include "filetrans/linereaderbase.h"

#include <algorithm>

#include "filetrans/runfiles.h"
#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

constexpr std::size_t kMaxCharacterBytes = 4;

// True when the line has more characters than a line may have.
bool tooManyCharacters(std::string_view line) {
  if (line.size() <= kMaxLineChars) return false;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < line.size(); at += characterBytes(line, at)) {
    if (++characters > kMaxLineChars) return true;
  }
  return false;
}

}  // namespace

LineReaderBase::LineReaderBase(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                               ErrorSink& errors, LineFilter filter)
    : file_(file),
      options_(options),
      texts_(texts),
      record_(record),
      errors_(errors),
      filter_(std::move(filter)),
      copyRefused_(options.textTakeOver) {}

std::string LineReaderBase::tooFewFields(std::string_view separator) const {
  return separatorNamed(texts_[kTextLineTooFewFields], separator);
}

int LineReaderBase::failSaying(const std::string& text, std::string& errorLine, long counter) {
  errorLine = texts_[kTextLine] + " " + std::to_string(counter) + ": " + text;
  errors_.errorLine(errorLine);
  return kReadError;
}

int LineReaderBase::refuseLine(const std::string& text, std::string& errorLine, long counter) {
  noteLine(WordFate::Refused);
  failSaying(text, errorLine, counter);
  return copyRefused_ ? lineCopied(kErrorCopied) : kReadError;
}

void LineReaderBase::notePointSpans(std::initializer_list<LineSpan> values) {
  std::size_t kept = 0;  // the start of the text in front of the next value
  for (const LineSpan& v : values) {
    const std::size_t from = std::clamp(v.from, kept, line_.size());
    const std::size_t to = std::clamp(v.to, from, line_.size());
    noteWords(lineStart_ + static_cast<std::int64_t>(kept), lineStart_ + static_cast<std::int64_t>(from),
              WordFate::Kept);
    noteWords(lineStart_ + static_cast<std::int64_t>(from), lineStart_ + static_cast<std::int64_t>(to),
              WordFate::InPoint);
    kept = to;
  }
  noteWords(lineStart_ + static_cast<std::int64_t>(kept), lineEnd_, WordFate::Kept);
}

int LineReaderBase::lineCopied(int code) {
  record_.before = line_;
  record_.between1.clear();
  record_.between2.clear();
  record_.after.clear();
  return code;
}

int LineReaderBase::frame(bool pieces, std::string& errorLine, long counter) {
  why_ = FieldRefusal::None;
  if (pieces) {
    record_.before.clear();
    record_.between1.clear();
    record_.between2.clear();
    record_.after.clear();
  }
  if (options_.pointTexts) {
    record_.pointName.clear();
    record_.pointDescription.clear();
  }
  // A line's length counts characters, as widths and read positions do: a character takes at
  // most four bytes, so a line of more bytes than that is too long whatever it holds.
  FREADLINELARGE(file_, line_, kMaxLineChars * kMaxCharacterBytes);
  // Every read of the file is a line's: the line starts where the one in front ended.
  if (linesNoted_) {
    lineStart_ = lineEnd_;
    lineEnd_ = file_.position();
  }
  if (file_.error() == kFileErrorEndOfFile) return kSourceEnd;
  if (file_.error() != 0) {
    // A source that cannot be read on is not a file of empty lines: the run ends with it.
    readFailure_ = systemErrorText(file_.error());
    return kSourceEnd;
  }
  // The reader has already passed over the rest of an over-long line: it stays one record.
  if (file_.lineTooLong() || tooManyCharacters(line_)) {
    noteLine(WordFate::Refused);
    return fail(kTextLineTooLong, errorLine, counter);
  }
  if (options_.filterActive && filter_) {
    const int code = filter_(line_, counter);
    if (code != kPointRead) {
      noteLine(WordFate::Kept);
      return code;
    }
  }
  // A line of blanks alone (no-break and thin spaces among them) is empty. A line that begins with
  // an ASCII byte that is no blank, as nearly every line does, is none such.
  const bool asciiWordFirst = !line_.empty() && static_cast<unsigned char>(line_[0]) < 0x80 && !isBlankByte(line_[0]);
  if (!asciiWordFirst && pastBlanks(line_, 0) == line_.size()) return refuseLine(kTextEmptyLine, errorLine, counter);
  return -1;
}

}  // namespace vdm::filetrans
