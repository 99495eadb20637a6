// Text readers with one point per line, values divided by a separator.
#include "filetrans/textlinereader.h"

#include <algorithm>
#include <optional>

#include "filetrans/runfiles.h"
#include "helpers/csv.h"
#include "helpers/numbers.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

std::string trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Start of the n-th (from 1) occurrence of `search` in `text`, or npos. A separator is one field
// boundary however many characters it has, so occurrences do not overlap.
std::size_t nthOccurrence(std::string_view text, std::string_view search, int n) {
  std::size_t at = std::string_view::npos;
  std::size_t from = 0;
  for (int i = 0; i < n; ++i) {
    at = text.find(search, from);
    if (at == std::string_view::npos) return at;
    from = at + search.size();
  }
  return at;
}

// A value read forwards from `i`: blanks, a sign (also U+2212), digits in groups of three behind
// the same mark after a first group of one to three ("1'200'000"), the first point and its digits,
// and an exponent right behind. Sets `end` behind it and `value` to its number text; false when
// nothing was taken, or when what follows shows that the number goes on (a letter, a second point,
// a comma before a digit, or a mark before a digit): only the separator may follow it directly.
bool valueForwards(std::string_view work, std::size_t i, std::string_view separator, std::string& value,
                   std::size_t& end) {
  value.clear();
  while (i < work.size() && work[i] == ' ') ++i;
  const std::size_t start = i;
  if (const std::size_t n = wideMinusAt(work, i); n > 0) {
    value += '-';
    i += n;
  } else if (i < work.size() && (work[i] == '+' || work[i] == '-')) {
    value += work[i++];
  }
  std::size_t lead = 0;
  for (; i < work.size() && isDigitChar(work[i]); ++i, ++lead) value += work[i];
  if (lead >= 1 && lead <= 3) {
    const std::size_t m = groupMarkAt(work, i, separator);
    if (m > 0 && i + m < work.size() && isDigitChar(work[i + m])) {
      const std::string_view mark = work.substr(i, m);
      // A blank may also just end the value in front of a text ("7 1234").
      const bool blank = mark == " ";
      std::string groups;
      std::size_t p = i;
      while (p + m < work.size() && work.substr(p, m) == mark && isDigitChar(work[p + m])) {
        std::size_t e = p + m;
        while (e < work.size() && isDigitChar(work[e])) ++e;
        if (e - (p + m) != 3) {
          if (blank && groups.empty()) break;
          return false;
        }
        groups.append(work.substr(p + m, 3));
        p = e;
      }
      if (!groups.empty()) {
        value += groups;
        i = p;
      }
    }
  }
  if (i < work.size() && work[i] == '.') {
    value += work[i++];
    for (; i < work.size() && isDigitChar(work[i]); ++i) value += work[i];
  }
  end = i;
  if (end == start) {
    value.clear();
    return false;
  }
  const std::size_t n = exponentLength(work, end);
  value.append(work.substr(end, n));
  end += n;
  if (garbageAt(work, end, separator)) return false;
  const std::size_t m = groupMarkAt(work, end, separator);
  return !(m > 0 && work[end] != ' ' && end + m < work.size() && isDigitChar(work[end + m]));
}

}  // namespace

TextLineSeparatorReader::TextLineSeparatorReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                                 RecordTexts& record, ErrorSink& errors, bool notation,
                                                 LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)), notation_(notation), window_(options) {}

int TextLineSeparatorReader::read(PointValues& point, std::string& errorLine, long counter) {
  return notation_ ? readNotation(point, errorLine, counter) : readNumbers(point, errorLine, counter);
}

int TextLineSeparatorReader::readNumbers(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces || options_.valueTakeOver, errorLine, counter); code >= 0) return code;

  const std::string& sep = options_.sourceSeparator;
  enum class Failure { None, NotANumber, Outside } failure = Failure::None;
  std::string first, second, height;
  std::optional<double> a, b, h;
  std::size_t end = 0;

  // The read position: the fields in front of it belong to the text in front.
  std::string_view rest = line_;
  if (options_.readPosition > 1) {
    const std::size_t at = nthOccurrence(line_, sep, options_.readPosition - 1);
    if (at != std::string::npos) {
      if (pieces) record_.before.append(line_, 0, at + sep.size());
      rest = rest.substr(at + sep.size());
    } else {
      if (pieces) record_.before += line_;
      rest = {};
    }
  }
  // Only a decimal comma needs a copy of the line to read it as a point.
  std::string_view work = rest;
  if (options_.decimalCommaSource) {
    work_.assign(rest);
    std::replace(work_.begin(), work_.end(), ',', '.');
    work = work_;
  }

  const std::size_t s = sep.empty() ? std::string::npos : work.find(sep);
  if (s == std::string::npos || s == 0) {
    failure = Failure::NotANumber;
  } else {
    // Quick test: a digit must stand on both sides of the separator.
    std::size_t i = s;
    if (work[i - 1] == '"') --i;
    while (i > 0 && (work[i - 1] == ' ' || work[i - 1] == '.')) --i;
    std::size_t j = s + sep.size();
    if (j < work.size() && work[j] == '"') ++j;
    while (j < work.size() && (work[j] == ' ' || work[j] == '+' || work[j] == '-' || work[j] == '.')) ++j;
    if (const std::size_t n = wideMinusAt(work, j); n > 0) j += n;
    if (i == 0 || !isDigitChar(work[i - 1]) || j >= work.size() || !isDigitChar(work[j])) failure = Failure::NotANumber;
  }

  if (failure == Failure::None) {
    // The first value, read backwards from the separator; digits glued to a comma or point in
    // front of it are only the end of a number.
    std::size_t i = s;
    if (work[i - 1] == '"') --i;
    std::size_t start = valueBackwards(work, i, '.');
    if (start != std::string_view::npos) start = wholeNumberStart(work, start, i, sep);
    if (start == std::string_view::npos) {
      failure = Failure::NotANumber;
    } else {
      first = plainNumberText(work.substr(start, i - start));
      if (pieces) {
        std::size_t cut = start;
        if (cut > 0 && work[cut - 1] == '"') --cut;
        record_.before.append(work.substr(0, cut));
      }
    }
    if (failure == Failure::None) {
      a = numberField(first);
      if (!a) {
        failure = Failure::NotANumber;
      } else if (window_.outside(*a, !options_.swappedSource)) {
        failure = Failure::Outside;
      }
    }

    if (failure == Failure::None) {
      std::size_t j = s + sep.size();
      if (j < work.size() && work[j] == '"') ++j;
      if (!valueForwards(work, j, sep, second, end) || !(b = numberField(second))) {
        failure = Failure::NotANumber;
      } else if (window_.outside(*b, options_.swappedSource)) {
        failure = Failure::Outside;
      }
    }
    if (failure == Failure::None && options_.threeD) {
      const std::string_view tail = work.substr(end);
      const std::size_t t = tail.find(sep);
      std::size_t k = end + (t == std::string_view::npos ? 0 : t + sep.size());
      if (k < work.size() && work[k] == '"') ++k;
      if (!valueForwards(work, k, sep, height, end) || !(h = numberField(height))) failure = Failure::NotANumber;
    }
    if (failure == Failure::None && pieces) {
      if (end < work.size() && work[end] == '"') ++end;
      if (work.size() - std::min(end, work.size()) >= 2) record_.after.append(work.substr(end));
    }
  }

  if (failure == Failure::Outside) {
    if (options_.valueTakeOver) {
      record_.before = line_;
      record_.between1.clear();
      record_.between2.clear();
      record_.after.clear();
      return kOutsideCopied;
    }
    return kSkipped;
  }
  if (failure == Failure::NotANumber) {
    fail(kTextNotANumber, errorLine, counter);
    if (pieces) {
      record_.before = line_;
      record_.between1.clear();
      record_.between2.clear();
      record_.after.clear();
      return kErrorCopied;
    }
    return kReadError;
  }
  if (options_.pointTexts) {
    if (options_.pointNamePosition > 0) {
      record_.pointName = trimmedBlanks(FASTTOKENCSVCOUNT(line_, sep, "\"", options_.pointNamePosition));
    }
    if (options_.pointDescriptionPosition > 0) {
      record_.pointDescription = trimmedBlanks(FASTTOKENCSVCOUNT(line_, sep, "\"", options_.pointDescriptionPosition));
    }
  }
  point.x = options_.swappedSource ? *b : *a;
  point.y = options_.swappedSource ? *a : *b;
  point.h = options_.threeD ? *h : 0.0;
  point.notation.clear();
  return kPointRead;
}

int TextLineSeparatorReader::readNotation(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces, errorLine, counter); code >= 0) return code;

  const std::string& sep = options_.sourceSeparator;
  std::string_view work = line_;
  std::string before;
  if (options_.readPosition > 1) {
    const std::size_t at = nthOccurrence(line_, sep, options_.readPosition - 1);
    if (at != std::string::npos) {
      before.assign(line_, 0, at + sep.size());
      work = work.substr(at + sep.size());
    } else {
      before = line_;
      work = {};
    }
  }
  bool ok = false;
  std::string text, height;
  std::size_t end = 0;
  const std::size_t s = sep.empty() ? std::string::npos : work.find(sep);
  if (s != std::string::npos) {
    std::size_t i = s;
    if (i > 0 && work[i - 1] == '"') --i;
    while (i > 0 && work[i - 1] == ' ') --i;
    std::size_t start = i;
    int letters = 0, digits = 0;
    while (start > 0 && (isLetterChar(work[start - 1]) || isDigitChar(work[start - 1]))) {
      (isDigitChar(work[start - 1]) ? digits : letters)++;
      --start;
    }
    ok = letters > 0 && digits > 0 && i - start >= 3;
    if (ok) {
      text.assign(work.substr(start, i - start));
      std::size_t cut = start;
      if (cut > 0 && work[cut - 1] == '"') --cut;
      before.append(work.substr(0, cut));
      end = s + sep.size();
      if (options_.threeD) {
        std::size_t k = end;
        bool point = false;
        for (; k < work.size(); ++k) {
          const char c = work[k];
          if (isDigitChar(c) || (c == '.' && !point) || ((c == '+' || c == '-') && k == s + sep.size())) {
            point = point || c == '.';
            height += c;
          } else {
            break;
          }
        }
        // The height must be a whole number: "56,7" with the decimal comma off is not 56.
        ok = numberField(height).has_value() && !garbageAt(work, k, sep);
        end = k;
      }
    }
  }
  if (!ok) {
    fail(kTextNotANumber, errorLine, counter);
    if (pieces) {
      record_.before = line_;
      record_.after.clear();
      return kErrorCopied;
    }
    return kReadError;
  }
  if (pieces) {
    record_.before = before;
    if (end < work.size()) record_.after.assign(work.substr(end));
  }
  if (options_.pointTexts) {
    if (options_.pointNamePosition > 0) {
      record_.pointName = trimmedBlanks(FASTTOKENWHITECOUNT3(line_, sep, options_.pointNamePosition));
    }
    if (options_.pointDescriptionPosition > 0) {
      record_.pointDescription = trimmedBlanks(FASTTOKENWHITECOUNT3(line_, sep, options_.pointDescriptionPosition));
    }
  }
  point.notation = text;
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.x = 0.0;
  point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
