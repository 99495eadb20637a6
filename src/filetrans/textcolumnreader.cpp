// Text readers with one point per line, values in columns.
#include "filetrans/textcolumnreader.h"
#include "filetrans/notationheight.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// A text line holds no control characters but the tab: a line with them is no point, whatever
// digits it holds (a binary file read as text).
bool holdsControlCharacters(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

// Where leading blanks belong to the coordinate, its field takes the spaces that pad its column in
// front of it. A tab or a wider blank parts two columns, and stays with the text between them, so
// that a line carried to the target keeps it.
constexpr char kPadding = ' ';
bool padsColumn(char c) { return c == kPadding; }

// True when a no-break or thin space at `end`, right behind a field's word, groups its digits with
// the word [nextFrom, nextTo) behind it: where it stands alone between digits and the field from
// `from` up to the end of that word reads as one number ("501 111.111"), one beyond a double too, so that such a
// field is refused for its range, never read up to the space. A blank that parts values groups
// none: "612345.678 5712345.25" is two.
bool groupsDigits(std::string_view work, std::size_t from, std::size_t end, std::size_t nextFrom, std::size_t nextTo,
                  bool decimalComma) {
  return static_cast<unsigned char>(work[end]) >= 0x80 && blankLength(work, end) == nextFrom - end &&
         isDigitChar(work[end - 1]) && isDigitChar(work[nextFrom]) &&
         wordKind(work.substr(from, nextTo - from), {decimalComma ? ',' : '.', false}) == WordKind::Number;
}

// The value of a field read by the whole grammar: `whole` is its text, the `inFront` bytes in front
// of it a text in front of its number. None when the field is no number as a whole.
std::optional<double> fieldValue(std::string_view whole, std::size_t inFront, bool decimalComma, FieldRefusal& why) {
  // A no-break or thin space at the field's start or end is a blank there, as a space is, and so
  // is one that parts it from the text in front.
  // Nearly every field holds no wide blank, and its text in front no tab: it is read as it stands.
  const bool asItStands =
      !mayHoldWideBlank(whole) && std::none_of(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(inFront),
                                               [](char c) { return c == '\t'; });
  std::string field;
  if (!asItStands) {
    field = blanksAsSpaces(whole, {});
    for (std::size_t at = inFront, n = 0; (n = blankLengthBefore(whole, at)) > 0; at -= n)
      field.replace(at - n, n, n, ' ');
  }
  const FieldNumber n = readFieldNumber(asItStands ? whole : std::string_view(field),
                                        {decimalComma ? ',' : '.', kWordDelimiters, inFront > 0, false});
  why = n.refusal;
  if (!n) return std::nullopt;
  return n.value;
}

// Where the character at `position` (from 1) of the text starts: positions count characters, as a
// width does, so that a minus sign U+2212 or a no-break space is one. The text's size when it is
// shorter.
std::size_t characterAt(std::string_view text, int position) {
  std::size_t at = 0;
  for (int passed = 1; passed < position && at < text.size(); ++passed) at += characterBytes(text, at);
  return std::min(at, text.size());
}

// The same rules with a separator.
LexRules partedAt(LexRules rules, std::string_view separator) {
  rules.separator = separator;
  return rules;
}

}  // namespace

TextLineColumnReader::TextLineColumnReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                           RecordTexts& record, ErrorSink& errors, bool notation, LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)),
      notation_(notation),
      window_(options),
      // A semicolon ends a notation's word, as it ends a height's.
      lexer_({}, lexRulesOf(options, notation ? ";" : "", notation)),
      wordLexer_({}, plainWordRules(options)),
      nameLexer_({}, partedAt(plainWordRules(options), ";")),
      namePartLexer_({}, partedAt(plainWordRules(options), ",")),
      // The height's field takes the blanks in front of it, whatever the leading-blank option says.
      heights_(
          {HeightMode::InLines, options.decimalCommaSource ? ',' : '.', {}, options.widthH, options.eightBitSource}) {}

int TextLineColumnReader::read(PointValues& point, std::string& errorLine, long counter) {
  return notation_ ? readNotation(point, errorLine, counter) : readNumbers(point, errorLine, counter);
}

std::string_view TextLineColumnReader::fromReadPosition(bool pieces) {
  std::string_view work = line_;
  if (options_.readPosition > 1) {
    // The read position counts characters: a minus sign U+2212 or a no-break space in front of the
    // column is one.
    const std::size_t skip = characterAt(work, options_.readPosition);
    if (pieces) record_.before.assign(work.substr(0, skip));
    work.remove_prefix(skip);
  }
  return work;
}

void TextLineColumnReader::cutWords(std::string_view work) {
  words_.clear();
  wordLexer_.reset(work);
  const char mark = options_.decimalCommaSource ? ',' : '.';
  for (Token t = wordLexer_.next(); t.type != TokenType::End; t = wordLexer_.next()) {
    if (t.type != TokenType::Word) continue;
    const auto from = static_cast<std::size_t>(t.from);
    if (t.hasValue) {
      words_.push_back({from, static_cast<std::size_t>(t.to), true, true, t.value});
      continue;
    }
    const std::string_view text = wordLexer_.text(t);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = valuePartingFrom(text, at, mark);
      if (end > at) words_.push_back({from + at, from + end, at == 0 && end == text.size()});
      at = end + 1;
    }
  }
}

std::size_t TextLineColumnReader::digitWord(std::string_view work, std::size_t first, std::size_t at,
                                            bool& passed) const {
  for (std::size_t k = first; k < words_.size(); ++k) {
    const Word& w = words_[k];
    if (w.to <= at) continue;
    const std::size_t from = std::max(w.from, at);
    if ((w.hasValue && from == w.from) || std::any_of(work.begin() + static_cast<std::ptrdiff_t>(from),
                                                      work.begin() + static_cast<std::ptrdiff_t>(w.to), isDigitChar)) {
      return k;
    }
    passed = true;
  }
  return words_.size();
}

std::string_view TextLineColumnReader::wordAtCharacter(int position) {
  // A semicolon or a comma parts names as a blank does: the words parted at semicolons, each cut
  // again at its commas.
  nameLexer_.reset(std::string_view(line_).substr(characterAt(line_, position)));
  for (Token t = nameLexer_.next(); t.type != TokenType::End; t = nameLexer_.next()) {
    if (t.type != TokenType::Word) continue;
    namePartLexer_.reset(nameLexer_.text(t));
    for (Token part = namePartLexer_.next(); part.type != TokenType::End; part = namePartLexer_.next()) {
      if (part.type == TokenType::Word) return namePartLexer_.text(part);
    }
  }
  return {};
}

bool TextLineColumnReader::cutToField(Columns& columns, std::string& piece, bool onlyAfterText) {
  const bool pieces = options_.textTakeOver;
  const bool comma = options_.decimalCommaSource;
  const bool blanks = options_.leadingBlanksInField;
  std::string_view& rest = columns.rest;
  const std::size_t at = columns.work.size() - rest.size();
  // The value's field begins the word that holds its first digit: a sign, also U+2212, or a point
  // glued in front belongs to it.
  bool passed = false;
  const std::size_t word = digitWord(columns.work, columns.word, at, passed);
  if (word == words_.size()) {
    // No digit for the value: what stands there tells why (full-width digits, a dash), or the
    // value is missing.
    const FieldNumber there = readFieldNumber(rest, {comma ? ',' : '.', kWordDelimiters, true, true});
    refused(there.refusal == FieldRefusal::NotANumber && !onlyAfterText ? FieldRefusal::Empty : there.refusal);
    return false;
  }
  std::size_t start = std::max(words_[word].from, at) - at;
  if (blanks && start > 0) {
    // The field takes the spaces between the word in front (or the field's start) and its own:
    // where a tab or a wider blank stands among them, only those behind it.
    const std::size_t inFrontTo = word > 0 ? std::max(words_[word - 1].to, at) : at;
    const std::string_view between = columns.work.substr(inFrontTo, at + start - inFrontTo);
    const std::size_t parting = between.find_last_not_of(kPadding);
    start -= between.size() - (parting == std::string_view::npos ? 0 : parting + 1);
  }
  const std::string_view inFront(rest.data(), start);
  // Between two values of a line only blanks, semicolons and commas may stand: a word there ("nan",
  // a name) means a value is missing from its column and the values behind it have moved.
  if (!(onlyAfterText && textInFront()) && passed) {
    // A sign alone in front of the value's field: a sign parted from its digits ("- 567.25").
    if (endsInLoneSign(inFront)) refused(FieldRefusal::Sign);
    return false;
  }
  if (pieces) {
    if (start > 0) {
      piece.append(rest.substr(0, start));
    } else if (blanks && (!onlyAfterText || !piece.empty())) {
      piece += ' ';
    }
  }
  rest.remove_prefix(start);
  columns.word = word;
  return true;
}

bool TextLineColumnReader::readValue(Columns& columns, std::size_t inFront, int width, std::optional<double>& value,
                                     LineSpan& span) {
  const std::string_view work = columns.work;
  const std::size_t at = work.size() - columns.rest.size();
  // The field is the word that stands behind the spaces that pad its column (none: an empty
  // field), cut at `width` characters (0: no limit).
  std::size_t from = at;
  while (from < work.size() && padsColumn(work[from])) ++from;
  std::size_t k = columns.word;
  while (k < words_.size() && words_[k].to <= from) ++k;
  std::size_t end = from;
  bool plain = false;  // the field is a whole word the number rule read plainly
  if (k < words_.size() && words_[k].from <= from) {
    const std::size_t cut = width > 0 ? widthCut(work, from, work.size(), width) : work.size();
    end = words_[k].to;
    plain = words_[k].hasValue && words_[k].from == from;
    while (end < cut && k + 1 < words_.size() &&
           groupsDigits(work, from, end, words_[k + 1].from, words_[k + 1].to, options_.decimalCommaSource)) {
      end = words_[++k].to;
      plain = false;
    }
    if (end > cut) {
      end = cut;
      plain = false;
    }
  }
  columns.word = k;
  FieldRefusal why = FieldRefusal::None;
  if (plain && inFront == 0) {
    value = words_[k].value;
  } else {
    value = fieldValue(work.substr(at - inFront, end - at + inFront), inFront, options_.decimalCommaSource, why);
  }
  columns.end = end - at;
  const std::size_t inLine = line_.size() - work.size() + at;
  span = {inLine, inLine + columns.end};
  refused(why);
  return value.has_value();
}

TextLineColumnReader::Digits TextLineColumnReader::namesDigits(const Columns& columns) {
  // Nearly every value's field is no word of digits alone behind a blank: the line's words, quoted
  // ones whole, are asked for only where it is.
  const Word& field = words_[columns.word];
  const std::size_t at = field.from;  // in `work`
  if (at == 0 || !field.whole || at < columns.work.size() - columns.rest.size() ||
      !std::all_of(columns.work.begin() + static_cast<std::ptrdiff_t>(at),
                   columns.work.begin() + static_cast<std::ptrdiff_t>(field.to), isDigitChar)) {
    return Digits::Value;
  }
  lexer_.reset(columns.work);
  Token inFront, digits;
  Token t = lexer_.next();
  for (; t.type != TokenType::End && t.from < static_cast<std::int64_t>(at); t = lexer_.next()) {
    if (t.type == TokenType::Word) inFront = t;
  }
  if (t.type != TokenType::Word || t.from != static_cast<std::int64_t>(at) || inFront.type != TokenType::Word ||
      inFront.kind != WordKind::Name) {
    return Digits::Value;
  }
  digits = t;
  const int count = options_.threeD ? 3 : 2;
  bool groups = false;
  for (int k = 0; k < count; ++k) {
    t = lexer_.next();
    if (t.type != TokenType::Word || t.kind != WordKind::Number) return Digits::Value;
    // Digits that a no-break or thin space groups with the number behind them may be its own
    // ("Pkt 12<U+00A0>345.678"); a space or a tab parts values and groups none.
    if (k == 0 && !t.tabInFront &&
        columns.work.substr(static_cast<std::size_t>(digits.to), static_cast<std::size_t>(t.from - digits.to))
                .find(' ') == std::string_view::npos) {
      const std::string_view joined = columns.work.substr(at, static_cast<std::size_t>(t.to - digits.from));
      groups = wordKind(joined, {options_.decimalCommaSource ? ',' : '.', false}) == WordKind::Number;
    }
  }
  return groups ? Digits::Either : Digits::Name;
}

void TextLineColumnReader::takePointTexts() {
  if (options_.pointNamePosition > 0) record_.pointName.assign(wordAtCharacter(options_.pointNamePosition));
  if (options_.pointDescriptionPosition > 0) {
    record_.pointDescription.assign(wordAtCharacter(options_.pointDescriptionPosition));
  }
}

int TextLineColumnReader::readNumbers(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces || options_.valueTakeOver, errorLine, counter); code >= 0) return code;

  if (holdsControlCharacters(line_)) return notAPoint(errorLine, counter);
  // The values are read as written, with the source's decimal mark. The text in front of a
  // value's field goes to its piece; one blank stands for a field that takes the blanks in front
  // of it.
  Columns columns;
  columns.work = fromReadPosition(pieces);
  columns.rest = columns.work;
  cutWords(columns.work);
  const std::size_t ownBefore = record_.before.size();
  const bool comma = options_.decimalCommaSource;

  enum class Failure { None, NotANumber, Outside } failure = Failure::None;
  std::optional<double> first, second, height;
  // The text in front of the first value goes with its field when the values start the line, so
  // that the grammar sees what stands in front of its number ("- 5" is no -5).
  bool cut = cutToField(columns, record_.before, true);
  std::size_t inFront = textInFront() ? columns.work.size() - columns.rest.size() : 0;
  // Only a field with text in front of it may follow a name's digits.
  const Digits digits = cut && columns.rest.size() < columns.work.size() ? namesDigits(columns) : Digits::Value;
  if (digits == Digits::Either) {
    refused(FieldRefusal::Ambiguous);
    cut = false;
  } else if (digits == Digits::Name) {
    // A name's digits in front of a whole point ("Pkt 1 612345.678 5712345.25") are the name's:
    // read as x, they would move every value one column on.
    const std::size_t end = words_[columns.word].to - (columns.work.size() - columns.rest.size());
    if (pieces) record_.before.append(columns.rest.substr(0, end));
    columns.rest.remove_prefix(end);
    cut = cutToField(columns, record_.before, true);
    inFront = 0;
  }
  if (!cut || !readValue(columns, inFront, options_.widthX, first, columns.spans[0])) {
    failure = Failure::NotANumber;
  } else if (window_.outside(*first, !options_.swappedSource)) {
    failure = Failure::Outside;
  } else {
    columns.rest.remove_prefix(columns.end);
    if (!cutToField(columns, record_.between1, false) ||
        !readValue(columns, 0, options_.widthY, second, columns.spans[1])) {
      failure = Failure::NotANumber;
    } else if (window_.outside(*second, options_.swappedSource)) {
      failure = Failure::Outside;
    }
  }
  if (failure == Failure::None && options_.threeD) {
    columns.rest.remove_prefix(columns.end);
    // Without a digit the field is the rest as it is, and holds no number.
    bool passed = false;
    const bool field =
        digitWord(columns.work, columns.word, columns.work.size() - columns.rest.size(), passed) < words_.size();
    if ((field && !cutToField(columns, record_.between2, false)) ||
        !readValue(columns, 0, options_.widthH, height, columns.spans[2])) {
      failure = Failure::NotANumber;
    }
  }
  if (failure == Failure::Outside) return outsideWindow();
  if (failure == Failure::NotANumber) return notAPoint(errorLine, counter);
  if (linesNoted_) notePointLine({columns.spans[0], columns.spans[1], columns.spans[2]});
  if (pieces) record_.after.assign(columns.rest.substr(columns.end));
  // The text pieces cut from the values' part of the line carry a decimal comma as a point.
  if (pieces && comma) {
    std::replace(record_.before.begin() + static_cast<std::ptrdiff_t>(ownBefore), record_.before.end(), ',', '.');
    for (std::string* piece : {&record_.between1, &record_.between2, &record_.after}) {
      std::replace(piece->begin(), piece->end(), ',', '.');
    }
  }
  if (options_.pointTexts) takePointTexts();
  point.x = options_.swappedSource ? *second : *first;
  point.y = options_.swappedSource ? *first : *second;
  point.h = options_.threeD ? *height : 0.0;
  point.notation.clear();
  return kPointRead;
}

bool TextLineColumnReader::betweenHoldsValue(std::string_view between) {
  // Nearly every line holds only blanks there.
  if (pastBlanks(between, 0) == between.size()) return false;
  // A word that holds a digit between the notation and its height (`/32UMV1234512345`) may be a
  // value of the point: the height is not the one number behind the notation.
  lexer_.reset(between);
  for (Token t = lexer_.next(); t.type != TokenType::End; t = lexer_.next()) {
    if (t.type == TokenType::Word && (t.kind == WordKind::Number || t.kind == WordKind::NumberLike ||
                                      t.kind == WordKind::Notation || t.kind == WordKind::GluedNotation)) {
      return true;
    }
  }
  return false;
}

int TextLineColumnReader::readNotation(PointValues& point, std::string& errorLine, long counter) {
  const bool pieces = options_.textTakeOver;
  if (const int code = frame(pieces, errorLine, counter); code >= 0) return code;

  std::string_view rest = fromReadPosition(pieces);
  // The notation is the word that holds the line's first digit, as the classifier finds it: a
  // notation is cut out of no word, and a word with anything glued to it is no notation. Nearly
  // every line begins with its notation, a space, a tab, the semicolon or the line's end behind its
  // letters and digits: that word's kind is notationRunAt()'s, as its token's would be, without the
  // lexer's cut.
  std::size_t start = 0, run = 0;  // the notation's letters and digits in `rest`
  bool shape = false;
  const std::size_t first = !rest.empty() && isDigitChar(rest[0]) ? notationRunAt(rest, 0, shape) : 0;
  if (first > 0 && (first == rest.size() || rest[first] == ' ' || rest[first] == '\t' || rest[first] == ';')) {
    // Digits alone or a number with its exponent are no notation.
    if (!shape) return notAPoint(errorLine, counter);
    run = first;
  } else {
    lexer_.reset(rest);
    Token t = lexer_.next();
    for (; t.type != TokenType::End; t = lexer_.next()) {
      if (t.type != TokenType::Word) continue;
      const std::string_view word = lexer_.text(t);
      if (std::any_of(word.begin(), word.end(), isDigitChar)) break;
    }
    if (t.type == TokenType::End) return notAPoint(errorLine, counter);
    // A notation with text glued to it: what is glued may be its height or a part of it, so the
    // notation has two readings (in 3D it is no height), and nothing of the word is dropped.
    if (t.kind == WordKind::GluedNotation) {
      return refuseLine(options_.threeD ? kTextHeightNotANumber : kTextValueAmbiguous, errorLine, counter);
    }
    if (t.kind != WordKind::Notation) return notAPoint(errorLine, counter);
    // A quote that opens the word is none of its letters and digits, nor one that closes it.
    const std::string_view word = lexer_.text(t);
    start = static_cast<std::size_t>(t.from) + (word[0] == '"' ? 1 : 0);
    run = static_cast<std::size_t>(t.to) - start - (word.size() > 1 && word.back() == '"' ? 1 : 0);
  }
  // The text in front of the notation, kept apart until the point is read: a refused line copies
  // the line as it stands.
  const std::string_view inFront = rest.substr(0, start);
  rest.remove_prefix(start);
  // The width cuts the notation's letters and digits.
  const auto widthX = static_cast<std::size_t>(std::max(0, options_.widthX));
  const std::size_t length = widthX == 0 ? run : std::min(widthX, run);
  if (length < 3) return notAPoint(errorLine, counter);
  const std::string_view notation(rest.data(), length);
  rest.remove_prefix(length);
  const std::size_t restAt = line_.size() - rest.size();  // behind the notation, in the line

  double height = 0.0;
  std::size_t heightField = 0;  // where the height's field starts in `rest`
  std::size_t end = 0;          // behind the height in `rest`
  LineSpan heightSpan;
  if (options_.threeD) {
    const NotationHeight h = heights_.behindNotation(rest, 0);
    if (h.is != NotationHeight::Is::Read) return refuseLine(h.reason, errorLine, counter);
    if (betweenHoldsValue(rest.substr(0, h.begin))) return refuseLine(kTextHeightNotANumber, errorLine, counter);
    heightField = beforeBlanks(rest, h.begin);
    height = h.value;
    end = h.end;
    heightSpan = {restAt + h.begin, restAt + h.end};
  }
  if (linesNoted_) notePointLine({{restAt - length, restAt}, heightSpan});
  if (pieces) {
    record_.before.append(inFront);
    record_.between2.assign(rest.substr(0, heightField));
    record_.after.assign(rest.substr(end));
  }
  if (options_.pointTexts) takePointTexts();
  point.notation.assign(notation);
  point.h = height;
  point.x = 0.0;
  point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
