// Text readers with one point per line, values in columns.
#include "filetrans/textcolumnreader.h"

#include <algorithm>

#include "helpers/numbers.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

constexpr std::string_view kWordDelimiters = " ;,\t";

// A text line holds no control characters but the tab: a line with them is no point, whatever
// digits it holds (a binary file read as text).
bool holdsControlCharacters(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

// Between two values of a line only blanks, tabs, semicolons and commas may stand: a word there
// ("nan", a name) means a value is missing from its column and the values behind it have moved.
bool onlyDelimiters(std::string_view text) { return text.find_first_not_of(kWordDelimiters) == std::string_view::npos; }

// Where the field of the next value begins in `work`: at its first digit, or at a sign or point
// right in front of it, moved back over the blanks in front when they belong to the field. npos
// when `work` holds no digit.
std::size_t fieldStart(std::string_view work, bool leadingBlanks) {
  const auto digit = std::find_if(work.begin(), work.end(), isDigitChar);
  if (digit == work.end()) return std::string_view::npos;
  std::size_t start = static_cast<std::size_t>(digit - work.begin());
  if (start > 0 && (work[start - 1] == '+' || work[start - 1] == '-' || work[start - 1] == '.')) --start;
  if (leadingBlanks) {
    while (start > 0 && work[start - 1] == ' ') --start;
  }
  return start;
}

// A value scanned from the start of `work` with at most `width` characters taken (0: no limit):
// blanks in front are passed over, then digits, the first point and a leading sign are taken. An
// exponent right behind belongs to it; a letter or second point right behind makes it no number.
// Sets `end` behind the value; false when nothing was taken or what was taken is no whole number.
bool scanValue(std::string_view work, int width, std::string& value, std::size_t& end) {
  value.clear();
  bool point = false;
  bool full = false;
  std::size_t i = 0;
  for (; i < work.size() && !full; ++i) {
    const char c = work[i];
    if (c == ' ' && value.empty()) {
    } else if (isDigitChar(c) || (c == '.' && !point) || ((c == '+' || c == '-') && value.empty())) {
      point = point || c == '.';
      value += c;
      full = width > 0 && static_cast<int>(value.size()) == width;
    } else {
      break;
    }
  }
  end = i;
  if (value.empty()) return false;
  if (!full) {
    if (const std::size_t n = exponentLength(work, end); n > 0) {
      value.append(work.substr(end, n));
      end += n;
    }
    if (garbageAt(work, end)) return false;
  }
  // A sign or point alone is no number.
  return numberField(value).has_value();
}

}  // namespace

TextLineColumnReader::TextLineColumnReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                           RecordTexts& record, ErrorSink& errors, bool notation, LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)), notation_(notation), window_(options) {}

int TextLineColumnReader::read(PointValues& point, std::string& errorLine, long counter) {
  return notation_ ? readNotation(point, errorLine, counter) : readNumbers(point, errorLine, counter);
}

std::string_view TextLineColumnReader::fromReadPosition(bool pieces) {
  std::string_view work = line_;
  if (options_.readPosition > 1) {
    const std::size_t skip = std::min(work.size(), static_cast<std::size_t>(options_.readPosition - 1));
    if (pieces) record_.before.assign(work.substr(0, skip));
    work.remove_prefix(skip);
  }
  return work;
}

int TextLineColumnReader::readNumbers(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces || options_.valueTakeOver, errorLine, counter); code >= 0) return code;

  if (holdsControlCharacters(line_)) return notAPoint(errorLine, counter);
  std::string work(fromReadPosition(pieces));
  if (options_.decimalCommaSource) std::replace(work.begin(), work.end(), ',', '.');
  const bool blanks = options_.leadingBlanksInField;
  std::string_view rest = work;
  // The text in front of a value's field goes to `piece`; one blank stands for a field that
  // takes the blanks in front of it.
  // The text in front of the first value is the line's own text when the values start the line,
  // else the read position stands at their column; a value glued to a word is a part of that word.
  const bool textInFront = options_.readPosition <= 1;
  const auto cutToField = [&](std::string& piece, bool onlyAfterText) {
    const std::size_t start = fieldStart(rest, blanks);
    if (start == std::string_view::npos) return false;
    const std::string_view inFront = rest.substr(0, start);
    if (!(onlyAfterText && textInFront) && !onlyDelimiters(inFront)) return false;
    if (!inFront.empty() && isAlnumChar(inFront.back()) && rest[start] != ' ') return false;
    if (pieces) {
      if (start > 0) {
        piece.append(rest.substr(0, start));
      } else if (blanks && (!onlyAfterText || !piece.empty())) {
        piece += ' ';
      }
    }
    rest.remove_prefix(start);
    return true;
  };

  enum class Failure { None, NotANumber, Outside } failure = Failure::None;
  std::string first, second, height;
  std::size_t end = 0;
  if (!cutToField(record_.before, true) || !scanValue(rest, options_.widthX, first, end)) {
    failure = Failure::NotANumber;
  } else if (window_.outside(valueOf(first), !options_.swappedSource)) {
    failure = Failure::Outside;
  } else {
    rest.remove_prefix(end);
    if (!cutToField(record_.between1, false) || !scanValue(rest, options_.widthY, second, end)) {
      failure = Failure::NotANumber;
    } else if (window_.outside(valueOf(second), options_.swappedSource)) {
      failure = Failure::Outside;
    }
  }
  if (failure == Failure::None && options_.threeD) {
    rest.remove_prefix(end);
    // Without a digit the scan runs over the rest as it is, and finds no number.
    const bool field = fieldStart(rest, blanks) != std::string_view::npos;
    if ((field && !cutToField(record_.between2, false)) || !scanValue(rest, options_.widthH, height, end)) {
      failure = Failure::NotANumber;
    }
  }
  if (failure == Failure::Outside) {
    if (!options_.valueTakeOver) return kSkipped;
    record_.before = line_;
    record_.between1.clear();
    record_.between2.clear();
    record_.after.clear();
    return kOutsideCopied;
  }
  if (failure == Failure::NotANumber) return notAPoint(errorLine, counter);
  if (pieces) record_.after.assign(rest.substr(end));
  if (options_.pointTexts) {
    std::size_t a = 0, b = 0;
    if (options_.pointNamePosition > 0) {
      record_.pointName = trimmedText(FASTTOKENWHITEPOS(line_, kWordDelimiters, options_.pointNamePosition, a, b));
    }
    if (options_.pointDescriptionPosition > 0) {
      record_.pointDescription =
          trimmedText(FASTTOKENWHITEPOS(line_, kWordDelimiters, options_.pointDescriptionPosition, a, b));
    }
  }
  const double u = valueOf(first);
  const double v = valueOf(second);
  point.x = options_.swappedSource ? v : u;
  point.y = options_.swappedSource ? u : v;
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.notation.clear();
  return kPointRead;
}

int TextLineColumnReader::readNotation(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces, errorLine, counter); code >= 0) return code;

  std::string_view rest = fromReadPosition(pieces);
  const auto digit = std::find_if(rest.begin(), rest.end(), isDigitChar);
  if (digit == rest.end()) return notAPoint(errorLine, counter);
  std::size_t start = static_cast<std::size_t>(digit - rest.begin());
  while (start > 0 && isLetterChar(rest[start - 1])) --start;
  std::string before = pieces ? record_.before + std::string(rest.substr(0, start)) : std::string();
  rest.remove_prefix(start);

  std::size_t length = 0;
  const auto widthX = static_cast<std::size_t>(std::max(0, options_.widthX));
  while (length < rest.size() && isAlnumChar(rest[length]) && (widthX == 0 || length < widthX)) ++length;
  if (length < 3) return notAPoint(errorLine, counter);
  const std::string text(rest.substr(0, length));
  rest.remove_prefix(length);

  std::string height, between2;
  std::size_t end = 0;
  if (options_.threeD) {
    // The height's field takes the blanks in front of it, whatever the leading-blank option says.
    std::size_t field = fieldStart(rest, true);
    if (field == std::string_view::npos) return notAPoint(errorLine, counter);
    between2.assign(rest.substr(0, field));
    rest.remove_prefix(field);
    if (!scanValue(rest, options_.widthH, height, end)) return notAPoint(errorLine, counter);
  }
  if (pieces) {
    record_.before = std::move(before);
    record_.between2 = std::move(between2);
    record_.after.assign(rest.substr(end));
  }
  if (options_.pointTexts) {
    std::size_t a = 0, b = 0;
    if (options_.pointNamePosition > 0) {
      record_.pointName = trimmedText(FASTTOKENWHITEPOS(line_, kWordDelimiters, options_.pointNamePosition, a, b));
    }
    if (options_.pointDescriptionPosition > 0) {
      record_.pointDescription =
          trimmedText(FASTTOKENWHITEPOS(line_, kWordDelimiters, options_.pointDescriptionPosition, a, b));
    }
  }
  point.notation = text;
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.x = 0.0;
  point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
