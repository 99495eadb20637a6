// The line frame of the text and CSV line readers, and the height rules of every notation reader.
#include "filetrans/linereaderbase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filetrans/runfiles.h"
#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

constexpr std::string_view kWideMinus = "\xE2\x88\x92";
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

std::size_t wideMinusAt(std::string_view text, std::size_t at) {
  return at < text.size() && text.substr(at, kWideMinus.size()) == kWideMinus ? kWideMinus.size() : 0;
}

bool onlySigns(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = signLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool endsInLoneSign(std::string_view text) {
  const std::size_t wordEnd = text.find_last_not_of(kBlankBytes);
  if (wordEnd == std::string_view::npos) return false;
  const std::size_t wordStart = text.find_last_of(" \t;", wordEnd);
  const std::size_t from = wordStart == std::string_view::npos ? 0 : wordStart + 1;
  return onlySigns(text.substr(from, wordEnd + 1 - from));
}

std::string trimmedText(std::string_view text) { return std::string(blankTrimmed(text)); }

int refusalText(FieldRefusal why, int otherwise) {
  switch (why) {
    case FieldRefusal::Sign:
      return kTextValueSign;
    case FieldRefusal::Ambiguous:
      return kTextValueAmbiguous;
    case FieldRefusal::Range:
      return kTextValueRange;
    case FieldRefusal::WideDigits:
      return kTextValueWideDigits;
    case FieldRefusal::OpenQuote:
      return kTextQuoteOpen;
    case FieldRefusal::WidePlus:
      return kTextValueWidePlus;
    case FieldRefusal::Empty:
      return kTextValueMissing;
    case FieldRefusal::None:
    case FieldRefusal::NotANumber:
      break;
  }
  return otherwise;
}

std::string blanksAsSpaces(std::string_view text, std::string_view separator) {
  std::string out;
  blanksAsSpaces(text, separator, out);
  return out;
}

bool mayHoldWideBlank(std::string_view text) {
  // Every blank but the space and the tab holds one of the bytes 0xA0 (the no-break space of code
  // page 1252, and the last byte of U+00A0), 0xC2 or 0xE2 (the lead bytes of U+00A0, U+2009 and
  // U+202F). One pass over the bytes, eight at a time: only a word with a byte of 0x80 or above,
  // which ASCII never has, is looked at byte by byte.
  const auto wideBlankByteIn = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const auto b = static_cast<unsigned char>(text[k]);
      if (b == 0xA0 || b == 0xC2 || b == 0xE2) return true;
    }
    return false;
  };
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t word = 0;
  for (; word + sizeof kHighBits <= text.size(); word += sizeof kHighBits) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text.data() + word, sizeof bytes);
    if ((bytes & kHighBits) != 0 && wideBlankByteIn(word, word + sizeof bytes)) return true;
  }
  return wideBlankByteIn(word, text.size());
}

void blanksAsSpaces(std::string_view text, std::string_view separator, std::string& out) {
  out.assign(text);
  // A line without a wide blank, as nearly every line is, stays as it is.
  if (!mayHoldWideBlank(text)) return;
  // A wide blank is a blank, never the separator: a tab where the space is the separator.
  const char blank = separator == " " ? '\t' : ' ';
  const auto separatorAt = [&](std::size_t at) {
    return !separator.empty() && text.substr(at, separator.size()) == separator;
  };
  for (std::size_t a = 0; a < text.size();) {
    if (blankLength(text, a) == 0) {
      a += std::max<std::size_t>(1, characterBytes(text, a));
      continue;
    }
    const std::size_t b = pastBlanks(text, a);
    const std::string_view run = text.substr(a, b - a);
    const bool beside = a == 0 || b == text.size() || run.find_first_of(kBlankBytes) != std::string_view::npos ||
                        separatorAt(b) || (a >= separator.size() && separatorAt(a - separator.size()));
    if (beside) {
      for (std::size_t k = a; k < b; ++k) {
        if (!isBlankByte(out[k])) out[k] = blank;
      }
    }
    a = b;
  }
}

bool beginsWithBlankSeparator(std::string_view line, std::string_view separator) {
  if (separator != " ") return false;
  // The separator itself among the blanks in front: a tab or a wider blank there is the first
  // field's edge.
  const std::string_view lead = line.substr(0, pastBlanks(line, 0));
  return lead.find(separator) != std::string_view::npos;
}

std::optional<double> valueBound(const std::string& text) {
  if (blankTrimmed(text).empty()) return std::nullopt;
  // A bound that is not a number as a whole bounds at 0, as a value field that is none reads.
  const FieldNumber n = readFieldNumber(text);
  return n ? n.value : 0.0;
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

LineReaderBase::LineReaderBase(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                               ErrorSink& errors, LineFilter filter)
    : file_(file), options_(options), texts_(texts), record_(record), errors_(errors), filter_(std::move(filter)) {}

namespace {

// A number grouped by blanks has at most a few groups: a longer run of words is no number.
constexpr int kMostDigitGroups = 8;

// True when the word at `at` may be a height: it starts as a number does (a digit, a decimal mark,
// a sign or what looks like one, a full-width digit, a quote in front of one). The grammar then
// reads it whole ("1e2" is 100, "5x" no number); a word that starts with a letter ("P5", "x5") is
// none.
bool mayBeHeight(std::string_view text, std::size_t at, char decimalMark) {
  if (at < text.size() && text[at] == '"') ++at;
  if (at >= text.size()) return false;
  const char c = text[at];
  return isDigitChar(c) || c == '.' || c == decimalMark || signLength(text, at) > 0 || wideDigitAt(text, at);
}

bool heightSeparatorAt(std::string_view text, std::size_t at, std::string_view separator) {
  if (separator.empty()) return false;
  // The blank as separator: any blank parts the fields.
  if (separator == " ") return blankLength(text, at) > 0;
  return text.substr(at, separator.size()) == separator;
}

// The reason that names a height field that holds no number: a sign alone, parted from its digits
// or written with a dash, the decimal mark where the field is a number with the other one, two
// readings, or no number.
int heightRefusal(std::string_view field, const FieldNumber& n, const HeightRules& rules) {
  const std::size_t first = pastBlanks(field, 0);
  const std::size_t wordEnd = wordEndAt(field, first);
  if (onlySigns(field.substr(first, wordEnd - first))) return kTextValueSign;
  if (n.refusal == FieldRefusal::NotANumber || n.refusal == FieldRefusal::Ambiguous) {
    const char other = rules.decimalMark == ',' ? '.' : ',';
    const bool textBehind = rules.mode == HeightMode::InLines;
    if (readFieldNumber(field, {other, rules.separator, false, textBehind})) return kTextHeightDecimalMark;
  }
  if (n.refusal == FieldRefusal::Empty) return kTextHeightNotANumber;
  return refusalText(n.refusal, kTextHeightNotANumber);
}

// In lines: the height's field [begin, end) of the text, read with a text behind its number.
NotationHeight heightOfFieldInLine(std::string_view text, std::size_t begin, std::size_t end,
                                   const HeightRules& rules) {
  // A no-break or thin space beside the number is a blank there, as in every field of a line.
  // A height without one is read in place, uncopied.
  std::string_view field = text.substr(begin, end - begin);
  std::string blanked;
  if (mayHoldWideBlank(field)) {
    blanksAsSpaces(field, rules.separator, blanked);
    field = blanked;
  }
  const FieldNumber n = readFieldNumber(field, {rules.decimalMark, rules.separator, false, true});
  NotationHeight h;
  h.begin = begin;
  if (n) {
    h.is = NotationHeight::Is::Read;
    h.value = n.value;
    h.end = begin + n.end;
  } else {
    h.is = NotationHeight::Is::Refused;
    h.reason = heightRefusal(field, n, rules);
    h.end = end;
  }
  return h;
}

// In lines: the field from `begin` up to the separator or the line's end, at most the width's
// characters.
NotationHeight heightFieldInLine(std::string_view text, std::size_t begin, const HeightRules& rules) {
  std::size_t end = begin;
  for (int taken = 0; end < text.size() && !heightSeparatorAt(text, end, rules.separator) &&
                      (rules.widthChars <= 0 || taken < rules.widthChars);
       ++taken) {
    end += characterBytes(text, end);
  }
  return heightOfFieldInLine(text, begin, end, rules);
}

// Across lines: the word at `begin`; a sign alone takes the word behind it on its line, and digits
// behind it on its line that could group with it give it two readings.
NotationHeight heightWordAcrossLines(std::string_view text, std::size_t begin, const HeightRules& rules) {
  NotationHeight h;
  h.begin = begin;
  const std::size_t wordEnd = wordEndAt(text, begin, rules.separator);
  h.cut = wordEnd == text.size();
  const std::string_view word = text.substr(begin, wordEnd - begin);
  const FieldRules whole{rules.decimalMark, rules.separator, false, false};
  const FieldNumber n = readFieldNumber(word, whole);
  h.is = NotationHeight::Is::Refused;
  h.end = wordEnd;
  // The next word on the line, when a blank parts it from `at`; npos when none.
  const auto nextWordOnLine = [&](std::size_t at) {
    const std::size_t next = pastBlanks(text, at);
    h.cut = h.cut || next == text.size();
    return next == at || next >= text.size() || lineBreakAt(text, next) ? std::string_view::npos : next;
  };
  if (!n) {
    h.reason = heightRefusal(word, n, rules);
    if (onlySigns(word)) {
      if (const std::size_t next = nextWordOnLine(wordEnd); next != std::string_view::npos) {
        h.end = wordEndAt(text, next, rules.separator);
        h.cut = h.cut || h.end == text.size();
      }
    }
    return h;
  }
  std::size_t longest = 0;
  std::size_t taken = wordEnd;
  for (int group = 0; group < kMostDigitGroups; ++group) {
    const std::size_t next = nextWordOnLine(taken);
    if (next == std::string_view::npos || !isDigitChar(text[next])) break;
    taken = wordEndAt(text, next, rules.separator);
    h.cut = h.cut || taken == text.size();
    const FieldNumber joined = readFieldNumber(text.substr(begin, taken - begin), whole);
    if (joined || joined.refusal == FieldRefusal::Ambiguous) longest = taken;
  }
  if (longest != 0) {
    h.reason = kTextValueAmbiguous;
    h.end = longest;
    return h;
  }
  h.is = NotationHeight::Is::Read;
  h.value = n.value;
  h.end = begin + n.end;
  return h;
}

NotationHeight heightAt(std::string_view text, std::size_t begin, const HeightRules& rules) {
  return rules.mode == HeightMode::InLines ? heightFieldInLine(text, begin, rules)
                                           : heightWordAcrossLines(text, begin, rules);
}

}  // namespace

NotationHeight heightBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules) {
  const std::size_t begin = pastBlanks(text, at);
  if (rules.mode == HeightMode::AcrossLines && (begin == text.size() || lineBreakAt(text, begin))) {
    // Nothing but blanks up to the line's end: the notation has no height, as one found by width.
    NotationHeight h;
    h.begin = h.end = begin;
    h.cut = begin == text.size();
    return h;
  }
  return heightAt(text, begin, rules);
}

NotationHeight heightOfField(std::string_view field, const HeightRules& rules) {
  return heightOfFieldInLine(field, pastBlanks(field, 0), field.size(), rules);
}

NotationHeight heightBehindNotation(std::string_view text, std::size_t at, const HeightRules& rules,
                                    NotationStartAt notationAt) {
  // The start of the next word on the line, from `k` on; the line's end (or the text's) when none.
  const auto nextWord = [&](std::size_t k) { return pastBlanks(text, k); };
  const auto lineEndsAt = [&](std::size_t k) { return k >= text.size() || lineBreakAt(text, k); };
  // A word with an exponent that the grammar takes for a number (read whole, or beyond a double:
  // "1e2", "1e400") is a height, though its letters and digits could begin a notation; digits alone
  // may begin one with a blank ("3547 SO").
  const auto notationBeginsAt = [&](std::size_t k) {
    if (notationAt == nullptr || !notationAt(text, k)) return false;
    const std::string_view word = text.substr(k, wordEndAt(text, k) - k);
    if (std::none_of(word.begin(), word.end(), isLetterChar)) return true;
    const FieldNumber n = readFieldNumber(word, {rules.decimalMark, {}, false, false});
    return !(n || n.refusal == FieldRefusal::Range);
  };
  // Where the first word that may be no height begins, npos while blanks alone were passed.
  std::size_t other = std::string_view::npos;
  std::size_t k = nextWord(at);
  // From word to word: each search steps over whole words, never into one.
  for (; !lineEndsAt(k) && !notationBeginsAt(k); k = nextWord(wordEndAt(text, k))) {
    if (!mayBeHeight(text, k, rules.decimalMark)) {
      if (other == std::string_view::npos) other = k;
      continue;
    }
    // Neither the height nor what a refused one takes (a sign alone, the word behind it, digits
    // that group with it) reaches past a word behind it on its line that begins a notation.
    std::size_t limit = nextWord(wordEndAt(text, k));
    while (!lineEndsAt(limit) && !notationBeginsAt(limit)) limit = nextWord(wordEndAt(text, limit));
    limit = std::min(limit, text.size());
    NotationHeight h = heightAt(text.substr(0, limit), k, rules);
    h.cut = h.cut && limit == text.size();
    return h;
  }
  k = std::min(k, text.size());
  NotationHeight h;
  h.begin = h.end = k;
  // A word that runs to the text's end may read otherwise when longer.
  h.cut = wordEndAt(text, k) == text.size();
  // Across lines only blanks in front of the line's end or the next notation leave the notation
  // without a height; a text there that is no number is a height that is none, and the refused
  // point takes it with it.
  if (rules.mode == HeightMode::InLines || other != std::string_view::npos) {
    h.is = NotationHeight::Is::Refused;
    h.reason = kTextHeightNotANumber;
    if (rules.mode == HeightMode::AcrossLines) h.begin = other;
  }
  return h;
}

NotationSpan compactNotationLeftOf(std::string_view text, std::size_t s) {
  std::size_t end = std::min(s, text.size());
  for (;;) {
    if (const std::size_t b = blankLengthBefore(text, end)) {
      end -= b;
    } else if (end > 0 && text[end - 1] == '"') {
      --end;
    } else {
      break;
    }
  }
  std::size_t start = end;
  bool letter = false, digit = false;
  for (; start > 0 && isAlnumChar(text[start - 1]); --start) (isDigitChar(text[start - 1]) ? digit : letter) = true;
  return {letter && digit && end - start >= 3, start, end};
}

std::string LineReaderBase::tooFewFields(std::string_view separator) const {
  return separatorNamed(texts_[kTextLineTooFewFields], separator);
}

int LineReaderBase::failSaying(const std::string& text, std::string& errorLine, long counter) {
  errorLine = texts_[kTextLine] + " " + std::to_string(counter) + ": " + text;
  errors_.errorLine(errorLine);
  return kReadError;
}

int LineReaderBase::refuseLine(int text, std::string& errorLine, long counter) {
  fail(text, errorLine, counter);
  if (!options_.textTakeOver) return kReadError;
  record_.before = line_;
  record_.between1.clear();
  record_.between2.clear();
  record_.after.clear();
  return kErrorCopied;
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
  if (file_.error() == kFileErrorEndOfFile) return kSourceEnd;
  if (file_.error() != 0) {
    // A source that cannot be read on is not a file of empty lines: the run ends with it.
    readFailure_ = systemErrorText(file_.error());
    return kSourceEnd;
  }
  // The reader has already passed over the rest of an over-long line: it stays one record.
  if (file_.lineTooLong() || tooManyCharacters(line_)) return fail(kTextLineTooLong, errorLine, counter);
  if (options_.filterActive && filter_) {
    const int code = filter_(line_, counter);
    if (code != kPointRead) return code;
  }
  // A line of blanks alone (no-break and thin spaces among them) is empty. A line that begins with
  // an ASCII byte that is no blank, as nearly every line does, is none such.
  const bool asciiWordFirst = !line_.empty() && static_cast<unsigned char>(line_[0]) < 0x80 && !isBlankByte(line_[0]);
  if (!asciiWordFirst && pastBlanks(line_, 0) == line_.size()) {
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
