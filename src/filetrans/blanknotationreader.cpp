// Readers of notation texts that may hold one blank inside.
#include "filetrans/blanknotationreader.h"
#include "filetrans/textparts.h"

#include <algorithm>
#include <utility>

#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

std::string_view separatorOf(const FileOptions& options) { return separatorOrDefault(options.sourceSeparator); }

// The end of the second run of a notation with a blank that begins at `at`: a run of letters and
// digits, its inner blank and another run, a letter in one of them; 0 when none begins there.
std::size_t blankNotationRunsEnd(std::string_view text, std::size_t at) {
  if (at > 0 && isAlnumChar(text[at - 1])) return 0;
  std::size_t k = at;
  bool letter = false;
  for (; k < text.size() && isAlnumChar(text[k]); ++k) letter = letter || isLetterChar(text[k]);
  if (k == at || k >= text.size() || !isNotationInnerBlank(text[k])) return 0;
  const std::size_t second = ++k;
  for (; k < text.size() && isAlnumChar(text[k]); ++k) letter = letter || isLetterChar(text[k]);
  return k > second && letter ? k : 0;
}

// True for the bytes besides digits that a number may start with glued to a notation's end: a sign,
// a decimal mark, a quote, and every byte beyond ASCII (a minus sign U+2212, a full-width digit).
bool mayGlueNumberByte(char c) {
  return c == '-' || c == '+' || c == '.' || c == ',' || c == '"' || static_cast<unsigned char>(c) >= 0x80;
}

// True when a character of more than ASCII that is no blank ends in front of `at` (stands at `at`):
// the letters and digits there go on a longer word, out of which no notation is cut.
bool wordGoesOnBefore(std::string_view text, std::size_t at) {
  return at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0x80 && blankLengthBefore(text, at) == 0;
}
bool wordGoesOnAt(std::string_view text, std::size_t at) {
  return at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80 && blankLength(text, at) == 0;
}

// True when a notation with a blank begins at `at` whose second run is a whole word (ended by a
// blank, a line break, a quote, the text's end or `separator`). A height of digits grouped by a
// blank begins none, nor does a word in front of a number ("P5 123.4": 123 is no word; "abc 1e2":
// a word the number rule takes for a number, beyond a double too, is a height, never a notation's
// second run).
bool blankNotationAt(std::string_view text, std::size_t at, std::string_view separator) {
  const std::size_t end = blankNotationRunsEnd(text, at);
  if (end == 0 || !wholeWordEndsAt(text, end, separator)) return false;
  const std::size_t second = text.rfind(' ', end - 1) + 1;
  // Letters and digits alone hold no decimal mark: the number rule reads them alike with either.
  const FieldNumber n = readFieldNumber(text.substr(second, end - second));
  return !(n || n.refusal == FieldRefusal::Range);
}

// With the blank as separator a TK25 sheet's inner blank is a separator too: the quadrant word
// (NW, NO, NE, SW, SO, SE, up to three digits 1 to 4 behind it) that stands behind the sheet's four
// digits [start, end) of `text`, on their line behind blanks, belongs to the sheet. The end of that
// word; `end` when none stands there.
// The end of the quadrant's letters and digits behind the sheet's four digits [start, end), its
// word ended there or not; `end` when no quadrant stands there.
std::size_t tk25QuadrantRunEnd(std::string_view text, std::size_t start, std::size_t end) {
  if (end - start != 4) return end;
  for (std::size_t k = start; k < end; ++k) {
    if (!isDigitChar(text[k])) return end;
  }
  // The blanks behind the sheet: those of one byte looked at here, the wider ones by pastBlanks.
  std::size_t from = end;
  while (from < text.size() && isBlankByte(text[from])) ++from;
  if (from < text.size() && static_cast<unsigned char>(text[from]) >= 0x80) from = pastBlanks(text, from);
  if (from == end || from + 2 > text.size()) return end;
  // Its letters in either case: an ASCII letter and its capital differ in the bit 0x20 alone.
  const char first = static_cast<char>(text[from] & ~0x20), second = static_cast<char>(text[from + 1] & ~0x20);
  if ((first != 'N' && first != 'S') || (second != 'W' && second != 'O' && second != 'E')) return end;
  // Up to three digits 1 to 4 behind the two letters.
  std::size_t to = from + 2;
  while (to < text.size() && to - from < 5 && text[to] >= '1' && text[to] <= '4') ++to;
  return to;
}

std::size_t tk25QuadrantEnd(std::string_view text, std::size_t start, std::size_t end) {
  const std::size_t to = tk25QuadrantRunEnd(text, start, end);
  if (to == end) return end;
  // The word ends there as the one word cut ends it: at the text's end, a blank or a line break.
  if (to == text.size() || isLineBreakByte(text[to])) return to;
  return (static_cast<unsigned char>(text[to]) < 0x80 ? isBlankByte(text[to]) : blankLength(text, to) > 0) ? to : end;
}

// The end of the word behind the sheet's four digits [start, end) of `text` that is a quadrant
// with what a number may start with glued to it (`3546 NW12-7.5`): the glued text may be a height
// or a part of it, so the sheet has two readings. 0 where no such word stands there.
std::size_t tk25GluedQuadrantEnd(std::string_view text, std::size_t start, std::size_t end, char decimalMark) {
  const std::size_t to = tk25QuadrantRunEnd(text, start, end);
  if (to == end || to >= text.size() || isAlnumChar(text[to]) || !startsLikeNumber(text, to, decimalMark)) return 0;
  return wordEndAt(text, to);
}

// Where the TK25 sheet begins whose quadrant word [start, end) of `text` stands behind it, parted
// by blanks of any kind (a tab too), on their line: `start` when no sheet of four digits does.
std::size_t tk25SheetInFront(std::string_view text, std::size_t start, std::size_t end) {
  const std::size_t blanks = beforeBlanks(text, start);
  if (blanks == start || blanks < 4) return start;
  const std::size_t sheet = blanks - 4;
  if (sheet > 0 && isAlnumChar(text[sheet - 1])) return start;
  return tk25QuadrantEnd(text, sheet, blanks) == end ? sheet : start;
}

// True when the notation [start, end) of `text` is letters and digits, single spaces between
// them: written as it stands.
bool plainNotation(std::string_view text, std::size_t start, std::size_t end) {
  for (std::size_t k = start; k < end; ++k) {
    if (isAlnumChar(text[k])) continue;
    if (text[k] != ' ' || k + 1 == end || !isAlnumChar(text[k + 1])) return false;
  }
  return true;
}

// True when a span that notationLeftOf() found is written as it stands: letters and digits, one
// space between two of them. Only a sheet it joined to its quadrant may hold other blanks, right
// behind the sheet's four digits.
bool plainSpan(std::string_view text, const NotationSpan& span) {
  if (span.end - span.start <= 5) return true;
  const char c = text[span.start + 4];
  return c == ' ' ? isAlnumChar(text[span.start + 5]) : c != '\t' && static_cast<unsigned char>(c) < 0x80;
}

// The notation [start, end) of `text` as it is written: a run of blanks inside (between a sheet
// and its quadrant) as the one inner blank.
std::string notationWritten(std::string_view text, std::size_t start, std::size_t end) {
  if (plainNotation(text, start, end)) return std::string(text.substr(start, end - start));
  std::string notation;
  for (std::size_t k = start; k < end;) {
    if (const std::size_t b = blankLength(text, k)) {
      k = pastBlanks(text.substr(0, end), k);
      notation += ' ';
      continue;
    }
    notation += text[k++];
  }
  return notation;
}

// The sheet and its quadrant as one notation, parted by the inner blank, however they were parted.
std::string tk25WithQuadrant(std::string_view text, std::size_t start, std::size_t end, std::size_t quadrantEnd) {
  std::string notation(text.substr(start, end - start));
  notation += ' ';
  notation += text.substr(pastBlanks(text, end), quadrantEnd - pastBlanks(text, end));
  return notation;
}

// True when a sheet and its quadrant begin at `sheet` of the stream, as tk25SheetInStream() finds
// them.
bool tk25SheetAtInStream(TextStream& t, std::int64_t sheet) {
  const auto room = std::min(static_cast<std::int64_t>(kNotationSpanBytes), t.reach() - sheet);
  const std::string_view ahead = t.look(sheet, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
  return ahead.size() >= 4 && tk25QuadrantEnd(ahead, 0, 4) != 4;
}

// The sheet and its quadrant that begin at `sheet` of the stream, four digits and a quadrant word
// behind blanks on their line, looked at within the stream's reach: its written text and the end
// of its quadrant, or nothing (an empty text) where none stands there.
std::pair<std::string, std::int64_t> tk25SheetInStream(TextStream& t, std::int64_t sheet) {
  const auto room = std::min(static_cast<std::int64_t>(kNotationSpanBytes), t.reach() - sheet);
  const std::string_view ahead = t.look(sheet, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
  if (ahead.size() < 4) return {};
  const std::size_t quadrantEnd = tk25QuadrantEnd(ahead, 0, 4);
  if (quadrantEnd == 4) return {};
  return {tk25WithQuadrant(ahead, 0, 4, quadrantEnd), sheet + static_cast<std::int64_t>(quadrantEnd)};
}

// True when a word may begin at `at` of `text`: behind a blank, a line break, a quote or `separator`.
bool wordEdgeBefore(std::string_view text, std::size_t at, std::string_view separator) {
  const char c = text[at - 1];
  return c == '"' || isLineBreakByte(c) || blankLengthBefore(text, at) > 0 ||
         (!separator.empty() && text.substr(0, at).ends_with(separator));
}

// True when [start, end) of `text`, found leftwards from a separator, is a notation's word: it
// holds a digit (letters alone are a code or a name: `Pkt`, `Forstweg`), it is cut out of no word
// that goes on in front of it beyond ASCII or by a mark between digits (`Süd 2`, `12.03.2024`), and
// one run of letters and digits alone is no number the number rule reads (`1e2`).
bool notationWordAt(std::string_view text, std::size_t start, std::size_t end, bool inner, std::string_view separator) {
  // Most notations end with a digit: looked for from the end.
  std::size_t k = end;
  while (k > start && !isDigitChar(text[k - 1])) --k;
  if (k == start) return false;
  if (start > 0 && !wordEdgeBefore(text, start, separator)) {
    // A letter beyond ASCII goes on the word; a mark between digits makes it one that starts like
    // a number (a date, a time).
    const char c = text[start - 1];
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    if (start >= 2 && isDigitChar(text[start - 2]) && std::string_view(".,:-+/'_").find(c) != std::string_view::npos)
      return false;
  }
  // Digits alone are a notation (a sheet `3546`); a number holds an exponent's `e` besides them.
  const std::string_view run = text.substr(start, end - start);
  if (inner || run.find_first_of("eE") == std::string_view::npos || !onlyExponentLetters(run)) return true;
  const FieldNumber n = readFieldNumber(run, {'.', {}, false, false});
  return !(n || n.refusal == FieldRefusal::Range);
}

HeightRules heightRules(const FileOptions& options, HeightMode mode, std::string_view separator) {
  const bool byWidth = mode == HeightMode::InLines && separator.empty();
  return {mode, options.decimalCommaSource ? ',' : '.', separator, byWidth ? options.widthH : 0};
}

}  // namespace

NotationSpan notationLeftOf(std::string_view text, std::size_t s, bool countPassedBlanks, std::string_view separator) {
  std::size_t i = std::min(s, text.size());
  if (i > 0 && text[i - 1] == '"') --i;
  std::size_t passed = 0;
  // Any blank between the notation and its separator is passed over (a line break is none): a
  // space, a tab, a no-break or thin space, each counted as one.
  while (const std::size_t b = blankLengthBefore(text, i)) {
    i -= b;
    ++passed;
  }
  const std::size_t end = i;
  bool inner = false;
  bool lastWasBlank = false;
  while (i > 0) {
    const char c = text[i - 1];
    if (isAlnumChar(c)) {
      lastWasBlank = false;
    } else if (isNotationInnerBlank(c) && !inner && i < end) {
      inner = lastWasBlank = true;
    } else {
      break;
    }
    --i;
  }
  // A blank without a letter or digit in front of it is none inside the notation: the notation
  // begins behind it.
  if (lastWasBlank) ++i;
  // A sheet's quadrant alone: the sheet in front of it, behind blanks of any kind, is its own.
  if (!inner) i = tk25SheetInFront(text.substr(0, end), i, end);
  NotationSpan span{false, i, end};
  span.found =
      end > i && (end - i) + (countPassedBlanks ? passed : 0) >= 3 && notationWordAt(text, i, end, inner, separator);
  return span;
}

NotationSpan notationRightOf(std::string_view text, std::size_t start, int width, bool closedByLetterOrDigit) {
  const auto limit = static_cast<std::size_t>(std::max(0, width));
  std::size_t i = start;
  bool blank = false;
  while (i < text.size() && (limit == 0 || i - start < limit)) {
    const char c = text[i];
    if (isNotationInnerBlank(c) && i > start && !blank) {
      blank = true;
    } else if (!isAlnumChar(c)) {
      break;
    }
    ++i;
  }
  NotationSpan span{false, start, i};
  span.found = i - start >= 3 && !(closedByLetterOrDigit && isNotationInnerBlank(text[i - 1]));
  return span;
}

BlankNotationLineReader::BlankNotationLineReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                                 RecordTexts& record, ErrorSink& errors, bool bySeparator,
                                                 LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)), bySeparator_(bySeparator) {}

int BlankNotationLineReader::read(PointValues& point, std::string& errorLine, long counter) {
  if (const int code = frame(options_.textTakeOver, errorLine, counter); code >= 0) return code;
  // A blank in front of the first field, the blank the separator: read, it would move the
  // notation's field one on.
  if (bySeparator_ && beginsWithBlankSeparator(line_, separatorOf(options_))) {
    return refuseLine(kTextLineBeginsWithBlank, errorLine, counter);
  }
  // The notation is written into the point's own text, whose room is kept from point to point.
  double height = 0.0;
  refusal_ = kTextNotANumber;
  if (!(bySeparator_ ? bySeparator(point.notation, height) : byBlank(point.notation, height))) {
    return refuseLine(refusal_, errorLine, counter);
  }
  if (options_.pointTexts) pointTexts();
  point.h = options_.threeD ? height : 0.0;
  point.x = point.y = 0.0;
  if (linesNoted_) notePoint();
  return kPointRead;
}

void BlankNotationLineReader::notePoint() {
  // The point's stretch widened to whole words, as the ledger holds words whole.
  const std::string_view line = line_;
  const std::string_view sep = bySeparator_ ? separatorOf(options_) : std::string_view();
  const auto edgeBefore = [&](std::size_t at) {
    return at == 0 || blankLengthBefore(line, at) > 0 || isLineBreakByte(line[at - 1]) ||
           (!sep.empty() && line.substr(0, at).ends_with(sep));
  };
  std::size_t a = std::min(pointFrom_, line.size());
  while (!edgeBefore(a)) --a;
  std::size_t b = std::max(a, std::min(pointTo_, line.size()));
  if (b < line.size() && !edgeBefore(b)) b = wordEndAt(line, b, sep);
  notePointLine({{a, b}});
}

bool BlankNotationLineReader::bySeparator(std::string& notation, double& height) {
  const bool pieces = options_.textTakeOver;
  const std::string_view sep = separatorOf(options_);
  // Read from the line with the blanks beside its fields made spaces; the pieces as written.
  std::string_view text = blankedLine(sep);
  std::string_view written = line_;
  if (options_.readPosition > 1) {
    // Separators are counted whole and without overlap; with the blank as separator a run of
    // blanks and tabs parts two fields once.
    std::size_t at = 0;
    std::size_t from = 0;
    for (int n = 1; n < options_.readPosition && at != std::string_view::npos; ++n) {
      if (sep == " ") {
        at = text.find_first_of(kBlankBytes, from);
        from = at == std::string_view::npos ? at : std::min(text.size(), text.find_first_not_of(kBlankBytes, at));
      } else {
        at = text.find(sep, from);
        from = at + sep.size();
      }
    }
    const std::size_t cut = at == std::string_view::npos ? text.size() : from;
    if (pieces) record_.before.append(written.substr(0, cut));
    text = text.substr(cut);
    written = written.substr(cut);
  }
  // With the blank as separator a tab parts the fields as a space does.
  std::size_t s = sep == " " ? text.find_first_of(kBlankBytes) : text.find(sep);
  if (s == std::string_view::npos) {
    // A notation that ends the line needs no separator behind it.
    if (text.size() < 3) return false;
    s = text.size();
  }
  const NotationSpan span = notationLeftOf(text, s, false);
  if (!span.found) return false;
  const char d = options_.decimalCommaSource ? ',' : '.';
  // A sheet whose quadrant behind the blank separator has text glued to it that may be a number.
  if (sep == " " && tk25GluedQuadrantEnd(text, span.start, span.end, d) != 0) {
    refusal_ = kTextValueAmbiguous;
    return false;
  }
  const std::size_t quadrantEnd = sep == " " ? tk25QuadrantEnd(text, span.start, span.end) : span.end;
  // A sheet's quadrant behind the blank separator: the height's field is behind the next one.
  if (quadrantEnd != span.end) s = quadrantEnd;
  const std::size_t behind = std::min(text.size(), s + sep.size());
  std::size_t tail = behind;
  if (options_.threeD) {
    const NotationHeight h = heightBehindSeparator(text, behind, heightRules(options_, HeightMode::InLines, sep));
    if (h.is != NotationHeight::Is::Read) {
      refusal_ = h.reason;
      return false;
    }
    height = h.value;
    tail = h.end;
  }
  if (quadrantEnd != span.end) {
    notation = tk25WithQuadrant(text, span.start, span.end, quadrantEnd);
  } else if (plainSpan(text, span)) {
    notation.assign(text.substr(span.start, span.end - span.start));
  } else {
    notation = notationWritten(text, span.start, span.end);
  }
  const std::size_t offset = line_.size() - written.size();
  pointFrom_ = offset + span.start;
  pointTo_ = offset + tail;
  if (pieces) {
    std::size_t q = span.start;
    if (q > 0 && text[q - 1] == '"') --q;
    record_.before.append(written.substr(0, q));
    record_.after.assign(written.substr(tail));
  }
  return true;
}

bool BlankNotationLineReader::byBlank(std::string& notation, double& height) {
  const bool pieces = options_.textTakeOver;
  std::string_view text = line_;
  if (options_.readPosition > 1) {
    // The read position counts characters, not bytes.
    std::size_t cut = 0;
    for (int n = 1; n < options_.readPosition && cut < text.size(); ++n) cut += characterBytes(text, cut);
    cut = std::min(cut, text.size());
    if (pieces) record_.before.assign(text.substr(0, cut));
    text = text.substr(cut);
  }
  // The first blank behind a letter or digit, and the run of letters and digits in front of it.
  // A sheet's four digits and its quadrant word behind blanks of any kind (a tab too) are one sheet.
  std::size_t blank = std::string_view::npos;
  std::size_t quadrantEnd = 0;
  const auto width = static_cast<std::size_t>(std::max(0, options_.widthX));
  bool seen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isAlnumChar(text[i])) {
      seen = true;
    } else if (seen && (isBlankByte(text[i]) || blankLength(text, i) > 0)) {
      // One space with a letter or digit behind it: the notation is found as written, a sheet
      // with its quadrant too.
      if (text[i] == ' ' && i + 1 < text.size() && isAlnumChar(text[i + 1])) {
        blank = i;
        break;
      }
      const bool sheet = i >= 4 && (i == 4 || !isAlnumChar(text[i - 5]));
      const std::size_t q = sheet ? tk25QuadrantEnd(text, i - 4, i) : i;
      // The sheet, its inner blank and its quadrant as tk25WithQuadrant() writes them.
      if (q != i && (width == 0 || 5 + q - pastBlanks(text, i) <= width)) quadrantEnd = q;
      if (quadrantEnd == 0 && !isNotationInnerBlank(text[i])) continue;
      blank = i;
      break;
    }
  }
  if (blank == std::string_view::npos) return false;
  std::size_t start = blank;
  while (start > 0 && isAlnumChar(text[start - 1])) --start;
  if (quadrantEnd == 0 && (blank - start != 4 || !isDigitChar(text[start]))) {
    // Where the first run is no sheet's digits, a sheet with its quadrant further on the line
    // is the notation whatever words stand in front of it (`GR 3546 NW412`: `GR` is text), as
    // across lines.
    for (std::size_t k = blank; k + 4 < text.size(); ++k) {
      if (!isDigitChar(text[k]) || isAlnumChar(text[k - 1]) || blankLengthBefore(text, k) == 0) continue;
      const std::size_t q = tk25QuadrantEnd(text, k, k + 4);
      if (q == k + 4 || (width != 0 && 5 + q - pastBlanks(text, k + 4) > width)) continue;
      start = k;
      blank = k + 4;
      quadrantEnd = q;
      break;
    }
  }
  NotationSpan span{true, start, quadrantEnd};
  if (quadrantEnd == 0) {
    // One space with a letter or digit behind it, as nearly every notation is written: its second
    // run ends the notation, within the width of x.
    std::size_t end = blank + 1;
    while (end < text.size() && isAlnumChar(text[end])) ++end;
    if (text[blank] == ' ' && end > blank + 1 && (width == 0 || end - start <= width)) {
      span.end = end;
    } else {
      span = notationRightOf(text, start, options_.widthX, true);
    }
  }
  if (!span.found || wordGoesOnBefore(text, span.start) || wordGoesOnAt(text, span.end)) return false;
  // In 2D what a number may start with glued to the notation's end (`3546 NW12-7.5`) may be its
  // height or a part of it: two readings (in 3D the height's rule refuses it).
  if (!options_.threeD && span.end < text.size() && mayGlueNumberByte(text[span.end]) &&
      startsLikeNumber(text, span.end, options_.decimalCommaSource ? ',' : '.')) {
    refusal_ = kTextValueAmbiguous;
    return false;
  }
  std::size_t tail = span.end;
  // What stands between the notation and its height: [span.end, betweenEnd).
  std::size_t betweenEnd = span.end;
  if (options_.threeD) {
    const NotationHeight h = heightBehindNotation(text, tail, heightRules(options_, HeightMode::InLines, {}));
    if (h.is != NotationHeight::Is::Read) {
      refusal_ = h.reason;
      return false;
    }
    betweenEnd = beforeBlanks(text, h.begin);
    tail = h.end;
    height = h.value;
  }
  if (quadrantEnd != 0 && !(text[blank] == ' ' && isAlnumChar(text[blank + 1]))) {
    notation = tk25WithQuadrant(text, span.start, blank, quadrantEnd);
  } else {
    // As it stands: letters and digits, one space between a sheet and its quadrant. From the
    // bytes: a substring's bounds check costs every point more than the rest of this step.
    notation.assign(text.data() + span.start, span.end - span.start);
  }
  pointFrom_ = (line_.size() - text.size()) + span.start;
  pointTo_ = (line_.size() - text.size()) + tail;
  if (pieces) {
    record_.before.append(text.substr(0, span.start));
    record_.between2.assign(text.data() + span.end, betweenEnd - span.end);
    record_.after.assign(text.substr(tail));
  }
  return true;
}

void BlankNotationLineReader::pointTexts() {
  const std::string_view sep = separatorOf(options_);
  const auto word = [&](int position) {
    if (bySeparator_) return trimmedText(FASTTOKENWHITECOUNT3(line_, sep, static_cast<std::size_t>(position)));
    std::size_t first = 0, last = 0;
    return trimmedText(FASTTOKENWHITEPOS(line_, kWordDelimiters, static_cast<std::size_t>(position), first, last));
  };
  if (options_.pointNamePosition > 0) record_.pointName = word(options_.pointNamePosition);
  if (options_.pointDescriptionPosition > 0) record_.pointDescription = word(options_.pointDescriptionPosition);
}

BlankNotationBlockReader::BlankNotationBlockReader(LargeFile& file, std::int64_t start, const FileOptions& options,
                                                   const RunTexts& texts, ErrorSink& errors, bool bySeparator,
                                                   std::size_t readBytes)
    : StreamPointReader(file, start, readBytes, TextStream::kLongestSpan, texts, errors),
      options_(options),
      bySeparator_(bySeparator),
      noted_(start) {
  asksWordStart_ = !bySeparator;
  // Found by its blank a word ends at a semicolon too, as the search for a height cuts it.
  if (!bySeparator) wordCut_ = ";";
}

int BlankNotationBlockReader::readPoint(PointValues& point, std::string& errorLine) {
  pointFrom_ = -1;
  if (bySeparator_) return notationsBySeparator(point, errorLine, options_, true);
  const int code = byBlank(point, errorLine);
  if (ledger_ != nullptr) noteCall(code);
  return code;
}

int BlankNotationBlockReader::namedApart(std::int64_t from, std::int64_t to, bool inWord, char decimalMark,
                                         std::string_view separator, bool within, std::string& errorLine,
                                         int otherwise) {
  const WordSpan n = numberPassedOver(stream_, from, to, inWord, decimalMark, separator, within);
  if (n.begin < 0) return otherwise;
  position_ = n.end;
  pointFrom_ = n.begin;
  return pointFailed(errorLine, kTextNumberApart);
}

std::int64_t BlankNotationBlockReader::wordStartAt(std::int64_t at, std::int64_t floor) {
  TextStream& t = stream_;
  const std::string_view sep = bySeparator_ ? separatorOf(options_) : wordCut_;
  const auto edge = [&](std::int64_t k) {
    if (k - 1 < t.first() || !t.has(k - 1)) return true;
    const char c = t[k - 1];
    if (isBlankByte(c) || isLineBreakByte(c)) return true;
    const std::int64_t back = std::max(t.first(), k - 4);
    if (blankLengthBefore(t.text(back, k), static_cast<std::size_t>(k - back)) > 0) return true;
    const auto n = static_cast<std::int64_t>(sep.size());
    return n > 0 && k - n >= t.first() && t.look(k - n, sep.size()) == sep;
  };
  while (at > floor && !edge(at)) --at;
  return at;
}

std::int64_t BlankNotationBlockReader::wordEndFrom(std::int64_t at) {
  if (wordStartAt(at, at - 1) == at || !stream_.has(at)) return at;
  return wordEndInStream(stream_, at, bySeparator_ ? separatorOf(options_) : wordCut_);
}

void BlankNotationBlockReader::noteCall(int code) {
  // The stretch of the call widened to whole words, as the ledger holds words whole: what a call
  // in front noted stays noted.
  const std::int64_t to =
      std::max(noted_, wordEndFrom(code == kSourceEnd ? std::max(position_, stream_.end()) : position_));
  std::int64_t from = noted_;
  if ((code == kPointRead || code == kReadError) && pointFrom_ >= 0) {
    const std::int64_t split = std::min(to, wordStartAt(std::max(pointFrom_, noted_), noted_));
    noteWords(from, split, WordFate::Text);
    from = split;
  }
  noteWords(from, to, code == kPointRead ? WordFate::InPoint : code == kReadError ? WordFate::Refused : WordFate::Text);
  noted_ = to;
}

bool BlankNotationBlockReader::sameWalkFrom(std::int64_t start) {
  TextStream& t = stream_;
  const WalkAhead& w = walkAhead_;
  if (w.from < 0 || start < w.from || start - 1 < t.first() || t.overrun()) return false;
  // Behind an ASCII byte that is no letter or digit (in front of `start` or at it) the walk stands
  // as it stood there: no run, no word going on. Only whether it has seen a letter or digit may
  // differ, and a walk that has seen none finds no blank sooner; the one found stays found where
  // letters or digits stand right in front of it.
  const auto plain = [&](std::int64_t at) {
    return t.has(at) && static_cast<unsigned char>(t[at]) < 0x80 && !isAlnumChar(t[at]);
  };
  if (start > w.from && !plain(start - 1) && !plain(start)) return false;
  if (w.heldTo >= 0) return start < w.heldTo;
  if (w.blank < 0) return t.end() >= 0 && start < t.end() && t.end() <= t.reach();
  return start < w.run && w.run < w.blank && w.blank + 6 < t.reach();
}

int BlankNotationBlockReader::notationWordAlone(std::int64_t from, std::int64_t to, PointValues& point,
                                                std::string& errorLine) {
  TextStream& t = stream_;
  const char d = options_.decimalCommaSource ? ',' : '.';
  const auto failed = [&](int reason) { return pointFailed(errorLine, reason); };
  position_ = from;
  t.keep(from);
  if (wordKind(t.text(from, to), {d, true}) == WordKind::GluedNotation) {
    position_ = to;
    return failed(kTextNotationValueBehind);
  }
  return notationPointFound(t, from, to, options_, blankNotationAt, position_, point, failed);
}

int BlankNotationBlockReader::byBlank(PointValues& point, std::string& errorLine) {
  TextStream& t = stream_;
  const std::int64_t start = position_;
  const auto limit = static_cast<std::int64_t>(std::max(0, options_.widthX));
  const auto failed = [&](int reason) { return pointFailed(errorLine, reason); };
  {
    // Most calls find, in the bytes the stream holds, ASCII text in which no number may start, then
    // a run of letters and digits, one space and letters behind it (`1010 NW1`), ended by an ASCII
    // byte that is none: the notation the walk below finds there, read without its looks byte by
    // byte. Anything else is left to the walk.
    const std::string_view h = t.held(start);
    std::size_t i = 0;
    while (i < h.size() && !isAlnumChar(h[i]) && !mayStartNumberByte(h[i])) ++i;
    std::size_t b = i;
    while (b < h.size() && isAlnumChar(h[b])) ++b;
    if (b > i && b + 5 < h.size() && h[b] == ' ' && isLetterChar(h[b + 1])) {
      std::size_t e = b + 2;
      while (e < h.size() && isAlnumChar(h[e])) ++e;
      const auto from = start + static_cast<std::int64_t>(i), end = start + static_cast<std::int64_t>(e);
      if (e < h.size() && static_cast<unsigned char>(h[e]) < 0x80 && (limit == 0 || end - from <= limit) &&
          from - start < kLongestWay) {
        position_ = from;
        t.keep(from);
        pointFrom_ = from;
        return notationPointFound(t, from, end, options_, blankNotationAt, position_, point, failed);
      }
    }
  }
  // The first blank behind a letter or digit, with more than blanks behind it, the run of letters
  // and digits in front of it.
  bool seen = false;
  std::int64_t run = start;
  // Whether a character of more than ASCII that is no blank stands in front of the run of letters
  // and digits: the run then goes on a longer word, out of which no notation is cut.
  bool wordInFront = false, runInWord = false;
  std::int64_t blankEnd = start;
  // The first byte passed that a number may start with: the walk keeps it in the stream.
  std::int64_t numberFrom = -1;
  const auto walk = [&] {
    return walkToNotation(
        t, position_, run,
        [&](std::int64_t at, auto& holds) {
          if (isAlnumChar(t[at])) {
            if (at == run) runInWord = wordInFront;
            seen = true;
            return NotationWalkStep::InRun;
          }
          if (numberFrom < 0 && mayStartNumberByte(t[at])) numberFrom = at;
          // Only a character beyond ASCII goes on a word; an ASCII blank ends in front of the next byte.
          wordInFront = false;
          if (static_cast<unsigned char>(t[at]) >= 0x80) {
            if (const std::size_t n = t.blankOrBreakAt(at)) blankEnd = at + static_cast<std::int64_t>(n);
            wordInFront = at >= blankEnd;
          }
          // A sheet's four digits with its quadrant behind blanks of any kind (a tab too). A space stops
          // the walk as a notation's inner blank whether or not a quadrant stands behind it (only blanks
          // up to the end stand behind none).
          if (seen && isBlankByte(t[at]) && !isNotationInnerBlank(t[at]) && at - run == 4 &&
              tk25SheetAtInStream(t, run)) {
            return NotationWalkStep::Start;
          }
          if (!isNotationInnerBlank(t[at]) || !seen) return NotationWalkStep::Passed;
          // A sheet with its quadrant behind the blank is the notation, and the word in front of it is
          // none of its (`GR 3546 NW412`): it passes.
          if (holds(at + 5) && isDigitChar(t[at + 1]) && !(at - run == 4 && tk25SheetAtInStream(t, run)) &&
              tk25SheetAtInStream(t, at + 1)) {
            return NotationWalkStep::Passed;
          }
          std::int64_t behind = at + 1;
          while (holds(behind) && isNotationInnerBlank(t[behind])) ++behind;
          return !t.has(behind) && !t.overrun() ? NotationWalkStep::End : NotationWalkStep::Start;
        },
        &numberFrom);
  };
  std::int64_t blank = -1;
  const char d = options_.decimalCommaSource ? ',' : '.';
  if (sameWalkFrom(start) && walkAhead_.heldTo >= 0) {
    // The numbers a walk in front kept: the next one is named, or the walk goes on as ever.
    const std::int64_t heldTo = walkAhead_.heldTo;
    walkAhead_ = {};
    if (const int code = namedApart(start, heldTo, startsInWord_, d, wordCut_, false, errorLine, kNoNotationHere);
        code != kNoNotationHere) {
      walkAhead_ = {start, -1, -1, false, heldTo};
      return code;
    }
  }
  if (sameWalkFrom(start)) {
    run = walkAhead_.run;
    blank = walkAhead_.blank;
    runInWord = walkAhead_.runInWord;
  } else {
    blank = walk();
    walkAhead_ = {};
    if (blank >= 0 || (blank == -1 && !t.overrun() && t.end() >= 0)) walkAhead_ = {start, run, blank, runInWord};
    // A walk that kept a number passed on its way up to the reach or a long way's end names it
    // first, and the calls behind it the others it passed.
    const bool heldUp = blank == kWalkLongWay || (blank == -1 && t.overrun());
    if (heldUp && numberFrom >= 0 && numberFrom >= t.mark()) {
      const std::int64_t heldTo = blank == kWalkLongWay ? position_ : t.reach();
      const std::int64_t longWayEnd = position_;
      position_ = start;
      if (const int code = namedApart(start, heldTo, startsInWord_, d, wordCut_, false, errorLine, kNoNotationHere);
          code != kNoNotationHere) {
        walkAhead_ = {start, -1, -1, false, heldTo};
        return code;
      }
      position_ = longWayEnd;
    }
  }
  // What the call passes over in [from, to): a number there is named and the call ends behind it,
  // else it ends with `code`.
  const auto passed = [&](std::int64_t from, std::int64_t to, bool inWord, int code) {
    // Most of what lies between two notations holds no byte a number may start with.
    std::int64_t k = std::max(from, t.mark());
    while (k < to && t.has(k) && !mayStartNumberByte(t[k])) ++k;
    if (k == to) return code;
    const WordSpan n = numberPassedOver(t, from, to, inWord, d, wordCut_, false, true);
    if (n.begin < 0) return code;
    pointFrom_ = n.begin;
    if (!n.notation) {
      position_ = n.end;
      return pointFailed(errorLine, kTextNumberApart);
    }
    // A word of a notation's shape with no blank inside (`2020NW`, `abc5`) is written as it
    // stands, as a reader by separator writes it, and the transformation names it; one with what
    // a number may start with glued to it has two readings.
    return notationWordAlone(n.begin, n.end, point, errorLine);
  };
  if (blank == kWalkLongWay) return passed(start, position_, startsInWord_, kSkipped);
  // A line or a run of letters and digits longer than the stream holds is passed over up to the
  // end of the run at its reach.
  const auto pastTheReach = [&] {
    std::int64_t e = t.reach();
    do {
      t.keep(e);
      while (t.has(e) && isAlnumChar(t[e])) ++e;
    } while (t.overrun());
    position_ = e;
    return kSkipped;
  };
  if (blank < 0) {
    if (t.overrun()) return pastTheReach();
    position_ = std::max(t.end(), start + 1);
    return passed(start, t.end(), startsInWord_, kSkipped);
  }
  // What stands in front of the run of letters and digits is passed over: a number there is named
  // (most of it holds no byte a number may start with).
  std::int64_t k = std::max(start, t.mark());
  while (k < run && !mayStartNumberByte(t[k])) ++k;
  if (k < run) {
    if (const int code = passed(start, run, startsInWord_, kNoNotationHere); code != kNoNotationHere) return code;
  }
  t.keep(run);
  std::int64_t runEnd = blank + 1;
  while (t.has(runEnd) && isAlnumChar(t[runEnd])) ++runEnd;
  if (t.overrun()) return pastTheReach();
  std::int64_t notationFrom = blank;
  while (notationFrom > run && isAlnumChar(t[notationFrom - 1])) --notationFrom;
  const bool wordGoesOn =
      (notationFrom == run && runInWord) ||
      (t.has(runEnd) && static_cast<unsigned char>(t[runEnd]) >= 0x80 && t.blankOrBreakAt(runEnd) == 0);
  if ((notationFrom == blank && runEnd == blank + 1) || wordGoesOn) {
    position_ = runEnd;
    return passed(run, runEnd, insideWordAt(t, run, true), kSkipped);
  }
  position_ = notationFrom;
  t.keep(notationFrom);
  if (!t.has(notationFrom + 1)) return kSourceEnd;
  // Letters and digits, one blank behind one of them, within the width of x; a sheet with its
  // quadrant behind blanks of any kind as one sheet.
  std::int64_t notationEnd = notationFrom;
  // A sheet and its quadrant parted by one space are found as any notation is, and written as they
  // stand.
  const bool oneSpace = t[blank] == ' ' && t.has(blank + 1) && isAlnumChar(t[blank + 1]);
  auto [written, quadrantEnd] = blank - notationFrom == 4 && !oneSpace ? tk25SheetInStream(t, notationFrom)
                                                                       : std::pair<std::string, std::int64_t>{};
  if (!written.empty() && (limit == 0 || static_cast<std::int64_t>(written.size()) <= limit)) {
    notationEnd = quadrantEnd;
  } else if (oneSpace && notationFrom < blank && (limit == 0 || runEnd - notationFrom <= limit)) {
    // Two runs parted by one space: the second run's end, found above, ends the notation.
    notationEnd = runEnd;
  } else {
    written.clear();
    bool inner = false;
    for (; t.has(notationEnd) && (limit == 0 || notationEnd - notationFrom < limit); ++notationEnd) {
      if (isNotationInnerBlank(t[notationEnd]) && notationEnd > notationFrom && !inner) {
        inner = true;
      } else if (!isAlnumChar(t[notationEnd])) {
        break;
      }
    }
  }
  if (notationEnd - notationFrom < 3) {
    // Too short for a notation (`3 ?x`): passed over, a number there named.
    position_ = std::max(notationEnd, notationFrom + 1);
    return passed(notationFrom, position_, insideWordAt(t, notationFrom, true), kSkipped);
  }
  pointFrom_ = notationFrom;
  return notationPointFound(t, notationFrom, notationEnd, options_, blankNotationAt, position_, point, failed, written);
}

}  // namespace vdm::filetrans
