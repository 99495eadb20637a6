// The line frame shared by the column readers and the readers of notations with blanks.
#include "filetrans/linereaderbase.h"

#include "filetrans/runfiles.h"
#include "helpers/numberfield.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

std::size_t exponentLength(std::string_view text, std::size_t at) {
  if (at >= text.size() || (text[at] != 'e' && text[at] != 'E')) return 0;
  std::size_t i = at + 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && isDigitChar(text[i])) ++i;
  return i > digits ? i - at : 0;
}

double valueOf(std::string_view text) { return readFieldNumber(text).value; }

// Start of a value that ends in front of `end`, read backwards: digits, the first decimal
// character `d`, blanks only before anything is taken, a sign ending it. npos when nothing was
// taken or a comma or point glued to digits in front shows the value is only a piece of one.
std::size_t valueBackwards(std::string_view text, std::size_t end, char d) {
  std::size_t start = end;
  bool taken = false, point = false;
  while (start > 0) {
    const char c = text[start - 1];
    if (isDigitChar(c)) {
      taken = true;
    } else if (c == d && !point) {
      point = taken = true;
    } else if (c == ' ' && !taken) {
    } else if ((c == '+' || c == '-') && taken) {
      --start;
      break;
    } else {
      break;
    }
    --start;
  }
  if (!taken) return std::string_view::npos;
  // Digits behind an "e" that follows a mantissa are the number's exponent; a mantissa with an
  // exponent of its own ("1e2e3") is no number.
  if (start >= 2 && (text[start - 1] == 'e' || text[start - 1] == 'E') &&
      (isDigitChar(text[start - 2]) || text[start - 2] == d) && text.find(d, start) >= end) {
    const std::size_t mantissa = valueBackwards(text, start - 1, d);
    if (mantissa == std::string_view::npos) return mantissa;
    return text.substr(mantissa, start - 1 - mantissa).find_first_of("eE") == std::string_view::npos
               ? mantissa
               : std::string_view::npos;
  }
  if (start >= 2 && (text[start - 1] == ',' || text[start - 1] == '.') && isDigitChar(text[start - 2])) {
    return std::string_view::npos;
  }
  // A letter or digit glued in front ("0x796987", "5-3") makes the value the tail of something else.
  if (start >= 1 && isAlnumChar(text[start - 1])) return std::string_view::npos;
  return start;
}

namespace {

// The digit-group marks of more than one byte: no-break space, thin space, narrow no-break space and
// the typographic apostrophe (UTF-8).
constexpr std::string_view kWideMarks[] = {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "\xE2\x80\x99"};
constexpr std::string_view kWideMinus = "\xE2\x88\x92";

}  // namespace

std::size_t groupMarkAt(std::string_view text, std::size_t at, std::string_view separator) {
  if (at >= text.size()) return 0;
  for (const std::string_view mark : kWideMarks) {
    if (text.substr(at, mark.size()) == mark) return separator.find(mark) == std::string_view::npos ? mark.size() : 0;
  }
  const char c = text[at];
  // A lone 0xA0 is the no-break space of a one-byte code page.
  const bool mark = c == ' ' || c == '\'' || c == '_' || static_cast<unsigned char>(c) == 0xA0;
  return mark && separator.find(c) == std::string_view::npos ? 1 : 0;
}

std::size_t groupMarkBefore(std::string_view text, std::size_t end, std::string_view separator) {
  for (const std::string_view mark : kWideMarks) {
    if (end >= mark.size() && text.substr(end - mark.size(), mark.size()) == mark) {
      return separator.find(mark) == std::string_view::npos ? mark.size() : 0;
    }
  }
  return end > 0 ? groupMarkAt(text, end - 1, separator) : 0;
}

std::size_t wideMinusAt(std::string_view text, std::size_t at) {
  return at < text.size() && text.substr(at, kWideMinus.size()) == kWideMinus ? kWideMinus.size() : 0;
}

std::size_t wholeNumberStart(std::string_view text, std::size_t start, std::size_t end, std::string_view separator) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t s = start;
  const bool isSign = text[s] == '+' || text[s] == '-';
  if (!isSign) {
    std::size_t k = s;
    while (k < end && isDigitChar(text[k])) ++k;
    const std::size_t lead = k - s;
    const std::size_t m = groupMarkBefore(text, s, separator);
    if (m > 0 && s > m && isDigitChar(text[s - m - 1])) {
      // A blank may also just divide a text in front from the value ("P1 350.25").
      const bool blank = m == 1 && text[s - 1] == ' ';
      if (lead != 3) return blank ? start : kNone;
      const std::string_view mark = text.substr(s - m, m);
      std::size_t p = s;
      for (;;) {
        const std::size_t q = p - m;
        std::size_t d = q;
        while (d > 0 && isDigitChar(text[d - 1])) --d;
        const std::size_t n = q - d;
        const bool more = d > m && text.substr(d - m, m) == mark && isDigitChar(text[d - m - 1]);
        const bool glued = d > 0 && (isLetterChar(text[d - 1]) || text[d - 1] == '.' || text[d - 1] == ',');
        if (n > 3 || glued) return blank ? start : kNone;
        if (n < 3 && more) return kNone;
        p = d;
        if (!more) break;
      }
      // Digits behind another mark in front would still be a part of the number.
      if (const std::size_t other = groupMarkBefore(text, p, separator);
          other > 0 && p > other && isDigitChar(text[p - other - 1]) && text[p - 1] != ' ') {
        return kNone;
      }
      s = p;
    }
    if (s > 0 && (text[s - 1] == '+' || text[s - 1] == '-')) {
      --s;
    } else if (s >= kWideMinus.size() && wideMinusAt(text, s - kWideMinus.size()) > 0) {
      s -= kWideMinus.size();
    } else {
      return s;
    }
  }
  // Whatever stands right in front of the sign must not continue the number ("--5", "5-3").
  if (s > 0) {
    const char c = text[s - 1];
    if (c == '+' || c == '-' || c == '.' || isAlnumChar(c)) return kNone;
    if (s >= kWideMinus.size() && wideMinusAt(text, s - kWideMinus.size()) > 0) return kNone;
  }
  return s;
}

std::string plainNumberText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = wideMinusAt(text, i); n > 0) {
      plain += '-';
      i += n;
    } else if (const std::size_t m = groupMarkAt(text, i, {}); m > 0) {
      i += m;
    } else {
      plain += text[i++];
    }
  }
  return plain;
}

std::string trimmedText(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::optional<double> valueBound(const std::string& text) {
  if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  return readNumber(text);
}

ValueWindow::ValueWindow(const FileOptions& options) : active_(options.valueWindow) {
  if (!active_) return;
  xMin_ = valueBound(options.xMin);
  xMax_ = valueBound(options.xMax);
  yMin_ = valueBound(options.yMin);
  yMax_ = valueBound(options.yMax);
}

bool ValueWindow::outside(double value, bool xAxis) const {
  if (!active_) return false;
  const auto& lower = xAxis ? xMin_ : yMin_;
  const auto& upper = xAxis ? xMax_ : yMax_;
  return (lower && value < *lower) || (upper && value > *upper);
}

bool garbageAt(std::string_view text, std::size_t at, std::string_view separator) {
  if (at >= text.size()) return false;
  if (!separator.empty() && text.substr(at, separator.size()) == separator) return false;
  const char c = text[at];
  return isLetterChar(c) || c == '.' || (c == ',' && at + 1 < text.size() && isDigitChar(text[at + 1]));
}

LineReaderBase::LineReaderBase(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                               ErrorSink& errors, LineFilter filter)
    : file_(file), options_(options), texts_(texts), record_(record), errors_(errors), filter_(std::move(filter)) {}

int LineReaderBase::fail(int text, std::string& errorLine, long counter) {
  errorLine = texts_[kTextLine] + " " + std::to_string(counter) + ": " + texts_[text];
  errors_.errorLine(errorLine);
  return kReadError;
}

int LineReaderBase::notAPoint(std::string& errorLine, long counter) {
  fail(kTextNotANumber, errorLine, counter);
  if (!options_.textTakeOver) return kReadError;
  record_.before = line_;
  record_.between1.clear();
  record_.between2.clear();
  record_.after.clear();
  return kErrorCopied;
}

int LineReaderBase::frame(bool pieces, std::string& errorLine, long counter) {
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
  FREADLINELARGE(file_, line_, kMaxLineChars);
  if (file_.error() == kFileErrorEndOfFile) return kSourceEnd;
  if (file_.error() != 0) {
    // A source that cannot be read on is not a file of empty lines: the run ends with it.
    readFailure_ = systemErrorText(file_.error());
    return kSourceEnd;
  }
  // The reader has already passed over the rest of an over-long line: it stays one record.
  if (file_.lineTooLong()) return fail(kTextLineTooLong, errorLine, counter);
  if (options_.filterActive && filter_) {
    const int code = filter_(line_, counter);
    if (code != kPointRead) return code;
  }
  if (line_.find_first_not_of(" \t") == std::string::npos) {
    fail(kTextEmptyLine, errorLine, counter);
    if (options_.textTakeOver) {
      record_.before.clear();
      return kErrorCopied;
    }
    return kReadError;
  }
  return -1;
}

}  // namespace vdm::filetrans
