// The height behind a notation by the one rule of every notation reader.
#include "filetrans/notationheight.h"
#include "filetrans/wordkinds.h"

#include <algorithm>
#include <string>

#include "filetrans/fileoptions.h"
#include "filetrans/refusaltexts.h"
#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// The words a height is looked for among: cut at blanks of every width, line ends and
// `separator`, a quote a byte of its word as in every field of a line, the characters stepped as
// UTF-8 (a lone byte 0xA0 a blank) as the number grammar reads them.
LexRules heightWordRules(char decimalMark, std::string_view separator, bool eightBit = false) {
  LexRules rules;
  rules.separator = separator;
  rules.words = {decimalMark, false};
  rules.plainQuotes = true;
  rules.eightBit = eightBit;
  return rules;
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
  // The field's first word, up to a blank or the line's end: a sign alone is one parted from its
  // digits. Asked only of a refused height, so the lexer is made here.
  TextLexer words(field, heightWordRules(rules.decimalMark, {}));
  if (const Token t = words.next(); t.type == TokenType::Word && onlySigns(words.text(t))) return kTextValueSign;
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
    if (rules.eightBit) {
      // In code page 1252 a no-break space between the number and the text behind it parts them,
      // as U+00A0 does in UTF-8; one between digits still groups them.
      for (std::size_t k = 1; k + 1 < blanked.size(); ++k) {
        if (blanked[k] == '\xA0' && !(isDigitChar(blanked[k - 1]) && isDigitChar(blanked[k + 1]))) blanked[k] = ' ';
      }
    }
    field = blanked;
  }
  // Found by width or by the notation's blank, a semicolon ends the height's word as it ends every
  // word there: it parts the text behind from the number, which a mark glued to it would not.
  const std::string_view sep = rules.separator;
  const std::string_view ends = sep.empty() ? ";" : sep.size() == 1 && sep[0] == ' ' ? " ;" : sep;
  const FieldNumber n = readFieldNumber(field, {rules.decimalMark, ends, false, true});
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

}  // namespace

int heightWordRefusal(std::string_view word, const HeightRules& rules) {
  return heightRefusal(word, readFieldNumber(word, {rules.decimalMark, rules.separator, false, false}), rules);
}

NotationHeight heightBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules) {
  return heightFieldInLine(text, pastBlanks(text, at), rules);
}

NotationHeight heightOfField(std::string_view field, const HeightRules& rules) {
  return heightOfFieldInLine(field, pastBlanks(field, 0), field.size(), rules);
}

HeightSearch::HeightSearch(const HeightRules& rules)
    : rules_(rules), lexer_({}, heightWordRules(rules.decimalMark, rules.separator, rules.eightBit)) {}

NotationHeight HeightSearch::behindNotation(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  const std::string_view rest = text.substr(at);
  const char mark = rules_.decimalMark;
  lexer_.reset(rest);
  NotationHeight none;
  none.is = NotationHeight::Is::Refused;
  none.reason = kTextHeightNotANumber;
  Token t = lexer_.next();
  if (t.type == TokenType::Word && t.from == 0) {
    // A word right behind the notation that goes on it (the classifier says which), so that no
    // height is read out of the word's middle (`5827473e-.090`); other punctuation parts the
    // notation from what follows (`32U 12345; -7.5`).
    if (wordGoesOnBehind(lexer_.text(t), static_cast<std::size_t>(t.to) == rest.size(), mark)) {
      // Text stuck to the notation's end (a width cut it inside a word, `997.9`, `P12-5`): the
      // refused point takes that word.
      none.begin = at;
      none.end = at + static_cast<std::size_t>(t.to);
      return none;
    }
  }
  // Separators between the words pass as blanks do; one of blanks only stands between words where
  // the blank or the tab parts fields.
  const bool blankSeparator = rules_.separator == " " || rules_.separator == "\t";
  const auto lineEnds = [](const Token& k) { return k.type == TokenType::LineEnd || k.type == TokenType::End; };
  // From word to word up to the line's end: the first that may be a number is the height's.
  while (!lineEnds(t)) {
    if (t.type != TokenType::Word || !startsLikeNumber(lexer_.text(t), 0, mark)) {
      t = lexer_.next();
      continue;
    }
    const Token word = t;
    t = lexer_.next();
    if (word.kind == WordKind::LoneMark) {
      // A sign or mark alone may be a number parted from its digits: at the line's end (they may
      // stand on the next one, or further in a longer text) or in front of a word that starts as a
      // number. In front of text (`a - b`) it is a part of that text.
      if (blankSeparator && t.type == TokenType::Separator) t = lexer_.next();
      if (!lineEnds(t) && !(t.type == TokenType::Word && startsLikeNumber(lexer_.text(t), 0, mark))) continue;
    }
    // The height's field runs to the line's end.
    while (!lineEnds(t)) t = lexer_.next();
    return heightFieldInLine(text.substr(0, at + static_cast<std::size_t>(t.from)),
                             at + static_cast<std::size_t>(word.from), rules_);
  }
  // No word that may be a number stands behind the notation on its line: the height is none.
  none.begin = none.end = at + static_cast<std::size_t>(t.from);
  return none;
}

}  // namespace vdm::filetrans
