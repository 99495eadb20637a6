// Readers of notation texts that may hold one blank inside.
#include "filetrans/blanknotationreader.h"
#include "filetrans/linefields.h"
#include "filetrans/notationcells.h"
#include "filetrans/textparts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

std::string_view separatorOf(const FileOptions& options) { return separatorOrDefault(options.sourceSeparator); }

// ---- Sheets and notations among the lexer's words ----

bool allDigits(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return isDigitChar(c); });
}
bool allLetters(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return isLetterChar(c); });
}
bool allAlnum(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return isAlnumChar(c); });
}

bool isQuadrant(std::string_view w) { return quadrantRun(w) == w.size() && !w.empty(); }
// A quadrant with text glued to it (`NW12-7.5`, `NW12"5"`, `NW12/12.5`, `NW12é`).
bool isGluedQuadrant(std::string_view w) { return gluedBehind(w, quadrantRun(w)); }

// The run of ASCII letters and digits that begins the word.
std::size_t alnumRun(std::string_view w) {
  std::size_t k = 0;
  while (k < w.size() && isAlnumChar(w[k])) ++k;
  return k;
}

// Whether two words make a notation with a blank that is no sheet (`32U 12345`): letters and
// digits parted by one space, a letter among them, no name with its digits (`Pkt 12`), no number
// in front, none an exponent makes behind (`abc 1e2`: a height). `second` is the second word's run
// of letters and digits.
bool pairShape(std::string_view a, WordKind aKind, std::string_view second, WordKind bKind) {
  if (!allAlnum(a) || second.empty() || !allAlnum(second) || aKind == WordKind::Number) return false;
  if (allLetters(a) && allDigits(second)) return false;
  if (allDigits(a) && allDigits(second)) return false;
  return allDigits(second) || bKind != WordKind::Number;
}

// 1 for an ASCII digit, 2 for an ASCII letter, 0 for any other byte.
constexpr std::array<unsigned char, 256> kAlnumMarks = [] {
  std::array<unsigned char, 256> marks{};
  for (int c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    marks[static_cast<std::size_t>(c)] = b >= '0' && b <= '9' ? 1 : letter ? 2 : 0;
  }
  return marks;
}();

// Asked of every word the reader by the sheet's blank looks at.
WordShape shapeOf(std::string_view w) {
  WordShape s;
  unsigned marks = 0;
  for (unsigned m = 0; s.run < w.size() && (m = kAlnumMarks[static_cast<unsigned char>(w[s.run])]) != 0; ++s.run)
    marks |= m;
  s.whole = s.run == w.size() && s.run > 0;
  s.runLetters = marks == 2u;
  s.runDigits = marks == 1u;
  s.sheetDigits = s.whole && s.runDigits && s.run == 4;
  const std::size_t quadrant = quadrantRun(w);
  s.quadrant = quadrant != 0 && quadrant == w.size();
  s.gluedQuadrant = !s.quadrant && gluedBehind(w, quadrant);
  s.gluedRun = !s.whole && gluedBehind(w, s.run);
  s.pairRun = s.whole ? s.run : s.run == 0 || s.gluedRun || static_cast<unsigned char>(w[s.run]) >= 0x80 ? 0 : s.run;
  return s;
}

// pairShape() of shapes: `a` whole, `b`'s run of `bRun` letters and digits, `bKind` its kind where
// it is the whole word.
bool pairShapeOf(const WordShape& a, WordKind aKind, const WordShape& b, std::size_t bRun, WordKind bKind) {
  if (!a.whole || bRun == 0 || aKind == WordKind::Number) return false;
  if ((a.runLetters || a.runDigits) && b.runDigits) return false;
  return b.runDigits || bKind != WordKind::Number;
}

// Asked of nearly every line, most of them a sheet: the cheap tests first, inlined.
[[gnu::always_inline]] inline bool sheetAt(const std::vector<SheetWord>& words, std::size_t i) {
  if (i + 1 >= words.size()) return false;
  const SheetWord& a = words[i];
  const SheetWord& b = words[i + 1];
  if (a.text.size() != 4 || a.quoted || !b.joined || b.quoted || b.text.size() < 2 || b.text.size() > 5) return false;
  for (const char c : a.text) {
    if (!isDigitChar(c)) return false;
  }
  return isQuadrant(b.text);
}
bool gluedSheetAt(const std::vector<SheetWord>& words, std::size_t i) {
  return i + 1 < words.size() && words[i].text.size() == 4 && allDigits(words[i].text) && !words[i].quoted &&
         words[i + 1].joined && !words[i + 1].quoted && isGluedQuadrant(words[i + 1].text);
}

// Two words of letters and digits parted by one space, a letter among them, that are no name with
// its digits (`Pkt 12`), begin with no number and end with none an exponent makes (`abc 1e2`: a
// height): a notation with a blank that is no sheet (`32U 12345`).
// The run of letters and digits of a second word that ends a pair: the word whole, or its run where
// punctuation that glues no number to it stands behind (`32U 12345:`); 0 where none does.
std::size_t pairRun(std::string_view b) {
  const std::size_t run = alnumRun(b);
  return run == b.size() ? run : 0;
}

bool pairAt(const std::vector<SheetWord>& words, std::size_t i) {
  if (i + 1 >= words.size() || !words[i + 1].oneSpace || words[i].quoted || words[i + 1].quoted) return false;
  const std::string_view b = words[i + 1].text;
  const std::size_t run = pairRun(b);
  return pairShape(words[i].text, words[i].kind, b.substr(0, run),
                   run == b.size() ? words[i + 1].kind : WordKind::Text);
}
// Such a pair with what a number may start with glued to its second word (`32U 12345.5`).
bool gluedPairAt(const std::vector<SheetWord>& words, std::size_t i) {
  if (i + 1 >= words.size() || !words[i + 1].oneSpace || words[i].quoted || words[i + 1].quoted) return false;
  const std::string_view b = words[i + 1].text;
  const std::size_t run = alnumRun(b);
  return gluedBehind(b, run) && pairShape(words[i].text, words[i].kind, b.substr(0, run), WordKind::Text);
}

// Digits alone right behind a name's word on its line (`Pkt 12`, `Süd 2`), the name from word
// `nameFrom` on: the name's.
bool nameDigitsAt(const std::vector<SheetWord>& words, std::size_t k, std::size_t nameFrom) {
  return k > nameFrom && words[k].joined && !words[k].quoted && allDigits(words[k].text) &&
         words[k - 1].kind == WordKind::Name && !words[k - 1].quoted;
}

// Where the blanks in front of word `k` begin: its start where none stand there.
std::size_t leadOf(const std::vector<SheetWord>& words, std::size_t k) {
  return words[k].joined ? words[k - 1].to : words[k].lead;
}

// A word meant as a value: a number, a word that starts like one (a quoted one is text), a glued
// notation, a lone mark with one of them right behind it.
bool valueWord(const std::vector<SheetWord>& words, std::size_t k) {
  const WordKind kind = words[k].kind;
  if (kind == WordKind::LoneMark) {
    return k + 1 < words.size() && words[k + 1].joined &&
           (words[k + 1].kind == WordKind::Number || words[k + 1].kind == WordKind::NumberLike);
  }
  return kind == WordKind::Number || (kind == WordKind::NumberLike && !words[k].quoted) ||
         kind == WordKind::GluedNotation;
}

// The notation among a line's words: the first sheet with its quadrant, or the first other notation
// with a blank in front of no sheet, within `width` characters (0: any); a sheet whose quadrant has
// text glued to it is `glued`.
NotationFound notationAmong(const std::vector<SheetWord>& words, std::string_view text, std::size_t width) {
  NotationFound out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (sheetAt(words, i)) {
      std::string written(words[i].text);
      written += ' ';
      written += words[i + 1].text;
      if (width == 0 || written.size() <= width) {
        out.first = static_cast<long>(i);
        out.last = static_cast<long>(i) + 1;
        out.end = words[i + 1].to;
        out.written = std::move(written);
        return out;
      }
    }
    if (gluedSheetAt(words, i) || (gluedPairAt(words, i) && !sheetAt(words, i + 1))) {
      out.glued = true;
      return out;
    }
    if (pairAt(words, i) && !sheetAt(words, i + 1) && !gluedSheetAt(words, i + 1)) {
      std::size_t end = words[i + 1].from + pairRun(words[i + 1].text);
      if (width != 0 && end - words[i].from > width) {
        // A width that ends on the blank or in front of it leaves no notation with a blank.
        if (width <= words[i].text.size() + 1) return out;
        end = words[i].from + width;
        out.cut = true;
      }
      out.first = static_cast<long>(i);
      out.last = static_cast<long>(i) + 1;
      out.end = end;
      out.written.assign(text.substr(words[i].from, end - words[i].from));
      return out;
    }
  }
  return out;
}

// The word of a notation's height in lines, looked for from word `from` on: the first word meant as
// a value; a name's digits only where no other stands behind them.
long heightWordAmong(const std::vector<SheetWord>& words, long from) {
  long weak = -1;
  const auto first = static_cast<std::size_t>(std::max(0L, from));
  for (std::size_t k = first; k < words.size(); ++k) {
    if (!valueWord(words, k)) continue;
    if (nameDigitsAt(words, k, first)) {
      weak = static_cast<long>(k);
      continue;
    }
    return static_cast<long>(k);
  }
  return weak;
}

// The end of the height's word with the digit groups one blank behind it (`5 500`), as the number
// rule of a line's field groups them.
std::size_t groupsEnd(const std::vector<SheetWord>& words, long h, std::string_view text) {
  std::size_t end = words[static_cast<std::size_t>(h)].to;
  for (auto k = static_cast<std::size_t>(h) + 1; k < words.size() && words[k].oneBlank; ++k) {
    const std::string_view w = words[k].text;
    if (w.size() < 3 || !allDigits(w.substr(0, 3)) || (w.size() > 3 && w[3] != '.' && w[3] != ',')) break;
    end = words[k].to;
  }
  return std::min(end, text.size());
}

// ---- The notation that ends its field, by separator ----

// The run of ASCII letters and digits that ends [from, to) of `text`: where it begins (`to` where
// the word ends in another byte), and kAlnumMarks or-ed over it.
struct AlnumTail {
  std::size_t from = 0;
  unsigned marks = 0;
};
[[gnu::always_inline]] inline AlnumTail alnumTail(std::string_view text, std::size_t from, std::size_t to) {
  AlnumTail tail{from, 0};
  for (std::size_t k = from; k < to; ++k) {
    const unsigned m = kAlnumMarks[static_cast<unsigned char>(text[k])];
    tail.marks = m == 0 ? 0 : tail.marks | m;
    if (m == 0) tail.from = k + 1;
  }
  return tail;
}

// alnumTail() of a word up to `to`: a notation's word opened by no quote is letters and digits
// alone, both among them, and needs no look.
[[gnu::always_inline]] inline AlnumTail wordTail(std::string_view text, const FieldWord& w, std::size_t to) {
  if (w.kind == WordKind::Notation && to == w.to && text[w.from] != '"') return {w.from, 3u};
  return alnumTail(text, w.from, to);
}

// The notation that ends a field at `s` of `text`, from the field's last words (`n` of them, at
// most three, the last one ending the field but for blanks). Letters and digits, one space between
// two words of them; a quote right in front of `s` and blanks there are passed over. At least 3
// characters, the inner blank counted. It holds a digit, is cut out of no word that goes on in front
// of it (beyond ASCII, or by a mark between digits: `12.03.2024`), and one run alone is no number
// (`1e2`).
void notationEndingField(std::string_view text, const FieldWord* words, int n, std::size_t s, FieldNotation& r) {
  r = {};
  if (n == 0) return;
  int e = n - 1;
  std::size_t end = words[e].to;
  if (end == s && text[s - 1] == '"') {
    end = s - 1;
    if (end == words[e].from) {
      // The quote alone: the word in front of its blanks ends the notation.
      if (e == 0 || words[e].lead == words[e].from || words[e - 1].to != words[e].lead) return;
      end = words[--e].to;
    }
  }
  const FieldWord& w = words[e];
  const AlnumTail tail = wordTail(text, w, end);
  if (tail.from == end) return;
  r.start = tail.from;
  r.end = end;
  unsigned marks = tail.marks;
  // The word the notation begins in, and whether one space parts its two words.
  std::size_t partFrom = w.from;
  bool inner = false;
  const bool whole = tail.from == w.from && w.lead < w.from;
  const bool wordInFront = e > 0 && words[e - 1].to == w.lead;
  if (whole && text[w.from - 1] == ' ') {
    // A space in front of a word of letters and digits is the inner blank where it is the only
    // blank there and a letter or digit stands in front of it.
    inner = true;
    if (wordInFront && w.from - w.lead == 1) {
      const FieldWord& p = words[e - 1];
      if (const AlnumTail first = wordTail(text, p, p.to); first.from < p.to) {
        r.start = first.from;
        r.second = w.from;
        r.pair = true;
        partFrom = p.from;
        marks |= first.marks;
      }
    }
  } else if (whole && wordInFront && isQuadrant(std::string_view(text.data() + w.from, end - w.from))) {
    // A sheet's quadrant behind other blanks: the sheet's four digits in front of them are its own.
    const FieldWord& p = words[e - 1];
    if (const AlnumTail sheet = wordTail(text, p, p.to); p.to - sheet.from == 4 && sheet.marks == 1u) {
      r.start = sheet.from;
      r.second = w.from;
      r.sheet = true;
      partFrom = p.from;
      marks |= 1u;
    }
  }
  // It holds a digit: letters alone are a code or a name.
  if (r.end - r.start < 3 || (marks & 1u) == 0) return;
  // Cut out of its word where that word goes on with it (a letter beyond ASCII, a date, a time):
  // none is.
  if (wordGoesOnInFront(text, partFrom, r.start)) return;
  // Digits alone are a notation (a sheet `3546`); a number holds an exponent's `e` besides them.
  const std::string_view run(text.data() + r.start, r.end - r.start);
  if (!inner && (marks & 2u) != 0 && onlyExponentLetters(run)) {
    const FieldNumber number = readFieldNumber(run, {'.', {}, false, false});
    if (number || number.refusal == FieldRefusal::Range) return;
  }
  r.found = true;
}

// The field that ends at the first separator `lexer` gives in `text` (with the blank as separator,
// at the first run of blanks that holds a space or a tab; `separated`: the text is a field cut at
// its separator), with the notation that ends it. `separator` is the lexer's own, where it has one:
// standing right behind a word it is the token the lexer gives next.
[[gnu::always_inline]] inline void fieldOf(TextLexer& lexer, std::string_view text, std::string_view separator,
                                           bool blankSeparator, bool separated, FieldEnd& out) {
  out.s = text.size();
  out.separated = separated;
  out.hasBehind = false;
  // The field's last three words, the last one at the back.
  FieldWord last[3];
  int n = 0;
  std::size_t front = 0;  // where the token in front of the next one ends
  bool frontIsWord = false;
  for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
    const auto from = static_cast<std::size_t>(t.from), to = static_cast<std::size_t>(t.to);
    // A run of blanks that holds a space or a tab holds nothing else: the wider blanks beside them
    // stand as tabs in the line read.
    if (blankSeparator && t.blankInFront && isBlankByte(text[from - 1])) {
      out.s = front;
      out.separated = true;
      if (t.type == TokenType::Word) {
        out.behind = {from, to, front, t.kind};
        out.hasBehind = true;
      }
      break;
    }
    if (t.type == TokenType::Word) {
      if (n == 3) {
        last[0] = last[1];
        last[1] = last[2];
        n = 2;
      }
      last[n++] = {from, to, t.blankInFront ? front : from, t.kind};
      frontIsWord = true;
      front = to;
      if (to == text.size()) break;
      if (!separator.empty() && text[to] == separator[0] &&
          (separator.size() == 1 || text.substr(to).starts_with(separator))) {
        out.s = to;
        out.separated = true;
        break;
      }
      continue;
    }
    if (t.type == TokenType::Separator) {
      out.s = from;
      out.separated = true;
      break;
    }
    if (from == text.size()) break;
    frontIsWord = false;
    front = to;
  }
  // Only blanks may stand between the notation and the field's end.
  if (frontIsWord) {
    notationEndingField(text, last, n, out.s, out.notation);
  } else {
    out.notation = {};
  }
}

// Four ASCII digits, one space and a quadrant (`NW`, `NO`, `NE`, `SW`, `SO`, `SE`, either case, up
// to three digits 1 to 4) at the start of the text, and behind it what `behind(bytes, end, size)`
// takes: where the quadrant ends, 0 where the text begins otherwise. Each byte is looked at once,
// from the front: no word is cut, none classified.
template <class Behind>
inline std::size_t plainSheetAt(std::string_view text, Behind behind) {
  const std::size_t n = text.size();
  if (n < 7) return 0;
  const char* const p = text.data();
  if (kAlnumMarks[static_cast<unsigned char>(p[0])] != 1u || kAlnumMarks[static_cast<unsigned char>(p[1])] != 1u ||
      kAlnumMarks[static_cast<unsigned char>(p[2])] != 1u || kAlnumMarks[static_cast<unsigned char>(p[3])] != 1u ||
      p[4] != ' ') {
    return 0;
  }
  const std::size_t quadrant = quadrantRun(text.substr(5));
  if (quadrant == 0) return 0;
  const std::size_t k = 5 + quadrant;
  return behind(p, k, n) ? k : 0;
}

// Nearly every line of a sheets file one a line is plain: a sheet (plainSheetAt()), then the
// separator or the text's end. For such a text: where the sheet ends (where the separator stands); 0
// for any other.
std::size_t plainSheetEnd(std::string_view text, char separator) {
  return plainSheetAt(text,
                      [separator](const char* p, std::size_t k, std::size_t n) { return k == n || p[k] == separator; });
}

// Whether a plain sheet's line may be read without the lexer at `separator`: one byte that can
// stand in no sheet and opens no quote. The blank and the tab cut a field otherwise.
bool plainSheetSeparator(std::string_view separator) {
  if (separator.size() != 1) return false;
  const char c = separator[0];
  return c > ' ' && c < 0x7F && c != '"' && kAlnumMarks[static_cast<unsigned char>(c)] == 0;
}

HeightRules heightRules(const FileOptions& options, HeightMode mode, std::string_view separator) {
  const bool byWidth = mode == HeightMode::InLines && separator.empty();
  return {mode, options.decimalCommaSource ? ',' : '.', separator, byWidth ? options.widthH : 0};
}

}  // namespace

std::size_t plainSheetWords(std::string_view line) {
  // Behind the quadrant its word ends, as the lexer ends it, at the line's end, a semicolon, a space
  // or a tab; a wider blank, and any other byte, is the lexer's to judge.
  return plainSheetAt(line, [](const char* p, std::size_t k, std::size_t n) {
    return k == n || p[k] == ';' || p[k] == ' ' || p[k] == '\t';
  });
}

PlainSheetLine plainSheetLine(std::string_view bytes) {
  std::size_t next = 0;
  const std::size_t end = plainSheetAt(bytes, [&next](const char* p, std::size_t k, std::size_t n) {
    if (k < n && p[k] == ';') ++k;
    // A line end: a CR is told from CR LF by the byte behind it, which must stand there.
    if (k >= n) return false;
    if (p[k] == '\n') {
      next = k + 1;
    } else if (p[k] == '\r' && k + 1 < n) {
      next = p[k + 1] == '\n' ? k + 2 : k + 1;
    }
    return next != 0;
  });
  return {end, end != 0 ? next : 0};
}

BlankNotationLineReader::BlankNotationLineReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                                 RecordTexts& record, ErrorSink& errors, bool bySeparator,
                                                 LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)),
      bySeparator_(bySeparator),
      fieldCut_(separatorOf(options) == " "    ? FieldCut::Blank
                : separatorOf(options) == "\t" ? FieldCut::Tab
                                               : FieldCut::Separator),
      fieldSeparator_(fieldCut_ == FieldCut::Separator ? separatorOf(options) : std::string_view()),
      plainSheets_(bySeparator && plainSheetSeparator(separatorOf(options))),
      plainLines_(!bySeparator && !options.threeD) {}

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
  heightFrom_ = heightTo_ = 0;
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
  // The point's stretch widened to whole words, as the ledger holds words whole: from the start of
  // the word that holds its first byte to the end of the word that holds its last. The words are
  // those of the whole line, whatever the read position cut off.
  const std::string_view line = line_;
  std::size_t a = std::min(pointFrom_, line.size());
  std::size_t b = std::max(a, std::min(pointTo_, line.size()));
  TextLexer& lexer = wholeLineLexer();
  for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
    if (t.type != TokenType::Word) continue;
    const auto from = static_cast<std::size_t>(t.from), to = static_cast<std::size_t>(t.to);
    if (from >= b) break;
    if (from < a && a < to) a = from;
    if (b < to) {
      b = to;
      break;
    }
  }
  // Found by its blank the height is a word of its own: what stands between them is kept.
  if (heightTo_ > heightFrom_ && heightFrom_ >= b) {
    notePointLine({{a, b}, {heightFrom_, heightTo_}});
  } else {
    notePointLine({{a, b}});
  }
}

TextLexer& BlankNotationLineReader::wholeLineLexer() {
  // By separator the line's fields end at the separator; found by its blank, a semicolon ends a
  // word as the blank does, as in the words a point is found among.
  if (!wholeLine_) {
    wholeLine_ = std::make_unique<TextLexer>(
        line_, lexRulesOf(options_, bySeparator_ ? separatorOf(options_) : std::string_view(";"), true));
  } else {
    wholeLine_->reset(line_);
  }
  return *wholeLine_;
}

bool BlankNotationLineReader::separatedNotation(std::string_view text, SeparatedNotation& at) {
  std::size_t& s = at.s;
  s = text.size();
  FieldNotation& found = at.found;
  // At the blank separator: the quadrant in the field behind the sheet's digits.
  std::size_t& quadrantFrom = at.quadrantFrom;
  std::size_t& quadrantTo = at.quadrantTo;
  if (fieldCut_ == FieldCut::Blank) {
    // At the blank separator a sheet with its quadrant is the notation whatever words stand in front
    // of it (`GR 3546 NW412`): they pass.
    const std::vector<SheetWord>& words = lineWords(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (gluedSheetAt(words, i)) {
        // What a number may start with glued to its quadrant: two readings.
        refusal_ = kTextValueAmbiguous;
        return false;
      }
      if (!sheetAt(words, i)) continue;
      if (options_.threeD && (sheetAt(words, i + 2) || gluedSheetAt(words, i + 2))) {
        // A sheet, or one with a word glued to it, where the height stands is no height.
        refusal_ = kTextHeightNotANumber;
        return false;
      }
      found = {true, words[i].from, words[i].to};
      quadrantFrom = words[i + 1].from;
      quadrantTo = s = words[i + 1].to;
      break;
    }
  }
  if (!found.found) {
    notationField(text, field_);
    const FieldEnd& field = field_;
    // A notation that ends the line needs no separator behind it.
    if (!field.separated && text.size() < 3) return false;
    found = field.notation;
    s = field.s;
    if (!found.found) return false;
    // A name with its digits (`Pkt 12`) is no notation: its field refuses the line.
    if (found.pair && allLetters({text.data() + found.start, found.second - 1 - found.start}) &&
        allDigits({text.data() + found.second, found.end - found.second})) {
      return false;
    }
    if (fieldCut_ == FieldCut::Blank && !found.pair && !found.sheet && found.end == s && field.hasBehind &&
        found.end - found.start == 4 && allDigits(text.substr(found.start, 4))) {
      // Four digits and the blank separator: the sheet's quadrant may stand in the next field.
      const std::string_view next = text.substr(field.behind.from, field.behind.to - field.behind.from);
      if (isGluedQuadrant(next)) {
        // Text glued to it: two readings.
        refusal_ = kTextValueAmbiguous;
        return false;
      }
      if (isQuadrant(next)) {
        quadrantFrom = field.behind.from;
        quadrantTo = s = field.behind.to;
      }
    }
  }
  return true;
}

bool BlankNotationLineReader::bySeparator(std::string& notation, double& height) {
  const bool pieces = options_.textTakeOver;
  const std::string_view sep = separatorOf(options_);
  // Read from the line with the blanks beside its fields made spaces; the pieces as written.
  std::string_view text = blankedLine(sep);
  // The fields in front of the read position are counted as the line reader by separator counts
  // them: a quoted field holds its separators, and at the blank a run of spaces and tabs parts two
  // fields once.
  const std::size_t cut =
      options_.readPosition > 1 ? lineFieldStart(lineFieldsLexer(), text, options_.readPosition) : 0;
  if (pieces && cut > 0) record_.before.append(line_, 0, cut);
  text = text.substr(cut);
  const std::string_view written = std::string_view(line_).substr(cut);
  SeparatedNotation at;
  if (const std::size_t end = plainSheets_ ? plainSheetEnd(text, sep[0]) : 0; end != 0) {
    // A plain sheet is the notation that ends its field as the field's words make it.
    at.found = {true, 0, end, 5, true, false};
    at.s = end;
  } else if (!separatedNotation(text, at)) {
    return false;
  }
  const FieldNotation& found = at.found;
  const std::size_t s = at.s, quadrantFrom = at.quadrantFrom, quadrantTo = at.quadrantTo;
  const std::size_t behind = std::min(text.size(), s + sep.size());
  std::size_t tail = behind;
  if (options_.threeD) {
    const NotationHeight h = heightBehindSeparator(text, behind, heightRules(options_, HeightMode::InLines, sep));
    if (h.is != NotationHeight::Is::Read) {
      refusal_ = h.reason;
      return false;
    }
    // A sheet in the height's field, its quadrant bare or with text glued to it (`3546 NW12%`), is
    // no height: its four digits are not one read with text behind them.
    if (const std::size_t q = h.end + 1;
        h.end - h.begin == 4 && q < text.size() && text[h.end] == ' ' && quadrantRun(text.substr(q)) > 0) {
      const std::size_t to = std::min(text.find(sep, q), text.size());
      const std::string_view word = text.substr(q, std::min(to, text.find(' ', q)) - q);
      if (isQuadrant(word) || isGluedQuadrant(word)) {
        refusal_ = kTextHeightNotANumber;
        return false;
      }
    }
    height = h.value;
    tail = h.end;
  }
  if (quadrantTo > quadrantFrom || found.sheet) {
    // The sheet and its quadrant, parted by the inner blank however they were parted.
    const std::size_t from = found.sheet ? found.second : quadrantFrom;
    notation.assign(text.substr(found.start, 4));
    notation += ' ';
    notation += text.substr(from, (found.sheet ? found.end : quadrantTo) - from);
  } else {
    notation.assign(text.substr(found.start, found.end - found.start));
  }
  const std::size_t offset = line_.size() - written.size();
  pointFrom_ = offset + found.start;
  pointTo_ = offset + tail;
  if (pieces) {
    std::size_t q = found.start;
    if (q > 0 && text[q - 1] == '"') --q;
    record_.before.append(written.substr(0, q));
    record_.after.assign(written.substr(tail));
  }
  return true;
}

void BlankNotationLineReader::notationField(std::string_view text, FieldEnd& field) {
  if (!fieldLexer_) {
    // Quotes are bytes of their words, as the field's cut knows none; blanks of every width part
    // words. With the blank or the tab as separator the words are cut apart from the field's end.
    LexRules rules = lexRulesOf(options_, fieldSeparator_, true);
    rules.plainQuotes = true;
    fieldLexer_ = std::make_unique<TextLexer>(text, rules);
  }
  if (fieldCut_ != FieldCut::Tab) {
    fieldLexer_->reset(text);
    return fieldOf(*fieldLexer_, text, fieldSeparator_, fieldCut_ == FieldCut::Blank, false, field);
  }
  // Each tab parts two fields, two in a row an empty one: the field ends at the first, as the line's
  // fields are cut.
  TextLexer& fields = lineFieldsLexer();
  fields.reset(text);
  Token t = fields.next();
  while (t.type != TokenType::Separator && t.type != TokenType::End) t = fields.next();
  const bool separated = t.type == TokenType::Separator;
  const std::string_view cut = text.substr(0, separated ? static_cast<std::size_t>(t.from) : text.size());
  fieldLexer_->reset(cut);
  fieldOf(*fieldLexer_, cut, {}, false, separated, field);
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
  const auto width = static_cast<std::size_t>(std::max(0, options_.widthX));
  if (plainLines_) {
    // A plain sheet's line, in 2D: the sheet's two words that begin it, as the lexer would cut them.
    if (const std::size_t end = plainSheetWords(text); end != 0 && (width == 0 || end <= width)) {
      notation.assign(text.data(), end);
      pointFrom_ = line_.size() - text.size();
      pointTo_ = pointFrom_ + end;
      if (pieces) {
        record_.between2.clear();
        record_.after.assign(text.substr(end));
      }
      return true;
    }
  }
  // In 2D nothing behind a sheet that begins the line changes its point: most lines are read from
  // their first two words.
  lineWords(text, options_.threeD ? SIZE_MAX : 2);
  NotationFound found;
  if (!options_.threeD && sheetAt(words_, 0) && (width == 0 || 5 + words_[1].text.size() <= width)) {
    found.first = 0;
    found.last = 1;
    found.end = words_[1].to;
  } else {
    found = notationAmong(moreWords(SIZE_MAX), text, width);
  }
  const std::vector<SheetWord>& words = words_;
  if (found.glued) {
    // What a number may start with glued to a sheet's quadrant (`3546 NW12-7.5`) may be its height
    // or a part of it: two readings in 2D; in 3D no height stands apart from it.
    refusal_ = options_.threeD ? kTextHeightNotANumber : kTextValueAmbiguous;
    return false;
  }
  if (found.first < 0) {
    // A word of a notation's shape in no sheet (`2020NW`, `abc5`) is written as it stands for the
    // transformation to name, as across lines; the first word of a pair a width cuts is none.
    auto alone = words.end();
    for (std::size_t i = 0; i < words.size() && alone == words.end(); ++i) {
      if (words[i].kind == WordKind::Notation && !words[i].quoted && !pairAt(words, i)) {
        alone = words.begin() + static_cast<std::ptrdiff_t>(i);
      }
    }
    if (alone == words.end()) return false;
    found.first = found.last = alone - words.begin();
    found.end = alone->to;
    if (width != 0 && alone->text.size() > width) {
      found.end = alone->from + std::max<std::size_t>(width, 3);
      found.cut = found.end < alone->to;
    }
    found.written.assign(text.substr(alone->from, found.end - alone->from));
  }
  NotationSpan span{true, words[static_cast<std::size_t>(found.first)].from, found.end};
  std::size_t tail = span.end;
  // What stands between the notation and its height: [span.end, betweenEnd).
  std::size_t betweenEnd = span.end;
  if (options_.threeD) {
    if (found.cut) {
      // A width cut the notation inside its word: the rest goes on it, and no height is read out of it.
      refusal_ = kTextHeightNotANumber;
      return false;
    }
    // The height is the first word behind the notation that may be a number; text in front of it
    // passes, and so do a name's digits unless they are the only number there.
    const long h = heightWordAmong(words, found.last + 1);
    if (h < 0) {
      // A sign alone where the height stands is one parted from digits that are not there.
      const auto sign = std::find_if(words.begin() + found.last + 1, words.end(),
                                     [](const SheetWord& w) { return w.kind == WordKind::LoneMark; });
      refusal_ = sign != words.end() ? kTextValueSign : kTextHeightNotANumber;
      return false;
    }
    // Read from the blanks or the semicolon in front of its word, as behind a notation.
    // A word with no blank in front stands behind the semicolon, a token of one byte.
    std::size_t at = leadOf(words, static_cast<std::size_t>(h));
    if (at == words[static_cast<std::size_t>(h)].from && at > 0) --at;
    if (!heights_) heights_ = std::make_unique<HeightSearch>(heightRules(options_, HeightMode::InLines, {}));
    const NotationHeight read = heights_->behindNotation(text.substr(0, groupsEnd(words, h, text)), at);
    if (read.is != NotationHeight::Is::Read) {
      refusal_ = read.reason;
      return false;
    }
    // A word behind the height that may be a number makes it one of two readings.
    for (std::size_t k = static_cast<std::size_t>(h) + 1; k < words.size(); ++k) {
      if (words[k].from >= read.end && valueWord(words, k) &&
          !nameDigitsAt(words, k, static_cast<std::size_t>(h) + 1)) {
        refusal_ = kTextValueAmbiguous;
        return false;
      }
    }
    // What stands between them ends where the blanks in front of the height's word begin.
    betweenEnd = read.begin;
    for (auto k = static_cast<std::size_t>(found.last) + 1; k < words.size() && words[k].from <= read.begin; ++k) {
      if (words[k].from == read.begin) betweenEnd = leadOf(words, k);
    }
    tail = read.end;
    height = read.value;
    heightFrom_ = (line_.size() - text.size()) + read.begin;
    heightTo_ = (line_.size() - text.size()) + read.end;
  }
  if (found.written.empty() && words[1].oneSpace) {
    // A sheet that begins the line, as it stands.
    notation.assign(text.data() + words[0].from, words[1].to - words[0].from);
  } else if (found.written.empty()) {
    // ... with one space between its words.
    notation.assign(words[0].text);
    notation += ' ';
    notation += words[1].text;
  } else {
    notation = std::move(found.written);
  }
  pointFrom_ = (line_.size() - text.size()) + span.start;
  pointTo_ = (line_.size() - text.size()) + span.end;
  if (pieces) {
    record_.before.append(text.substr(0, span.start));
    record_.between2.assign(text.data() + span.end, betweenEnd - span.end);
    record_.after.assign(text.substr(tail));
  }
  return true;
}

const std::vector<SheetWord>& BlankNotationLineReader::lineWords(std::string_view text, std::size_t most) {
  if (!lexer_) {
    // Found by its blank a semicolon ends a word as a blank does; at the blank separator blanks
    // alone part them.
    lexer_ = std::make_unique<TextLexer>(
        text, lexRulesOf(options_, bySeparator_ ? std::string_view() : std::string_view(";"), true));
  } else {
    lexer_->reset(text);
  }
  words_.clear();
  lineText_ = text;
  joinNext_ = false;
  lineEnded_ = false;
  frontTo_ = 0;
  return moreWords(most);
}

// Asked of every line: inlined.
[[gnu::always_inline]] inline const std::vector<SheetWord>& BlankNotationLineReader::moreWords(std::size_t most) {
  while (!lineEnded_ && words_.size() < most) {
    const Token t = lexer_->next();
    if (t.type == TokenType::End) {
      lineEnded_ = true;
      break;
    }
    if (t.type != TokenType::Word) {
      joinNext_ = false;
      frontTo_ = static_cast<std::size_t>(t.to);
      continue;
    }
    SheetWord& w = words_.emplace_back();
    w.from = static_cast<std::size_t>(t.from);
    w.to = static_cast<std::size_t>(t.to);
    // Where no word stands right in front, its blanks begin behind the last other token.
    if (!joinNext_) w.lead = t.blankInFront ? frontTo_ : w.from;
    w.text = std::string_view(lineText_.data() + w.from, w.to - w.from);
    w.kind = t.kind;
    w.quoted = t.quoted;
    w.joined = joinNext_ && t.blankInFront;
    w.oneBlank = w.joined && t.blanks == 1 && !t.tabInFront;
    w.oneSpace = w.oneBlank && lineText_[w.from - 1] == ' ';
    joinNext_ = true;
  }
  return words_;
}

void BlankNotationLineReader::pointTexts() {
  if (bySeparator_) {
    // The fields of the read position, cut from the line as its notation is read.
    const std::string_view line = blankedLine(separatorOf(options_));
    if (options_.pointNamePosition > 0) {
      lineFieldText(lineFieldsLexer(), line, line_, options_.pointNamePosition, record_.pointName);
    }
    if (options_.pointDescriptionPosition > 0) {
      lineFieldText(lineFieldsLexer(), line, line_, options_.pointDescriptionPosition, record_.pointDescription);
    }
    return;
  }
  if (options_.pointNamePosition > 0) record_.pointName.assign(wordAtCharacter(options_.pointNamePosition));
  if (options_.pointDescriptionPosition > 0) {
    record_.pointDescription.assign(wordAtCharacter(options_.pointDescriptionPosition));
  }
}

std::string_view BlankNotationLineReader::wordAtCharacter(int position) {
  if (!nameWords_) {
    // A quote groups nothing here: it is a byte of its word, as in columns.
    LexRules rules = lexRulesOf(options_, ";", false);
    rules.plainQuotes = true;
    nameWords_ = std::make_unique<TextLexer>(std::string_view(), rules);
    rules.separator = ",";
    nameParts_ = std::make_unique<TextLexer>(std::string_view(), rules);
  }
  // The position counts characters, as the read position does.
  const std::string_view line = line_;
  std::size_t at = 0;
  for (int n = 1; n < position && at < line.size(); ++n) at += characterBytes(line, at);
  nameWords_->reset(line.substr(std::min(at, line.size())));
  for (Token t = nameWords_->next(); t.type != TokenType::End; t = nameWords_->next()) {
    if (t.type != TokenType::Word) continue;
    nameParts_->reset(nameWords_->text(t));
    for (Token part = nameParts_->next(); part.type != TokenType::End; part = nameParts_->next()) {
      if (part.type == TokenType::Word) return nameParts_->text(part);
    }
  }
  return {};
}

TextLexer& BlankNotationLineReader::lineFieldsLexer() {
  if (!lineFields_) {
    LexRules rules = lexRulesOf(options_, separatorOf(options_), false);
    rules.lineFields = true;
    lineFields_ = std::make_unique<TextLexer>(std::string_view(), rules);
  }
  return *lineFields_;
}

BlankNotationBlockReader::BlankNotationBlockReader(LargeFile& file, std::int64_t start, const FileOptions& options,
                                                   const RunTexts& texts, ErrorSink& errors, bool bySeparator,
                                                   std::size_t readBytes)
    : StreamPointReader(file, start, readBytes, TextStream::kLongestSpan, texts, errors),
      options_(options),
      bySeparator_(bySeparator),
      plainLines_(!options.threeD),
      goOnAt_(start) {}

int BlankNotationBlockReader::readPoint(PointValues& point, std::string& errorLine) {
  if (bySeparator_) return notationsBySeparator(point, errorLine, options_, true);
  return byBlank(point, errorLine);
}

const BlankNotationBlockReader::Item& BlankNotationBlockReader::peekMore(std::size_t k) {
  while (items_ <= k) {
    Item& it = ring_[(head_ + items_) % kRing];
    if (items_ > 0 && ring_[(head_ + items_ - 1) % kRing].is == Item::Is::End)
      return ring_[(head_ + items_ - 1) % kRing];
    const Token t = lexer_->next();
    if (t.type == TokenType::Separator) {
      // A semicolon parts words as a blank does, but joins none.
      joinNext_ = false;
      continue;
    }
    it.from = t.from;
    it.to = t.to;
    it.size = 0;
    if (t.type != TokenType::Word) {
      it.is = t.type == TokenType::LineEnd ? Item::Is::LineEnd : Item::Is::End;
      joinNext_ = false;
      ++items_;
      continue;
    }
    it.is = Item::Is::Word;
    it.kind = t.kind;
    it.quoted = t.quoted;
    it.joined = joinNext_ && t.blankInFront;
    it.oneSpace = it.joined && t.blanks == 1 && !t.tabInFront;
    it.hasValue = t.hasValue;
    it.value = t.value;
    // Only a word short enough for a notation is looked at letter by letter.
    if (!t.overlong && t.to - t.from < static_cast<std::int64_t>(kNotationSpanBytes)) {
      const std::string_view text = stream_.text(t.from, t.to);
      std::memcpy(it.bytes, text.data(), text.size());
      it.size = text.size();
      it.shape = shapeOf(text);
      // One blank that is a space: the notation's inner blank. Its byte tells where the stream still
      // holds it; where the stream has dropped it, one blank of one byte that is no tab stands there.
      const std::int64_t before = t.from - 1;
      it.oneSpace = it.oneSpace &&
                    (before >= stream_.first() && stream_.has(before) ? stream_[before] == ' ' : before == lastWordTo_);
    } else {
      it.oneSpace = false;
      it.shape = {};
    }
    joinNext_ = true;
    lastWordTo_ = t.to;
    ++items_;
  }
  return ring_[(head_ + k) % kRing];
}

// Asked of most words: inlined.
[[gnu::always_inline]] inline void BlankNotationBlockReader::drop(std::size_t n) {
  for (std::size_t k = 0; k < n && items_ > 0; ++k) {
    const Item& it = ring_[head_];
    // A name's word makes the digits right behind it its own.
    lastName_ = it.is == Item::Is::Word && it.kind == WordKind::Name && !it.quoted && !inNotation_;
    lineStart_ = it.is == Item::Is::LineEnd;
    head_ = (head_ + 1) % kRing;
    --items_;
  }
}

// Asked of most words: inlined.
[[gnu::always_inline]] inline bool BlankNotationBlockReader::sheetAhead(std::size_t k, bool glued) {
  const Item& a = peek(k);
  if (a.is != Item::Is::Word || !a.shape.sheetDigits || a.quoted) return false;
  const Item& b = peek(k + 1);
  return b.is == Item::Is::Word && b.joined && !b.quoted && (glued ? b.shape.gluedQuadrant : b.shape.quadrant);
}

bool BlankNotationBlockReader::gluedAhead(std::size_t k, bool pairs) {
  if (sheetAhead(k, true)) return true;
  if (!pairs) return false;
  const Item& a = peek(k);
  if (a.is != Item::Is::Word || a.quoted || !a.shape.whole) return false;
  const Item& b = peek(k + 1);
  if (b.is != Item::Is::Word || !b.oneSpace || b.quoted || !b.shape.gluedRun) return false;
  return pairShapeOf(a.shape, a.kind, b.shape, b.shape.run, WordKind::Text) && !sheetAhead(k + 1, false);
}

// Asked of most words: inlined.
[[gnu::always_inline]] inline int BlankNotationBlockReader::notationAhead(std::size_t k, bool alone) {
  const Item& a = peek(k);
  if (a.is != Item::Is::Word || a.quoted || a.size == 0) return 0;
  const auto limit = static_cast<std::size_t>(std::max(0, options_.widthX));
  if (sheetAhead(k, false) && (limit == 0 || 5 + peek(k + 1).size <= limit)) return 2;
  if (a.shape.whole) {
    const Item& b = peek(k + 1);
    if (b.is == Item::Is::Word && b.oneSpace && !b.quoted &&
        pairShapeOf(a.shape, a.kind, b.shape, b.shape.pairRun, b.shape.whole ? b.kind : WordKind::Text) &&
        !sheetAhead(k + 1, false) && !sheetAhead(k + 1, true)) {
      return 2;
    }
  }
  // A word of a notation's shape alone (`2020NW`, `abc5`) is written as it stands for the
  // transformation to name.
  return alone && a.kind == WordKind::Notation && !gluedAhead(k, true) ? 1 : 0;
}

void BlankNotationBlockReader::openNotation(std::size_t words) {
  const Item& a = peek(0);
  Open& o = open_;
  o.reset();
  o.is = true;
  o.ranges[0] = {a.from, a.to};
  o.count = 1;
  if (words == 2) {
    const Item& b = peek(1);
    // Two words parted by one space that the stream still holds are copied as they stand, in one.
    if (b.from == a.to + 1 && a.from >= stream_.first() && stream_[a.to] == ' ') {
      o.notation.assign(stream_.text(a.from, b.from + static_cast<std::int64_t>(b.shape.pairRun)));
    } else {
      o.notation = a.text();
      o.notation += ' ';
      o.notation.append(b.text(), 0, b.shape.pairRun);
    }
    o.ranges[0].second = b.to;
  } else {
    o.notation = a.text();
  }
  // A width cuts the notation; what it cut off goes as text with the notation's words.
  if (const auto limit = static_cast<std::size_t>(std::max(0, options_.widthX));
      limit != 0 && o.notation.size() > limit) {
    o.notation.resize(std::max<std::size_t>(limit, 3));
  }
  inNotation_ = true;
  drop(words);
  inNotation_ = false;
  lastName_ = false;
  phase_ = options_.threeD ? Phase::Between : Phase::Behind;
}

void BlankNotationBlockReader::refuseOpen(int why, std::int64_t from) {
  open_.refused = true;
  open_.why = why;
  open_.takenFrom = from;
  open_.takenTo = from;
  phase_ = Phase::Taking;
}

void BlankNotationBlockReader::queue(bool read, int why, std::int64_t from, std::int64_t to) {
  Answer& a = answers_.emplace_back();
  a.read = read;
  a.why = why;
  a.ranges[0] = {from, to};
  a.count = 1;
}

void BlankNotationBlockReader::closeOpen() {
  phase_ = Phase::Seek;
  if (!open_.is) return;
  Open& o = open_;
  o.is = false;
  if (!o.refused && o.weak >= 0 && !o.height) {
    // A name's digits are the height where no other number stands behind the notation.
    o.height = true;
    o.h = o.weakValue;
    o.heightWhy = o.weakWhy;
    o.ranges[o.count++] = {o.weak, o.weakTo};
  }
  if (!o.refused && options_.threeD && !o.height && o.textBetween) {
    // Text and no number behind the notation on its line: its height is missing, or a sign stands
    // there without its digits.
    o.refused = true;
    o.why = o.signBetween ? kTextValueSign : kTextHeightNotANumber;
  }
  if (!o.refused && o.height && o.heightWhy != 0) {
    o.refused = true;
    o.why = o.heightWhy;
  }
  Answer& a = answers_.emplace_back();
  a.read = !o.refused;
  a.why = o.why;
  a.notation = std::move(o.notation);
  a.h = o.h;
  for (int k = 0; k < o.count; ++k) a.ranges[k] = o.ranges[k];
  a.count = o.count;
  if (o.refused && o.takenTo > o.takenFrom) a.ranges[a.count++] = {o.takenFrom, o.takenTo};
  if (o.weak >= 0 && o.weakTo > 0 && a.ranges[a.count - 1].first != o.weak) noteWords(o.weak, o.weakTo, WordFate::Text);
}

bool BlankNotationBlockReader::valueBehind() {
  const Item& b = peek(1);
  return b.is == Item::Is::Word && b.joined && (b.kind == WordKind::Number || b.kind == WordKind::NumberLike);
}

void BlankNotationBlockReader::heightOf(const Item& w, double& value, int& why) const {
  why = 0;
  value = w.value;
  if (w.hasValue) return;
  const char d = options_.decimalCommaSource ? ',' : '.';
  const FieldNumber n = readFieldNumber(w.text(), {d, {}, false, false});
  if (n) {
    value = n.value;
  } else {
    why = refusalText(n.refusal, kTextHeightNotANumber);
  }
}

bool BlankNotationBlockReader::gluedHere() {
  return peek(0).kind == WordKind::GluedNotation || gluedAhead(0, phase_ == Phase::Seek || phase_ == Phase::Taking);
}

void BlankNotationBlockReader::passWord() {
  const Item& a = peek(0);
  noteWords(a.from, a.to, WordFate::Text);
  if (phase_ == Phase::Between) {
    open_.textBetween = true;
    open_.signBetween = open_.signBetween || a.kind == WordKind::LoneMark;
  }
  drop(1);
}

void BlankNotationBlockReader::gluedAlone() {
  // A word with what a number may start with glued to a notation is read two ways: a point of its
  // own refused, whatever stands around it, that takes the rest of its line up to the next notation;
  // one glued to a sheet's quadrant takes the rest of its line whole.
  const std::size_t words = peek(0).kind == WordKind::GluedNotation ? 1 : 2;
  const bool sheet = words == 2 && sheetAhead(0, true);
  open_.reset();
  open_.is = true;
  open_.ranges[0] = {peek(0).from, peek(words - 1).to};
  open_.count = 1;
  refuseOpen(kTextNotationValueBehind, open_.ranges[0].second);
  open_.lineRest = sheet;
  drop(words);
}

// Asked of most words: inlined.
[[gnu::always_inline]] inline bool BlankNotationBlockReader::stepWord() {
  const Item& a = peek(0);
  if (a.is == Item::Is::End) {
    closeOpen();
    return false;
  }
  if (a.is == Item::Is::LineEnd) {
    closeOpen();
    drop(1);
    lastName_ = false;
    return true;
  }
  const bool nameDigits = lastName_ && a.joined && !a.quoted && a.shape.whole && a.shape.runDigits;
  switch (phase_) {
    case Phase::Seek:
      seekWord(nameDigits);
      break;
    case Phase::Between:
    case Phase::Behind:
      besideWord(nameDigits);
      break;
    case Phase::Taking:
      if (!refusedPointTakes(open_.lineRest, [&] { return notationAhead(0, true) > 0 || gluedHere(); })) {
        closeOpen();
      } else {
        open_.takenTo = a.to;
        drop(1);
      }
      break;
  }
  return true;
}

// Asked of most words: inlined.
[[gnu::always_inline]] inline void BlankNotationBlockReader::seekWord(bool nameDigits) {
  const Item& a = peek(0);
  if (const int words = notationAhead(0, true); words > 0) return openNotation(static_cast<std::size_t>(words));
  if (gluedHere()) return gluedAlone();
  if (nameDigits) return passWord();
  if (a.size == 0 && !a.quoted && (a.kind == WordKind::Notation || a.kind == WordKind::GluedNotation)) {
    // A notation's word too long for a notation, whose bytes are not held: a point of its own,
    // refused, as a shorter one is written for the transformation to name.
    queue(false, kTextPointNotANumber, a.from, a.to);
    return drop(1);
  }
  const NotationCell& cell = notationCell(NotationFinding::Found, roleOf(a, nameDigits), NotationPlace::Alone);
  if (cell.outcome == NotationOutcome::Text) return passWord();
  // A sign goes with the digits behind it.
  const std::int64_t from = a.from;
  std::int64_t to = a.to;
  if (a.kind == WordKind::LoneMark) {
    to = peek(1).to;
    drop(1);
  }
  queue(false, notationWhy(cell, options_.threeD), from, to);
  drop(1);
}

void BlankNotationBlockReader::besideWord(bool nameDigits) {
  const Item& a = peek(0);
  const bool gluedBehind = notationAhead(0, false) == 0 && phase_ == Phase::Behind && gluedHere();
  if (gluedBehind || notationAhead(0, false) > 0) {
    closeOpen();
    if (gluedBehind) gluedAlone();
    return;
  }
  if (nameDigits) {
    if (phase_ != Phase::Between) return passWord();
    // A name's digits between a notation and its height are the height where no other number
    // stands behind them.
    if (open_.weak >= 0) noteWords(open_.weak, open_.weakTo, WordFate::Text);
    open_.weak = a.from;
    open_.weakTo = a.to;
    heightOf(a, open_.weakValue, open_.weakWhy);
    return drop(1);
  }
  const NotationRole role = gluedHere() ? NotationRole::Glued : roleOf(a, nameDigits);
  if (role == NotationRole::Number && phase_ == Phase::Between) {
    // The first number behind the notation is its height.
    if (open_.weak >= 0) noteWords(open_.weak, open_.weakTo, WordFate::Text);
    open_.weak = -1;
    open_.height = true;
    heightOf(a, open_.h, open_.heightWhy);
    if (open_.heightWhy != 0) return refuseOpen(open_.heightWhy, a.from);
    open_.ranges[open_.count++] = {a.from, a.to};
    phase_ = Phase::Behind;
    return drop(1);
  }
  const NotationPlace place = phase_ == Phase::Between ? NotationPlace::Between : NotationPlace::Behind;
  const NotationCell& cell = notationCell(NotationFinding::Found, role, place);
  if (cell.outcome == NotationOutcome::Text) return passWord();
  int why = notationWhy(cell, options_.threeD);
  if (phase_ == Phase::Between && role != NotationRole::Sign) {
    // The word where the height stands is named as the grammar reads it: a dash for a sign, the
    // other decimal mark.
    const int grammar = heightWordRefusal(a.text(), heightRules(options_, HeightMode::AcrossLines, {}));
    if (grammar == kTextValueSign || grammar == kTextHeightDecimalMark) why = grammar;
  }
  refuseOpen(why, a.from);
  if (role == NotationRole::Glued) {
    // A glued notation where the height stands goes with the point it refuses: a word glued to a
    // notation, or a sheet and its glued quadrant.
    const std::size_t words = a.kind == WordKind::GluedNotation ? 1 : 2;
    open_.lineRest = words == 2 && sheetAhead(0, true);
    open_.takenTo = peek(words - 1).to;
    return drop(words);
  }
  if (a.kind == WordKind::LoneMark && notationAhead(1, false) > 0) {
    // A sign in front of the next notation's digits: the point in front goes without its height,
    // refused with the sign.
    open_.takenTo = a.to;
    drop(1);
    closeOpen();
  }
}

NotationRole BlankNotationBlockReader::roleOf(const Item& w, bool nameDigits) {
  return notationRole(w.kind, w.quoted, nameDigits, [&] { return partedSign(w.text(), valueBehind()); });
}

StreamLexer& BlankNotationBlockReader::lexer() {
  if (lexerBehind_) {
    // Found by its blank a word ends at a semicolon too, as the search for a height cuts it.
    lexer_ = std::make_unique<StreamLexer>(stream_, goOnAt_, lexRulesOf(options_, ";", true));
    lexerBehind_ = false;
  }
  return *lexer_;
}

bool BlankNotationBlockReader::plainLine(PointValues& point) {
  const std::int64_t at = lexerBehind_ ? goOnAt_ : lexer_->position();
  if (!stream_.has(at)) return false;
  // The longest plain line, its line end and the byte that tells a CR from CR LF.
  constexpr std::size_t kPlainLineBytes = 14;
  std::string_view bytes = stream_.held(at);
  if (bytes.size() < kPlainLineBytes) {
    // A look no further than the stream's reach, so that the lexer finds the stream as it left it.
    if (at + static_cast<std::int64_t>(kPlainLineBytes) > stream_.reach()) return false;
    bytes = stream_.look(at, kPlainLineBytes);
  }
  const PlainSheetLine line = plainSheetLine(bytes);
  const auto limit = static_cast<std::size_t>(std::max(0, options_.widthX));
  if (line.end == 0 || (limit != 0 && line.end > limit)) return false;
  // The sheet's two words, a notation of its own behind which its line ends: the point read, with
  // the sheet as it stands.
  const std::int64_t to = at + static_cast<std::int64_t>(line.end);
  noteWords(at, to, WordFate::InPoint);
  point.notation.assign(bytes.data(), line.end);
  point.h = 0.0;
  point.x = point.y = 0.0;
  position_ = std::max(position_ + 1, to);
  lastWordTo_ = to;
  goOnAt_ = at + static_cast<std::int64_t>(line.next);
  lexerBehind_ = true;
  return true;
}

int BlankNotationBlockReader::byBlank(PointValues& point, std::string& errorLine) {
  if (answerHead_ == answers_.size()) {
    // All given: their room is kept for the next ones.
    answers_.clear();
    answerHead_ = 0;
  }
  // Nothing open, waiting or looked at ahead, at a line's start: a plain sheet's line there is read
  // from its bytes.
  if (plainLines_ && lineStart_ && answers_.empty() && items_ == 0 && phase_ == Phase::Seek && !open_.is &&
      plainLine(point)) {
    return kPointRead;
  }
  lexer();
  while (answers_.empty() && !lexerEnded_) {
    const bool lineEnd = peek(0).is == Item::Is::LineEnd;
    const std::int64_t at = peek(0).to;
    if (!stepWord()) lexerEnded_ = true;
    // A long way without a point ends the call behind a line break, so that a run shows its
    // progress.
    if (lineEnd && answers_.empty() && !open_.is && at - position_ >= kLongestWay) {
      position_ = at;
      return kSkipped;
    }
  }
  if (answers_.empty()) return kSourceEnd;
  Answer& a = answers_[answerHead_++];
  std::int64_t to = position_ + 1;
  for (int k = 0; k < a.count; ++k) {
    noteWords(a.ranges[k].first, a.ranges[k].second, a.read ? WordFate::InPoint : WordFate::Refused);
    to = std::max(to, a.ranges[k].second);
  }
  position_ = to;
  if (!a.read) return pointFailed(errorLine, a.why);
  point.notation = std::move(a.notation);
  point.h = options_.threeD ? a.h : 0.0;
  point.x = point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
