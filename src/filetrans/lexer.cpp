// The one cut of a source into tokens.
#include "filetrans/lexer.h"

#include <algorithm>
#include <array>
#include <new>
#include <type_traits>

#include "filetrans/fileoptions.h"
#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace lexing {

// How much of an over-long word tells its kind.
constexpr std::int64_t kOverlongHead = 64;

// What the bytes of a word of ASCII are, or-ed over the word: most words are numbers, notations
// or short names, and these marks tell their kind without the whole classifier.
enum Shape : unsigned {
  kDigit = 1u,
  kExponent = 2u,  // `e`, `E`
  kLetter = 4u,    // another ASCII letter
  kPoint = 8u,
  kComma = 16u,
  kSign = 32u,   // `+`, `-`
  kOther = 64u,  // any other byte
};
// The marks of notationRunMark() are kDigit, kExponent and kLetter.
static_assert(kDigit == 1u && kExponent == 2u && kLetter == 4u);
constexpr std::array<unsigned char, 256> kShapes = [] {
  std::array<unsigned char, 256> shapes{};
  for (int c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    unsigned shape = kOther;
    if (b >= '0' && b <= '9') {
      shape = kDigit;
    } else if (b == 'e' || b == 'E') {
      shape = kExponent;
    } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
      shape = kLetter;
    } else if (b == '.') {
      shape = kPoint;
    } else if (b == ',') {
      shape = kComma;
    } else if (b == '+' || b == '-') {
      shape = kSign;
    }
    shapes[static_cast<std::size_t>(c)] = static_cast<unsigned char>(shape);
  }
  return shapes;
}();

// A byte that ends or interrupts the quick cut of a word: a blank, a line break, any byte beyond ASCII
// (and the separator's first byte, marked by each lexer).
constexpr unsigned kStop = 128u;
constexpr std::array<unsigned char, 256> kClasses = [] {
  std::array<unsigned char, 256> classes = kShapes;
  for (const char c : {' ', '\t', '\n', '\r'}) classes[static_cast<unsigned char>(c)] |= kStop;
  for (std::size_t b = 0x80; b < 0x100; ++b) classes[b] |= kStop;
  return classes;
}();

// The value of a number of the commonest shape: an optional sign, one to fifteen digits in all,
// and the decimal mark between digits. Fifteen digits are exact in a double, as is every power of
// ten up to 1e22, so one division rounds as the number rule's own reading does.
bool decimalValue(std::string_view word, char mark, double& value) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = word.data();
  const char* const end = p + word.size();
  const bool minus = *p == '-';
  if (minus || *p == '+') ++p;
  const char* const first = p;
  std::uint64_t digits = 0;
  for (; p != end && static_cast<unsigned>(*p - '0') < 10u; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  std::size_t count = static_cast<std::size_t>(p - first);
  std::size_t fraction = 0;
  if (p != end) {
    if (*p != mark || count == 0) return false;
    const char* const after = ++p;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10u; ++p)
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    fraction = static_cast<std::size_t>(p - after);
    if (p != end || fraction == 0) return false;
    count += fraction;
  }
  if (count == 0 || count > 15) return false;
  const double v = static_cast<double>(digits) / kTens[fraction];
  value = minus ? -v : v;
  return true;
}

// The kind (and value) of a word of ASCII bytes that opens with no quote and holds no blank, whose
// bytes' shapes or-ed are `shapes`, as wordKind() and readPlainNumber() give it; false for a word
// only they can tell.
// Asked of most words: inlined.
[[gnu::always_inline]] inline bool quickKind(std::string_view word, unsigned shapes, const WordRules& rules, Token& t) {
  if ((shapes & ~(kDigit | kExponent | kPoint | kComma | kSign)) == 0) {
    // Only what a plain number is made of.
    const char mark = rules.decimalMark == '.' ? '.' : ',';
    t.hasValue = decimalValue(word, mark, t.value) || readPlainNumber(word, rules.decimalMark, t.value);
    return t.hasValue;
  }
  if ((shapes & ~(kDigit | kExponent | kLetter)) != 0) return false;
  // ASCII letters and digits, a letter other than `e` or `E` among them: never a number.
  if (rules.notations && notationShape(word, shapes)) {
    t.kind = WordKind::Notation;
    return true;
  }
  if (kShapes[static_cast<unsigned char>(word[0])] == kDigit) {
    t.kind = WordKind::NumberLike;
    return true;
  }
  if (!rules.notations && infinityOrNanWord(word)) return false;
  t.kind = WordKind::Name;
  return true;
}

// The cut, over a source that holds bytes at offsets: a text held whole or a stream. The source
// answers has(p), at(p), blankAt(p) (a blank that is no line break), characterAt(p), text(from, to),
// and for a stream overrun(), keep(p) and mark().
template <class Source>
class Core {
 public:
  Core(Source source, std::int64_t start, const LexRules& rules)
      : source_(source),
        pos_(start),
        separator_(rules.separator),
        words_(rules.words),
        eightBit_(rules.eightBit ||
                  (rules.separator.size() == 1 && static_cast<unsigned char>(rules.separator[0]) >= 0x80)),
        blankSeparator_(rules.separator == " "),
        // Where each tab is a separator of its own, the tab is cut as a one-byte separator is.
        tabSeparator_(rules.separator == "\t" && !rules.lineFields && !Source::kCsv),
        // A line's fields hold their quotes as bytes, as columns do.
        plainQuotes_(rules.plainQuotes || rules.lineFields),
        // A separator of more bytes than one that begins in ASCII may not end a word where its
        // first byte stands: only the whole cut knows.
        quick_(separator_.size() <= 1 || static_cast<unsigned char>(separator_[0]) >= 0x80),
        // A byte that begins no separator where there is none or the blanks are the separator.
        separatorFirst_(separator_.empty() || blankSeparator_ || tabSeparator_ ? '\n' : separator_[0]),
        classes_(kClasses),
        lineFields_(rules.lineFields),
        ownTab_(rules.lineFields && rules.separator == "\t"),
        csvTab_(Source::kCsv && rules.separator == "\t"),
        csvBlankSeparator_(Source::kCsv && blankSeparator_) {
    if (!separator_.empty()) classes_[static_cast<unsigned char>(separator_[0])] |= kStop;
  }

  // The same rules over another source: the state of the last one goes, the rules stay.
  void restart(Source source, std::int64_t start) {
    source_ = source;
    pos_ = start;
    from_ = start;
    lineOpen_ = wordLast_ = blankBeforeWord_ = tabBeforeWord_ = ended_ = overrun_ = false;
    blanksBeforeWord_ = 0;
    if constexpr (Source::kCsv) csvOpen_ = false;
  }
  // Inlined into each lexer's own next(), so that a token is built where its reader wants it.
  [[gnu::always_inline]] inline Token next();
  std::string_view text(const Token& token) const {
    return token.overlong ? std::string_view() : source_.text(token.from, token.to);
  }
  std::int64_t position() const { return pos_; }
  // The same source from `start` on, a line's start.
  void restartAt(std::int64_t start) { restart(source_, start); }
  bool atLineStart() const { return !lineOpen_ && !ended_; }
  bool csvOpen() const { return csvOpen_; }

 private:
  std::size_t blankAt(std::int64_t p) {
    const char c = source_.at(p);
    if (lineFields_) return fieldBlankAt(c);
    if (isOneByteBlank(c)) return c == '\t' && csvTabs() ? 0 : 1;
    if (eightBit_ || (c != '\xC2' && c != '\xE2')) return 0;
    // A wide blank's bytes are all held before it is looked at, so that where the stream's span ends
    // inside one it is a blank all the same.
    holds(p + (c == '\xC2' ? 1 : 2));
    return source_.blankAt(p);
  }
  // A blank of a line's fields: the space, and the tab where it is no separator.
  std::size_t fieldBlankAt(char c) const { return c == ' ' || (c == '\t' && !ownTab_) ? 1 : 0; }
  std::int64_t characterAt(std::int64_t p) { return eightBit_ ? 1 : static_cast<std::int64_t>(source_.characterAt(p)); }
  bool separatorAt(std::int64_t p) {
    if (separator_.empty() || blankSeparator_ || tabSeparator_ || source_.at(p) != separator_[0]) return false;
    for (std::size_t i = 1; i < separator_.size(); ++i) {
      const auto k = p + static_cast<std::int64_t>(i);
      if (!holds(k) || source_.at(k) != separator_[i]) return false;
    }
    return true;
  }
  // True when the byte at `p` is held; where the stream's span ends in front of it, the bytes in
  // front of the token that begins at `from_` go, and only a word that begins at the mark and runs
  // past the span finds it false (overlong_).
  bool holds(std::int64_t p) {
    if (source_.has(p)) return true;
    if (!source_.overrun()) return false;
    if (from_ > source_.mark()) {
      source_.keep(from_);
      if (source_.has(p)) return true;
      if (!source_.overrun()) return false;
    }
    overrun_ = true;
    return false;
  }
  // A word: one of ASCII held whole is cut and classified here (inlined), any other by wholeWord().
  [[gnu::always_inline]] inline Token word(bool blankInFront);
  Token wholeWord(std::int64_t from, bool blankInFront);
  static Token marked(Token t, int blanks, bool tab) {
    t.blanks = static_cast<std::uint8_t>(blanks);
    t.tabInFront = tab;
    return t;
  }
  std::int64_t quotedEnd(std::int64_t from);
  std::int64_t plainEnd(std::int64_t from);
  Token overlongWord(std::int64_t to, bool blankInFront);
  [[gnu::always_inline]] inline bool passBlanks(bool& tab, int& blanks);
  // The word token of [from, end): its kind, and a plain number's value.
  Token wordOf(std::int64_t from, std::int64_t end, bool quoted, bool blankInFront);
  // CSV's fields (a source whose kCsv holds): a word that begins with a quote, and whether a run of
  // blanks parts fields. Every other cut knows at its making that it never asks.
  Token csvQuotedWord(std::int64_t from, bool blankInFront, bool fieldStart);
  bool csvRunParts(std::int64_t from) const;
  // A run of blanks from `from` that parts no CSV fields where the blank is the separator.
  bool csvKeepsRun(std::int64_t from) const { return Source::kCsv && csvBlankSeparator_ && !csvRunParts(from); }
  // Each tab a separator of CSV's fields.
  bool csvTabs() const { return Source::kCsv && csvTab_; }

  Source source_;
  std::int64_t pos_;
  std::int64_t from_ = 0;  // where the token being cut begins
  std::string_view separator_;
  WordRules words_;
  bool eightBit_;
  bool blankSeparator_;
  bool tabSeparator_;
  bool plainQuotes_;
  bool quick_;
  char separatorFirst_;           // the separator's first byte, a line feed where none can stand
  bool lineOpen_ = false;         // a byte stands behind the last line end
  bool wordLast_ = false;         // the last token was a word
  bool blankBeforeWord_ = false;  // a separator of blanks was given; the word behind it comes next
  bool tabBeforeWord_ = false;    // ... and a tab stood in it
  int blanksBeforeWord_ = 0;      // ... of so many blanks
  bool ended_ = false;            // the End token was given
  bool overrun_ = false;
  // Each byte's shape (kShapes), and kStop on the bytes a word's cut must look at: blanks, line
  // breaks, the separator's first byte, and every byte beyond ASCII.
  std::array<unsigned char, 256> classes_;
  bool lineFields_;         // LexRules::lineFields
  bool ownTab_;             // each tab a separator of its own
  bool csvTab_;             // CSV's fields where the tab is the separator: each tab one
  bool csvBlankSeparator_;  // CSV's fields where the blank is the separator
  bool csvOpen_ = false;    // ... and a quote was left open
};

// Past the blanks at the cut's place, counted into `blanks` and `tab`. Blanks are no token: a run
// of them parts words, and holds the separator where it is the blank or the tab. True where an
// ASCII byte that is no blank stands behind them in the bytes held: no wider blank and no end of
// the source need be looked for.
template <class Source>
[[gnu::always_inline]] inline bool Core<Source>::passBlanks(bool& tab, int& blanks) {
  bool held = false;
  if (!csvTabs() && source_.has(pos_)) {
    const std::string_view bytes = source_.held(pos_);
    std::size_t n = 0;
    bool tabs = false;
    for (; n < bytes.size(); ++n) {
      if (bytes[n] == ' ') continue;
      // Where each tab is a separator of its own, the blanks end at the first one.
      if (bytes[n] != '\t' || ownTab_) break;
      tabs = true;
    }
    if (n > 0) {
      tab = tab || tabs;
      blanks = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blanks) + n, 255));
      pos_ += static_cast<std::int64_t>(n);
      from_ = pos_;
      lineOpen_ = true;
    }
    held = n < bytes.size() && static_cast<unsigned char>(bytes[n]) < 0x80;
  }
  while (!held && holds(pos_)) {
    const std::size_t b = blankAt(pos_);
    if (b == 0) break;
    tab = tab || source_.at(pos_) == '\t';
    blanks = std::min(blanks + 1, 255);
    pos_ += static_cast<std::int64_t>(b);
    from_ = pos_;
    lineOpen_ = true;
  }
  return held;
}

template <class Source>
inline Token Core<Source>::next() {
  if (ended_) return {TokenType::End, pos_, pos_};
  // The commonest token begins right where the last one ended, with an ASCII byte that is no blank:
  // nothing stands in front of it, and no blank or end of the source is looked for.
  if (!blankBeforeWord_ && source_.has(pos_)) {
    const char c = source_.at(pos_);
    if (c != ' ' && c != '\t' && static_cast<unsigned char>(c) < 0x80) {
      const std::int64_t from = pos_;
      from_ = from;
      overrun_ = false;
      if (c == '\n' || c == '\r') {
        pos_ += c == '\r' && (source_.has(from + 1) || holds(from + 1)) && source_.at(from + 1) == '\n' ? 2 : 1;
        overrun_ = false;
        lineOpen_ = false;
        wordLast_ = false;
        return {TokenType::LineEnd, from, pos_};
      }
      lineOpen_ = true;
      if (c == separatorFirst_ && (separator_.size() == 1 || separatorAt(from))) {
        pos_ += static_cast<std::int64_t>(separator_.size());
        wordLast_ = false;
        return {TokenType::Separator, from, pos_};
      }
      return word(false);
    }
  }
  bool blankInFront = blankBeforeWord_;
  blankBeforeWord_ = false;
  const std::int64_t blankFrom = pos_;
  bool tab = tabBeforeWord_;
  int blanks = blanksBeforeWord_;
  tabBeforeWord_ = false;
  blanksBeforeWord_ = 0;
  from_ = pos_;
  const bool held = passBlanks(tab, blanks);
  overrun_ = false;
  blankInFront = blankInFront || pos_ > blankFrom;
  if (!held && !holds(pos_)) {
    overrun_ = false;
    // A last line without a line end ends as every other line does.
    if (lineOpen_) {
      lineOpen_ = false;
      wordLast_ = false;
      return marked({TokenType::LineEnd, pos_, pos_, WordKind::Text, false, blankInFront}, blanks, tab);
    }
    ended_ = true;
    return marked({TokenType::End, pos_, pos_, WordKind::Text, false, blankInFront}, blanks, tab);
  }
  const char c = source_.at(pos_);
  if (c == '\n' || c == '\r') {
    const std::int64_t from = pos_;
    pos_ += c == '\r' && holds(pos_ + 1) && source_.at(pos_ + 1) == '\n' ? 2 : 1;
    overrun_ = false;
    lineOpen_ = false;
    wordLast_ = false;
    return marked({TokenType::LineEnd, from, pos_, WordKind::Text, false, blankInFront}, blanks, tab);
  }
  lineOpen_ = true;
  if (wordLast_ && pos_ > blankFrom && (blankSeparator_ || (tabSeparator_ && tab)) && !csvKeepsRun(blankFrom)) {
    wordLast_ = false;
    blankBeforeWord_ = true;
    tabBeforeWord_ = tab;
    blanksBeforeWord_ = blanks;
    return marked({TokenType::Separator, blankFrom, pos_}, blanks, tab);
  }
  if (c == separatorFirst_ && (separator_.size() == 1 || separatorAt(pos_))) {
    const std::int64_t from = pos_;
    pos_ += static_cast<std::int64_t>(separator_.size());
    wordLast_ = false;
    return marked({TokenType::Separator, from, pos_, WordKind::Text, false, blankInFront}, blanks, tab);
  }
  // Built where it is returned: a word is the commonest token.
  Token t = word(blankInFront);
  t.blanks = static_cast<std::uint8_t>(blanks);
  t.tabInFront = tab;
  return t;
}

template <class Source>
inline Token Core<Source>::word(bool blankInFront) {
  const std::int64_t from = pos_;
  from_ = from;
  overrun_ = false;
  if (quick_ && source_.at(from) != '"') {
    // A word of ASCII that ends at a blank, a line break or the separator within the bytes held: cut
    // and classified in one look at its bytes.
    const std::string_view held = source_.held(from);
    const auto* const first = reinterpret_cast<const unsigned char*>(held.data());
    const auto* const last = first + held.size();
    const auto* q = first;
    unsigned shapes = 0;
    // Four bytes a look while none of them stops the word, then byte by byte.
    for (; last - q >= 4; q += 4) {
      const unsigned four = classes_[q[0]] | classes_[q[1]] | classes_[q[2]] | classes_[q[3]];
      if ((four & kStop) != 0) break;
      shapes |= four;
    }
    for (unsigned c = 0; q != last && ((c = classes_[*q]) & kStop) == 0; ++q) shapes |= c;
    if (q != last && *q < 0x80) {
      wordLast_ = true;
      const auto n = static_cast<std::size_t>(q - first);
      Token t{TokenType::Word, from, from + static_cast<std::int64_t>(n), WordKind::Number, false, blankInFront};
      const std::string_view text(held.data(), n);
      if (!quickKind(text, shapes, words_, t) && !t.hasValue) t.kind = wordKind(text, words_);
      pos_ = t.to;
      return t;
    }
  }
  const bool fieldStart = !wordLast_;
  wordLast_ = true;
  if (Source::kCsv && source_.at(from) == '"') return csvQuotedWord(from, blankInFront, fieldStart);
  return wholeWord(from, blankInFront);
}

template <class Source>
Token Core<Source>::wholeWord(std::int64_t from, bool blankInFront) {
  bool quoted = false;
  std::int64_t to = from;
  if (!plainQuotes_ && source_.at(from) == '"') {
    to = quotedEnd(from);
    quoted = to > from;
  }
  if (!quoted) to = from;
  const std::int64_t end = plainEnd(to);
  if (overrun_) return overlongWord(end, blankInFront);
  quoted = quoted && end == to;
  pos_ = end;
  return wordOf(from, end, quoted, blankInFront);
}

template <class Source>
Token Core<Source>::wordOf(std::int64_t from, std::int64_t end, bool quoted, bool blankInFront) {
  // The stream may have moved its bytes while the word was cut: its text is looked at only now.
  const std::string_view text = source_.text(from, end);
  Token t{TokenType::Word, from, end, WordKind::Number, quoted, blankInFront};
  // A word the number rule reads plainly is a number, whatever else it may look like: its value is
  // kept, so that no reader reads it again.
  t.hasValue = readPlainNumber(text, words_.decimalMark, t.value);
  if (!t.hasValue) t.kind = wordKind(text, words_);
  return t;
}

// Behind the quote that closes the quoted word opened at `from`: the next quote on its line that
// no quote follows (two in a row are one of its text); `from` where none closes it.
template <class Source>
std::int64_t Core<Source>::quotedEnd(std::int64_t from) {
  std::int64_t k = from + 1;
  while (holds(k)) {
    const char d = source_.at(k);
    if (d == '\n' || d == '\r') break;
    if (d == '"') {
      if (!(holds(k + 1) && source_.at(k + 1) == '"')) return k + 1;
      k += 2;
      continue;
    }
    k += characterAt(k);
  }
  overrun_ = false;
  return from;
}

// Where a word that goes on at `from` ends: at a blank of any width, a line end, the separator or
// the source's end.
template <class Source>
std::int64_t Core<Source>::plainEnd(std::int64_t from) {
  std::int64_t k = from;
  while (holds(k)) {
    // The bytes held that can neither end a word nor begin a wide character go by at once.
    const std::string_view held = source_.held(k);
    std::size_t n = 0;
    while (n < held.size() && (classes_[static_cast<unsigned char>(held[n])] & kStop) == 0) ++n;
    k += static_cast<std::int64_t>(n);
    if (n == held.size()) continue;
    const char d = source_.at(k);
    if (d == '\n' || d == '\r' || blankAt(k) > 0 || separatorAt(k)) break;
    k += characterAt(k);
  }
  return k;
}

// A word that begins with a quote in CSV's fields. The quote opens a quoted word where it is its
// field's first byte: behind the separator or the line's start with no blank between, where the
// blank is the separator behind the blanks in front. It closes at a quote behind which blanks and
// then the separator or the line's end follow; a quote doubled or alone is of its text. Where no
// quote closes it, the word is open and runs to the line's end. A quote anywhere else begins a
// plain word.
template <class Source>
Token Core<Source>::csvQuotedWord(std::int64_t from, bool blankInFront, bool fieldStart) {
  std::int64_t end = from;
  bool quoted = false;
  bool open = false;
  if (!fieldStart || (blankInFront && !blankSeparator_)) {
    end = plainEnd(from);
  } else {
    open = true;
    std::int64_t k = from + 1;
    while (holds(k)) {
      const char d = source_.at(k);
      if (d == '\n' || d == '\r') break;
      if (d != '"') {
        k += characterAt(k);
        continue;
      }
      std::int64_t behind = k + 1;
      while (holds(behind)) {
        const std::size_t n = blankAt(behind);
        if (n == 0) break;
        behind += static_cast<std::int64_t>(n);
      }
      if ((blankSeparator_ && behind > k + 1) || !holds(behind) || source_.at(behind) == '\n' ||
          source_.at(behind) == '\r' || separatorAt(behind)) {
        end = k + 1;
        quoted = true;
        open = false;
        break;
      }
      k += holds(k + 1) && source_.at(k + 1) == '"' ? 2 : 1;
    }
    if (open) {
      end = k;
      csvOpen_ = true;
    }
  }
  overrun_ = false;
  pos_ = end;
  return wordOf(from, end, quoted, blankInFront);
}

// Whether the run of blanks from `from` to the cut's place parts two of CSV's fields where the blank
// is the separator: it holds a space or a tab.
template <class Source>
bool Core<Source>::csvRunParts(std::int64_t from) const {
  for (std::int64_t k = from; k < pos_; ++k) {
    if (!source_.has(k) || isBlankByte(source_.at(k))) return true;
  }
  return false;
}

// A word longer than the stream's span, held up to `to`: its kind from its first bytes, and the
// rest passed through with the stream's mark, so that none of it is held.
template <class Source>
Token Core<Source>::overlongWord(std::int64_t to, bool blankInFront) {
  const std::int64_t from = from_;
  WordKind kind = wordKind(source_.text(from, std::min(to, from + kOverlongHead)), words_);
  // A number cut short is no number read whole.
  if (kind == WordKind::Number) kind = WordKind::NumberLike;
  std::int64_t k = to;
  for (;;) {
    source_.keep(k);
    from_ = k;
    overrun_ = false;
    k = plainEnd(k);
    if (!overrun_) break;
  }
  overrun_ = false;
  pos_ = k;
  from_ = k;
  return {TokenType::Word, from, k, kind, false, blankInFront, true};
}

}  // namespace lexing

std::size_t valuePartingFrom(std::string_view word, std::size_t at, char decimalMark) {
  for (std::size_t k = at; k < word.size(); ++k) {
    const char c = word[k];
    if (c == ';' || (c == ',' && decimalMark != ',' && (k + 1 == word.size() || !isDigitChar(word[k + 1])))) return k;
  }
  return word.size();
}

std::size_t widthCut(std::string_view text, std::size_t at, std::size_t end, int width) {
  std::size_t k = at;
  for (int c = 0; c < width && k < end; ++c) k += characterBytes(text, k);
  return std::min(k, end);
}

struct TextLexer::View {
  static constexpr bool kCsv = false;
  std::string_view t;
  bool has(std::int64_t p) const { return p < static_cast<std::int64_t>(t.size()); }
  char at(std::int64_t p) const { return t[static_cast<std::size_t>(p)]; }
  std::size_t blankAt(std::int64_t p) const { return blankLength(t, static_cast<std::size_t>(p)); }
  std::size_t characterAt(std::int64_t p) const { return characterBytes(t, static_cast<std::size_t>(p)); }
  // Asked only of offsets within the text: no bounds to check.
  std::string_view held(std::int64_t p) const { return {t.data() + p, t.size() - static_cast<std::size_t>(p)}; }
  std::string_view text(std::int64_t from, std::int64_t to) const {
    return {t.data() + from, static_cast<std::size_t>(to - from)};
  }
  static bool overrun() { return false; }
  static void keep(std::int64_t) {}
  static std::int64_t mark() { return 0; }
};

struct StreamLexer::Stream {
  static constexpr bool kCsv = false;
  TextStream* t;
  bool has(std::int64_t p) const { return t->has(p); }
  char at(std::int64_t p) const { return (*t)[p]; }
  std::size_t blankAt(std::int64_t p) const { return t->blankOrBreakAt(p); }
  std::size_t characterAt(std::int64_t p) const { return t->characterAt(p); }
  std::string_view held(std::int64_t p) const { return t->held(p); }
  std::string_view text(std::int64_t from, std::int64_t to) const {
    return from < to ? t->text(from, to) : std::string_view();
  }
  bool overrun() const { return t->overrun(); }
  void keep(std::int64_t p) const { t->keep(p); }
  std::int64_t mark() const { return t->mark(); }
};

LexRules lexRulesOf(const FileOptions& options, std::string_view separator, bool notations) {
  return {separator, {options.decimalCommaSource ? ',' : '.', notations}, options.eightBitSource};
}

LexRules plainWordRules(const FileOptions& options) {
  LexRules rules = lexRulesOf(options, {}, false);
  rules.eightBit = false;
  rules.plainQuotes = true;
  return rules;
}

lexing::Core<TextLexer::View>& TextLexer::core() { return *std::launder(reinterpret_cast<lexing::Core<View>*>(core_)); }
const lexing::Core<TextLexer::View>& TextLexer::core() const {
  return *std::launder(reinterpret_cast<const lexing::Core<View>*>(core_));
}
TextLexer::TextLexer(std::string_view text, const LexRules& rules) {
  static_assert(sizeof(lexing::Core<View>) <= kCoreBytes && alignof(lexing::Core<View>) <= 8 &&
                std::is_trivially_destructible_v<lexing::Core<View>>);
  new (core_) lexing::Core<View>(View{text}, 0, rules);
}
TextLexer::~TextLexer() = default;
void TextLexer::reset(std::string_view text) { core().restart(View{text}, 0); }
Token TextLexer::next() { return core().next(); }
std::string_view TextLexer::text(const Token& token) const { return core().text(token); }

struct CsvTextLexer::View : TextLexer::View {
  static constexpr bool kCsv = true;
};

lexing::Core<CsvTextLexer::View>& CsvTextLexer::core() {
  return *std::launder(reinterpret_cast<lexing::Core<View>*>(core_));
}
const lexing::Core<CsvTextLexer::View>& CsvTextLexer::core() const {
  return *std::launder(reinterpret_cast<const lexing::Core<View>*>(core_));
}
CsvTextLexer::CsvTextLexer(std::string_view text, const LexRules& rules) {
  static_assert(sizeof(lexing::Core<View>) <= kCoreBytes && alignof(lexing::Core<View>) <= 8 &&
                std::is_trivially_destructible_v<lexing::Core<View>>);
  new (core_) lexing::Core<View>(View{{text}}, 0, rules);
}
CsvTextLexer::~CsvTextLexer() = default;
void CsvTextLexer::reset(std::string_view text) { core().restart(View{{text}}, 0); }
Token CsvTextLexer::next() { return core().next(); }
std::string_view CsvTextLexer::text(const Token& token) const { return core().text(token); }
bool CsvTextLexer::quoteLeftOpen() const { return core().csvOpen(); }

StreamLexer::StreamLexer(TextStream& stream, std::int64_t start, const LexRules& rules)
    : core_(std::make_unique<lexing::Core<Stream>>(Stream{&stream}, start, rules)) {}
StreamLexer::~StreamLexer() = default;
Token StreamLexer::next() { return core_->next(); }
std::string_view StreamLexer::text(const Token& token) const { return core_->text(token); }
std::int64_t StreamLexer::position() const { return core_->position(); }
void StreamLexer::restartAt(std::int64_t start) { core_->restartAt(start); }
bool StreamLexer::atLineStart() const { return core_->atLineStart(); }

bool holdsWordMeantAsValue(std::string_view text, TextLexer& lexer) {
  lexer.reset(text);
  for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
    if (t.type == TokenType::Word && meantAsValue(t.kind, false)) return true;
  }
  return false;
}

}  // namespace vdm::filetrans
