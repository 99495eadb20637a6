// Text readers with one point per line, values divided by a separator.
#include "filetrans/textlinereader.h"
#include "filetrans/notationheight.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "filetrans/lexer.h"
#include "filetrans/linefields.h"
#include "filetrans/refusaltexts.h"
#include "filetrans/runfiles.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// The field as its number is read: at the blank separator a wide blank kept inside the quotes at
// the field's edge (keepQuotedWideBlanks) is a blank there, as a space is; the same length, so that
// every position stays.
std::string_view asRead(std::string_view field, std::string_view sep, std::string& scratch) {
  if (sep != " " || !mayHoldWideBlank(field)) return field;
  blanksAsSpaces(field, {}, scratch);
  return scratch;
}

// How many readings a field has: 0, 1, or 2 for two or more.
int readingsOf(const FieldNumber& n) {
  if (n.refusal == FieldRefusal::Ambiguous) return 2;
  return n.ok() || n.refusal == FieldRefusal::Range ? 1 : 0;
}

struct BlankSplit {
  double first;
  double second;
  std::size_t end;  // behind the second number
};

// The field read as two numbers parted by blanks or tabs (a text may follow the second), when
// exactly one of its runs of them parts it so and each side has one reading. The runs are those
// between the field's words as `lexer` (a line's fields' cut) gives them: each word behind a blank
// starts behind one, which begins where the word in front ends.
std::optional<BlankSplit> splitAtBlank(std::string_view field, std::string_view sep, char decimalMark,
                                       TextLexer& lexer) {
  std::optional<BlankSplit> found;
  int ways = 0;
  bool wordInFront = false;
  std::size_t k = 0;  // where the word in front ends
  lexer.reset(field);
  for (Token t = lexer.next(); t.type == TokenType::Word; t = lexer.next()) {
    const bool split = wordInFront && t.blankInFront;
    const std::size_t at = k;
    wordInFront = true;
    k = static_cast<std::size_t>(t.to);
    if (!split) continue;
    const FieldNumber a = readFieldNumber(field.substr(0, at), {decimalMark, sep, false, false});
    const int left = readingsOf(a);
    if (left == 0) continue;
    const FieldNumber b = readFieldNumber(field.substr(at), {decimalMark, sep, false, true});
    ways += left * readingsOf(b);
    if (a && b) found = BlankSplit{a.value, b.value, at + b.end};
    if (ways > 1) return std::nullopt;
  }
  return ways == 1 ? found : std::nullopt;
}

// The words nearest to a separator, as the lexer cuts and classifies them: in front of it the last
// word and the one in front of that, behind it the first word and the one behind that.
struct WordsBeside {
  Token inFront[2];
  Token behind[2];
  int inFrontCount = 0;
  int behindCount = 0;
};

// The words beside the separator at `s` of `rest`: in front of it up to the line's start or the read
// position, and behind it up to the next separator; at the blank or the tab a sign alone behind it
// and its digits are parted by blanks, so the word behind the sign is taken across them. Their
// places count from the start of `rest`.
WordsBeside wordsBeside(std::string_view rest, std::size_t s, std::string_view sep, TextLexer& lexer) {
  WordsBeside out;
  lexer.reset(rest.substr(0, s));
  for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
    if (t.type != TokenType::Word) continue;
    out.inFront[1] = out.inFront[0];
    out.inFront[0] = t;
    out.inFrontCount = std::min(out.inFrontCount + 1, 2);
  }
  const std::size_t behindAt = std::min(rest.size(), s + sep.size());
  lexer.reset(rest.substr(behindAt));
  const bool blankSeparator = sep == " " || sep == "\t";
  while (out.behindCount < 2) {
    Token t = lexer.next();
    if (t.type == TokenType::Separator && out.behindCount == 1 && blankSeparator) continue;
    if (t.type != TokenType::Word) break;
    t.from += static_cast<std::int64_t>(behindAt);
    t.to += static_cast<std::int64_t>(behindAt);
    out.behind[out.behindCount++] = t;
  }
  return out;
}

// Quick test: the words nearest to the separator may be meant as values, as the lexer classifies
// them, the quotes around a field its word's (`"5" ;`). A sign or mark alone behind the separator is
// one when a value stands right behind it, a sign parted from its digits that the grammar then
// names.
bool valuesBesideSeparator(const WordsBeside& words) {
  if (words.inFrontCount == 0 || !meantAsValue(words.inFront[0].kind, false) || words.behindCount == 0) return false;
  if (words.behind[0].kind != WordKind::LoneMark) return meantAsValue(words.behind[0].kind);
  return words.behindCount == 2 && meantAsValue(words.behind[1].kind, false);
}

// True when the last word in front of the separator is digits alone behind a blank, with a name's
// word in front of them: a name's digits ("Pkt 12"), or the number.
bool namesDigits(const WordsBeside& words, std::string_view rest) {
  if (words.inFrontCount < 2 || words.inFront[1].kind != WordKind::Name || !words.inFront[0].blankInFront) {
    return false;
  }
  const Token& digits = words.inFront[0];
  const std::string_view word =
      rest.substr(static_cast<std::size_t>(digits.from), static_cast<std::size_t>(digits.to - digits.from));
  return std::all_of(word.begin(), word.end(), isDigitChar);
}

// Why a field is no value: a sign alone in it is a sign parted from its digits ("1234.5 - 567.25").
FieldRefusal refusalOf(std::string_view field, FieldRefusal said) {
  if (said != FieldRefusal::NotANumber) return said;
  return onlySigns(blankTrimmed(field)) ? FieldRefusal::Sign : said;
}

// True when `separator` may part the fields of a plain line: one byte, a blank or a printable
// one, that opens no quote and that the classifier takes, alone, for text: no digit, no letter (an
// exponent's), no sign, point or decimal mark, nothing a plain number holds.
bool partsPlainLines(std::string_view separator, char decimalMark) {
  if (separator.size() != 1) return false;
  const char c = separator[0];
  const bool printable = isBlankByte(c) || (c > ' ' && c < 0x7F);
  return printable && c != '"' && wordKind(separator, {decimalMark, false}) == WordKind::Text;
}

// The rules of the cut into one line's fields: a quote is a byte of its word, only a space or a
// tab is a blank, and at the tab each tab parts two fields.
LexRules lineFieldRules(const FileOptions& options, bool notation) {
  LexRules rules = lexRulesOf(options, options.sourceSeparator, notation);
  rules.lineFields = true;
  return rules;
}

// The rules of a line's words where it is asked whether one of them is meant as a value: parted by
// the separator and by blanks of every width, a quote a byte of its word, and the characters
// stepped as UTF-8 (where the separator is one byte beyond ASCII the lexer steps bytes).
LexRules valueWordRules(const FileOptions& options) {
  LexRules rules = lexRulesOf(options, options.sourceSeparator, false);
  rules.eightBit = false;
  rules.plainQuotes = true;
  return rules;
}

// What each byte is to a plain notation's line: notationRunMark()'s marks for a notation's letters
// and digits, and for any other byte whether it may stand in front of the notation's run (a blank,
// or any other byte of ASCII further in front) or nowhere in front of the separator (a quote, a
// byte beyond ASCII).
constexpr unsigned kPlainRun = 7u;
constexpr unsigned kPlainBlank = 8u;
constexpr unsigned kPlainOther = 16u;
constexpr unsigned kPlainRefused = 32u;
constexpr std::array<unsigned char, 256> kPlainNotationBytes = [] {
  std::array<unsigned char, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    unsigned kind = notationRunMark(b);
    if (kind == 0) kind = b == ' ' || b == '\t' ? kPlainBlank : b == '"' || c >= 0x80 ? kPlainRefused : kPlainOther;
    bytes[static_cast<std::size_t>(c)] = static_cast<unsigned char>(kind);
  }
  return bytes;
}();

// The bytes of a plain text field: printable ASCII, the space among them, and no quote. A field of
// them is cut, and its words are classified, by the full rules as bytes alone: no blank but the
// space, no character of more bytes, no quote that could hold a separator.
constexpr std::array<bool, 256> kPlainTextBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 0x20; c < 0x7F; ++c) bytes[static_cast<std::size_t>(c)] = c != '"';
  return bytes;
}();

std::string_view spacesTrimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return text.substr(text.size());
  return text.substr(from, text.find_last_not_of(' ') + 1 - from);
}

// readPlainLine where the separator is no blank: each separator parts two fields.
bool readPlainFields(std::string_view line, const PlainLineRules& rules, PlainLine& out) {
  const int lastValue = rules.firstValue + rules.values - 1;
  out.name = out.description = {};
  std::size_t start = 0;
  for (int n = 1;; ++n) {
    const void* const next = std::memchr(line.data() + start, rules.separator, line.size() - start);
    const std::size_t end =
        next != nullptr ? static_cast<std::size_t>(static_cast<const char*>(next) - line.data()) : line.size();
    const std::string_view field = line.substr(start, end - start);
    if (n >= rules.firstValue && n <= lastValue) {
      const int k = n - rules.firstValue;
      if (!readPlainNumber(field, rules.decimalMark, out.values[k])) return false;
      out.from[k] = start;
      out.to[k] = end;
    } else {
      for (const char c : field) {
        if (!kPlainTextBytes[static_cast<unsigned char>(c)]) return false;
      }
    }
    if (n == rules.nameField) out.name = spacesTrimmed(field);
    if (n == rules.descriptionField) out.description = spacesTrimmed(field);
    if (next == nullptr) return n >= lastValue;
    start = end + 1;
  }
}

// readPlainLine where the separator is a blank: the values alone make the line.
bool readPlainValues(std::string_view line, const PlainLineRules& rules, PlainLine& plain) {
  double* const out = plain.values;
  const char* p = line.data();
  const char* const end = p + line.size();
  for (int k = 0; k < rules.values; ++k) {
    if (k > 0) {
      if (p == end) return false;
      ++p;  // the separator that ended the field in front
      // The space as the separator: a run of spaces parts two fields once.
      if (rules.separator == ' ') {
        while (p != end && *p == rules.separator) ++p;
      }
    }
    // The field runs to the next separator, as the full rules cut it; readPlainNumber takes it
    // only when it is a plain number from its first byte to its last (no blank, tab, quote, wide
    // character or mark, and with the space as the separator no tab either). The last field runs
    // to the line's end: a plain number holds no separator (partsPlainLines), so a separator
    // behind it makes it no plain number, as the line is then no plain line.
    const char* const start = p;
    if (k + 1 == rules.values) {
      p = end;
    } else {
      const void* const next = std::memchr(start, rules.separator, static_cast<std::size_t>(end - start));
      p = next != nullptr ? static_cast<const char*>(next) : end;
    }
    if (!readPlainNumber(std::string_view(start, static_cast<std::size_t>(p - start)), rules.decimalMark, out[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool readPlainLine(std::string_view line, const PlainLineRules& rules, PlainLine& out) {
  if (!isBlankByte(rules.separator)) return readPlainFields(line, rules, out);
  out.name = out.description = {};
  return rules.firstValue <= 1 && readPlainValues(line, rules, out);
}

bool readPlainNotation(std::string_view work, std::string_view sep, PlainNotation& out) {
  if (sep.size() != 1 || isBlankByte(sep[0])) return false;
  const std::size_t s = std::min(work.find(sep[0]), work.size());
  // One look at each byte in front of the separator, going forward: the run of letters and digits
  // last begun is the notation's, where it runs up to the separator. Any other byte ends a run; a
  // blank may stand in front of the notation's, a quote or a byte beyond ASCII nowhere.
  std::size_t start = 0;
  unsigned ender = kPlainBlank;  // what ended the run in front: the line's start counts as a blank
  unsigned holds = 0;
  for (std::size_t k = 0; k < s; ++k) {
    const unsigned c = kPlainNotationBytes[static_cast<unsigned char>(work[k])];
    if ((c & kPlainRun) != 0) {
      holds |= c;
      continue;
    }
    if (c == kPlainRefused) return false;
    holds = 0;
    start = k + 1;
    ender = c;
  }
  if (start == s || ender != kPlainBlank) return false;
  out.start = start;
  out.end = s;
  out.separator = s;
  return notationShape(work.substr(start, s - start), holds & kPlainRun);
}

TextLineSeparatorReader::TextLineSeparatorReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                                 RecordTexts& record, ErrorSink& errors, bool notation,
                                                 LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)),
      notation_(notation),
      window_(options),
      lexer_({}, lexRulesOf(options, options.sourceSeparator, notation)),
      fieldLexer_({}, lineFieldRules(options, notation)),
      blanksLexer_({}, plainWordRules(options)),
      valueWordsLexer_({}, valueWordRules(options)) {
  const char mark = options.decimalCommaSource ? ',' : '.';
  if (notation || options.textTakeOver || !partsPlainLines(options.sourceSeparator, mark)) return;
  plainTexts_ = !isBlankByte(options.sourceSeparator[0]);
  plainLines_ = !plainTexts_ && options.readPosition <= 1;
  plainRules_ = {options.sourceSeparator[0], mark, options.threeD ? 3 : 2};
  if (plainTexts_) {
    plainRules_.firstValue = std::max(options.readPosition, 1);
    if (options.pointTexts) {
      plainRules_.nameField = std::max(options.pointNamePosition, 0);
      plainRules_.descriptionField = std::max(options.pointDescriptionPosition, 0);
    }
  }
}

int TextLineSeparatorReader::read(PointValues& point, std::string& errorLine, long counter) {
  return notation_ ? readNotation(point, errorLine, counter) : readNumbers(point, errorLine, counter);
}

// At the blank separator a run of wide blanks alone (no space or tab in it) inside the quotes around
// a field, at its edge (behind a quote that opens the field, or in front of one that closes it), is
// a blank beside the quotes there and parts no field, as in CSV and at another separator: it goes
// back to its bytes as written, which no separator search takes for a blank, where blanksAsSpaces
// made it a tab. The field's number reads it as a blank (asRead). A space or a tab there parts two
// fields, as everywhere at the blank separator. Each run is judged once, going forward, from the
// words around it and the quotes they hold.
void TextLineSeparatorReader::keepQuotedWideBlanks() {
  const std::string_view written = line_;
  blanksLexer_.reset(written);
  const auto at = [](std::int64_t offset) { return static_cast<std::size_t>(offset); };
  const auto bareQuote = [&](const Token& w) { return w.to - w.from == 1 && written[at(w.from)] == '"'; };
  const auto keep = [&](std::size_t a, std::size_t b) { blanked_.replace(a, b - a, written.substr(a, b - a)); };
  Token last;
  bool any = false;
  // Where the last quote since the last space or tab stands, where it is its word's first byte (npos
  // else): a run of wide blanks behind its word and in front of a bare closing quote is the field's.
  std::size_t opening = std::string_view::npos;
  // A run of wide blanks behind a bare opening quote, kept where the next quote closes the field.
  std::size_t pendingFrom = 0;
  std::size_t pendingTo = 0;
  for (Token w = blanksLexer_.next(); w.type == TokenType::Word; w = blanksLexer_.next()) {
    if (any) {
      const std::size_t a = at(last.to);
      const std::size_t b = at(w.from);
      if (written.substr(a, b - a).find_first_of(kBlankBytes) != std::string_view::npos) {
        opening = std::string_view::npos;
        pendingTo = 0;
      } else {
        if (bareQuote(last)) {
          pendingFrom = a;
          pendingTo = b;
        }
        if (bareQuote(w) && opening != std::string_view::npos && opening + 1 < a) keep(a, b);
      }
    }
    const std::string_view word = written.substr(at(w.from), at(w.to - w.from));
    if (const std::size_t first = word.find('"'); first != std::string_view::npos) {
      const std::size_t c = at(w.from) + first;
      if (pendingTo > 0 && c > pendingTo && c + 1 == at(w.to)) keep(pendingFrom, pendingTo);
      pendingTo = 0;
      const std::size_t lastQuote = word.rfind('"');
      opening = lastQuote == 0 ? at(w.from) : std::string_view::npos;
    }
    last = w;
    any = true;
  }
}

std::size_t TextLineSeparatorReader::fieldsBehindFirst(std::string_view line) {
  return lineFieldStart(fieldLexer_, line, options_.readPosition);
}

void TextLineSeparatorReader::cutFields(std::string_view rest) {
  fields_.clear();
  fields_.push_back({std::string_view::npos, rest.size(), std::string_view::npos});
  fieldLexer_.reset(rest);
  const bool blankSeparator = options_.sourceSeparator == " ";
  bool wordLast = false;
  std::size_t wordEnd = 0;
  for (Token t = fieldLexer_.next(); t.type != TokenType::End; t = fieldLexer_.next()) {
    Field& field = fields_.back();
    const auto from = static_cast<std::size_t>(t.from);
    if (field.start == std::string_view::npos) field.start = from;
    if (t.type == TokenType::Word) {
      wordLast = true;
      wordEnd = static_cast<std::size_t>(t.to);
      continue;
    }
    // At the blank the blanks behind the last word part it from an empty field too.
    const bool trailing = t.type == TokenType::LineEnd && blankSeparator && wordLast && t.blankInFront;
    wordLast = false;
    if (t.type == TokenType::Separator || trailing) {
      field.end = trailing ? wordEnd : from;
      field.next = trailing ? from : static_cast<std::size_t>(t.to);
      fields_.push_back({trailing ? from : std::string_view::npos, rest.size(), std::string_view::npos});
    }
  }
  if (fields_.back().start == std::string_view::npos) fields_.back().start = rest.size();
}

std::size_t TextLineSeparatorReader::separatorFrom(std::size_t at) const {
  const bool blankRuns = options_.sourceSeparator == " ";
  for (const Field& f : fields_) {
    if (f.next == std::string_view::npos) break;
    if (blankRuns ? f.next > at : f.end >= at) return std::max(f.end, at);
  }
  return std::string_view::npos;
}

Token TextLineSeparatorReader::wordHolding(std::string_view rest, std::size_t at) {
  for (const Field& f : fields_) {
    if (at < f.start || at >= f.end) continue;
    lexer_.reset(rest.substr(f.start, f.end - f.start));
    for (Token t = lexer_.next(); t.type != TokenType::End; t = lexer_.next()) {
      if (t.type != TokenType::Word || static_cast<std::size_t>(t.to) <= at - f.start) continue;
      t.from += static_cast<std::int64_t>(f.start);
      t.to += static_cast<std::int64_t>(f.start);
      return t;
    }
    break;
  }
  return {};
}

std::string_view TextLineSeparatorReader::fieldBehind(std::string_view rest, std::size_t at) const {
  for (const Field& f : fields_) {
    if (f.start >= at) return rest.substr(f.start, f.end - f.start);
  }
  return rest.substr(rest.size());
}

void TextLineSeparatorReader::refusedAroundSeparator(std::string_view rest, std::size_t s, char mark) {
  const std::string& sep = options_.sourceSeparator;
  // The values as the grammar reads them tell why ("–5", a full-width digit, an open quote); a
  // sign alone in front of a blank or tab separator is parted from the digits behind it.
  const std::string_view front = rest.substr(0, s);
  const FieldRefusal frontWhy = readFieldNumber(asRead(front, sep, fieldAsRead_), {mark, sep, true, false}).refusal;
  refused(sep == " " || sep == "\t" ? refusalOf(front, frontWhy) : frontWhy);
  const std::string_view back = fieldBehind(rest, s + sep.size());
  refused(refusalOf(back, readFieldNumber(asRead(back, sep, fieldAsRead_), {mark, sep, false, true}).refusal));
}

bool TextLineSeparatorReader::valueBehind(std::string_view rest, std::size_t from, char mark,
                                          std::optional<double>& value, LineSpan& span) {
  const std::string& sep = options_.sourceSeparator;
  const std::string_view field = fieldBehind(rest, from);
  const FieldNumber n = readFieldNumber(asRead(field, sep, fieldAsRead_), {mark, sep, false, true});
  if (!n) {
    // A sign alone in its field, its digits behind the next blank separator: a sign parted from
    // its digits ("1234.5 - 567.25").
    refused(refusalOf(field, n.refusal));
    return false;
  }
  value = n.value;
  const auto at = static_cast<std::size_t>(field.data() - rest.data());
  span = {at + n.begin, at + n.end};
  return true;
}

TextLineSeparatorReader::Failure TextLineSeparatorReader::splitYAndHeight(std::string_view rest, std::size_t yField,
                                                                          char mark, LineValues& values) {
  const std::string& sep = options_.sourceSeparator;
  if (yField >= rest.size()) {
    refused(FieldRefusal::Empty);
    return Failure::NotANumber;
  }
  // No separator in front of the height: it stands behind a blank in the second value's field,
  // which must then split into two numbers in one way only ("2 3", "5 450 000 12.5").
  const std::optional<BlankSplit> split = splitAtBlank(rest.substr(yField), sep, mark, fieldLexer_);
  if (!split) {
    // Read as one value, the field says why it is none (a dash, an open quote), or the height is
    // missing behind a number.
    const FieldNumber whole = readFieldNumber(asRead(rest.substr(yField), sep, fieldAsRead_), {mark, sep, false, true});
    refused(whole ? FieldRefusal::Empty : whole.refusal);
    return Failure::NotANumber;
  }
  values.y = split->first;
  values.height = split->second;
  values.end = yField + split->end;
  spans_[1] = {yField, values.end};
  return window_.outside(*values.y, options_.swappedSource) ? Failure::Outside : Failure::None;
}

bool TextLineSeparatorReader::pointBehind(std::string_view rest, std::size_t s, char mark) {
  const std::string& sep = options_.sourceSeparator;
  const int count = options_.threeD ? 3 : 2;
  std::size_t from = s + sep.size();
  for (int k = 0; k < count; ++k) {
    const std::string_view field = fieldBehind(rest, from);
    if (!readFieldNumber(asRead(field, sep, fieldAsRead_), {mark, sep, false, k + 1 == count})) return false;
    const std::size_t next = separatorFrom(static_cast<std::size_t>(field.data() - rest.data()) + field.size());
    if (next == std::string_view::npos) return k + 1 == count;
    from = next + sep.size();
  }
  return true;
}

TextLineSeparatorReader::Failure TextLineSeparatorReader::readValues(std::string_view rest, std::string_view work,
                                                                     std::string_view written, std::size_t s, char mark,
                                                                     bool nameInFront, LineValues& values) {
  const std::string& sep = options_.sourceSeparator;
  const bool pieces = options_.textTakeOver;
  Failure failure = Failure::None;
  // The first value: the field in front of the separator, which may start with a text (a name);
  // every digit of it is either the number's or a name's.
  const FieldNumber x = readFieldNumber(asRead(rest.substr(0, s), sep, fieldAsRead_), {mark, sep, true, false});
  if (!x) {
    failure = Failure::NotANumber;
    refused(x.refusal);
  } else if (nameInFront && pointBehind(rest, s, mark)) {
    // Digits alone right behind a name's word are the name's where the fields behind make the
    // point without them ("Pkt 1;612345.678;5712345.25"): the first field holds no value, and
    // read as one it would move every value one field on.
    failure = Failure::NotANumber;
    refused(FieldRefusal::NotANumber);
  } else {
    values.x = x.value;
    spans_[0] = {x.begin, x.end};
    if (pieces) {
      // The text in front ends at the quote that opens the number's word right in front of it.
      const Token word = wordHolding(rest, x.begin);
      const std::size_t cut = word.quoted && static_cast<std::size_t>(word.from) + 1 == x.begin
                                  ? static_cast<std::size_t>(word.from)
                                  : x.begin;
      record_.before.append(written.substr(0, cut));
    }
    if (window_.outside(*values.x, !options_.swappedSource)) failure = Failure::Outside;
  }
  // The values behind: each the field behind a separator, with a text behind its number. In 3D
  // without a separator behind the second value, the height shares its field.
  const std::string_view yWords = fieldBehind(rest, s + sep.size());
  const auto yField = static_cast<std::size_t>(yWords.data() - rest.data());
  const bool heightInField = options_.threeD && separatorFrom(yField) == std::string_view::npos;
  if (failure == Failure::None && !heightInField) {
    if (!valueBehind(rest, s + sep.size(), mark, values.y, spans_[1])) {
      failure = Failure::NotANumber;
    } else {
      values.end = spans_[1].to;
      if (window_.outside(*values.y, options_.swappedSource)) failure = Failure::Outside;
    }
  }
  if (failure == Failure::None && options_.threeD) {
    if (!heightInField) {
      if (!valueBehind(rest, separatorFrom(values.end) + sep.size(), mark, values.height, spans_[2])) {
        failure = Failure::NotANumber;
      } else {
        values.end = spans_[2].to;
      }
    } else {
      failure = splitYAndHeight(rest, yField, mark, values);
    }
  }
  if (failure == Failure::None && pieces) {
    // The text behind starts behind the quote that closes the last number's word right behind it.
    std::size_t& end = values.end;
    if (end > 0) {
      const Token word = wordHolding(rest, end - 1);
      if (word.quoted && static_cast<std::size_t>(word.to) == end + 1) ++end;
    }
    if (work.size() - std::min(end, work.size()) >= 2) record_.after.append(written.substr(end));
  }
  return failure;
}

void TextLineSeparatorReader::takePointTexts() {
  // The fields are those the read position counts: cut from the line as its values are read, the
  // texts taken as written.
  const std::string_view line = blankedLine(options_.sourceSeparator);
  if (options_.pointNamePosition > 0) {
    lineFieldText(fieldLexer_, line, line_, options_.pointNamePosition, record_.pointName);
  }
  if (options_.pointDescriptionPosition > 0) {
    lineFieldText(fieldLexer_, line, line_, options_.pointDescriptionPosition, record_.pointDescription);
  }
}

TextLineSeparatorReader::Failure TextLineSeparatorReader::valuesInFull(LineValues& values, bool& fewFields) {
  const std::string& sep = options_.sourceSeparator;
  const bool pieces = options_.textTakeOver;
  // The values are read from the line with the blanks beside its fields made spaces, the text
  // pieces cut from the line as written: both have the same length.
  std::string_view line = blankedLine(sep);
  if (sep == " " && line.data() == blanked_.data()) {
    keepQuotedWideBlanks();
    line = blanked_;
  }
  // The read position: the fields in front of it belong to the text in front.
  const std::size_t restAt = fieldsFromReadPosition(line);
  spans_[0] = spans_[1] = spans_[2] = {};
  if (pieces) record_.before.append(line_, 0, restAt);
  const std::string_view rest = line.substr(restAt);
  // The line is split at its separators as written, and each field's number is read with the
  // source's decimal mark only then: a decimal mark is never looked for as a separator, nor a
  // separator as a decimal mark. The text pieces hold points for a decimal comma: only they and
  // the quick test read a copy of the line with every comma a point (of the same length).
  const char mark = options_.decimalCommaSource ? ',' : '.';
  std::string_view work = rest;
  std::string_view written = std::string_view(line_).substr(restAt);
  if (options_.decimalCommaSource) {
    work_.assign(rest);
    std::replace(work_.begin(), work_.end(), ',', '.');
    work = work_;
    writtenWork_.assign(written);
    std::replace(writtenWork_.begin(), writtenWork_.end(), ',', '.');
    written = writtenWork_;
  }

  cutFields(rest);
  const std::size_t s = fields_.size() > 1 ? fields_[0].end : std::string_view::npos;
  if (s == std::string::npos) {
    // A value without the separator to part it from another: the separator may be another than
    // the file's.
    fewFields = holdsWordMeantAsValue(line, valueWordsLexer_);
    return Failure::NotANumber;
  }
  if (s == 0) {
    refused(FieldRefusal::Empty);
    return Failure::NotANumber;
  }
  // The words as their numbers are read: a wide blank kept inside a field's quotes is a blank there.
  const WordsBeside beside = wordsBeside(asRead(rest, sep, fieldAsRead_), s, sep, lexer_);
  if (!valuesBesideSeparator(beside)) {
    refusedAroundSeparator(rest, s, mark);
    return Failure::NotANumber;
  }
  const Failure failure = readValues(rest, work, written, s, mark, namesDigits(beside, rest), values);
  if (failure == Failure::None && linesNoted_) {
    const auto inLine = [&](const LineSpan& v) { return LineSpan{restAt + v.from, restAt + v.to}; };
    notePointLine({inLine(spans_[0]), inLine(spans_[1]), inLine(spans_[2])});
  }
  return failure;
}

int TextLineSeparatorReader::readNumbers(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces || options_.valueTakeOver, errorLine, counter); code >= 0) return code;

  const std::string& sep = options_.sourceSeparator;
  Failure failure = Failure::None;
  LineValues values;
  bool fewFields = false;
  PlainLine& plain = plain_;
  const bool plainRead = plainLines_ ? readPlainValues(line_, plainRules_, plain)
                                     : plainTexts_ && readPlainFields(line_, plainRules_, plain);
  if (plainRead) {
    // Each value read as the full rules read its field, the window looked at in their order.
    const double* read = plain.values;
    values.x = read[0];
    values.y = read[1];
    if (options_.threeD) values.height = read[2];
    if (window_.outside(read[0], !options_.swappedSource) || window_.outside(read[1], options_.swappedSource)) {
      failure = Failure::Outside;
    } else if (linesNoted_ && !plainTexts_) {
      notePointLine({{0, line_.size()}});  // a plain line at the blank is its values alone
    } else if (linesNoted_) {
      // The values' fields in the point, the texts around them kept.
      notePointLine({{plain.from[0], plain.to[0]},
                     {plain.from[1], plain.to[1]},
                     options_.threeD ? LineSpan{plain.from[2], plain.to[2]} : LineSpan{}});
    }
  } else {
    // A blank in front of the first field, the blank the separator: read, it would move every
    // value one field on.
    if (beginsWithBlankSeparator(line_, sep)) return refuseLine(kTextLineBeginsWithBlank, errorLine, counter);
    failure = valuesInFull(values, fewFields);
  }

  if (failure == Failure::Outside) return outsideWindow();
  if (failure == Failure::NotANumber) {
    return refuseLine(fewFields ? tooFewFields(sep) : texts_[refusalText(why_, kTextNotANumber)], errorLine, counter);
  }
  if (options_.pointTexts) {
    if (plainRead && plainTexts_) {
      record_.pointName.assign(plain.name);
      record_.pointDescription.assign(plain.description);
    } else {
      takePointTexts();
    }
  }
  point.x = options_.swappedSource ? *values.y : *values.x;
  point.y = options_.swappedSource ? *values.x : *values.y;
  point.h = options_.threeD ? *values.height : 0.0;
  point.notation.clear();
  return kPointRead;
}

int TextLineSeparatorReader::readNotation(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces, errorLine, counter); code >= 0) return code;

  const std::string& sep = options_.sourceSeparator;
  if (beginsWithBlankSeparator(line_, sep)) return refuseLine(kTextLineBeginsWithBlank, errorLine, counter);
  // Read from the line with the blanks beside its fields made spaces; the pieces as written.
  const std::string_view line = blankedLine(sep);
  const std::size_t workAt = fieldsFromReadPosition(line);
  const std::string_view work = line.substr(workAt);
  const std::string_view written = std::string_view(line_).substr(workAt);
  // The notation is the last word in front of the first separator, or of the line: letters and
  // digits, at least one of each and three in all, quotes around them allowed. A notation is cut
  // out of no word: one with other text glued to it is none.
  PlainNotation plain;
  std::size_t wordStart = 0;  // where the notation's word begins, its quote included
  std::size_t& notationStart = plain.start;
  std::size_t& notationEnd = plain.end;
  std::size_t& s = plain.separator;
  if (!plainNotations_ || !readPlainNotation(work, sep, plain)) {
    Token last, t;
    lexer_.reset(work);
    for (t = lexer_.next(); t.type == TokenType::Word; t = lexer_.next()) last = t;
    if (last.type != TokenType::Word || last.kind != WordKind::Notation) return notAPoint(errorLine, counter);
    s = t.type == TokenType::Separator ? static_cast<std::size_t>(t.from) : work.size();
    // A quote in front of the notation opens its word; one behind it only where the lexer found
    // the word closed by it: a quote nothing closes leaves the notation's last character its own.
    notationStart = static_cast<std::size_t>(last.from) + (work[static_cast<std::size_t>(last.from)] == '"' ? 1 : 0);
    notationEnd = static_cast<std::size_t>(last.to) - (last.quoted ? 1 : 0);
    wordStart = static_cast<std::size_t>(last.from);
  } else {
    wordStart = plain.start;  // no quote stands in front of a plain line's separator
  }
  std::size_t end = std::min(work.size(), s + sep.size());
  double height = 0.0;
  std::size_t heightAt = 0;
  if (options_.threeD) {
    const HeightRules rules{HeightMode::InLines, options_.decimalCommaSource ? ',' : '.', sep, 0};
    const NotationHeight h = heightBehindSeparator(work, end, rules);
    if (h.is != NotationHeight::Is::Read) return refuseLine(h.reason, errorLine, counter);
    height = h.value;
    heightAt = h.begin;
    end = h.end;
  }
  if (pieces) {
    record_.before.assign(line_, 0, workAt);
    record_.before.append(written.substr(0, wordStart));
    if (end < work.size()) record_.after.assign(written.substr(end));
  }
  if (linesNoted_) {
    notePointLine({{workAt + notationStart, workAt + notationEnd},
                   options_.threeD ? LineSpan{workAt + heightAt, workAt + end} : LineSpan{}});
  }
  if (options_.pointTexts) takePointTexts();
  point.notation.assign(work.substr(notationStart, notationEnd - notationStart));
  point.h = height;
  point.x = 0.0;
  point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
