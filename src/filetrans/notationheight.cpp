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

// True when the word at `at` may be a number: it starts like one, and a sign or mark alone has no
// text behind it on its line (a sign parted from its digits); in front of text (`a - b`) it is a
// part of that text.
bool mayBeNumberWordAt(std::string_view text, std::size_t at, char decimalMark, std::string_view separator) {
  if (!startsLikeNumber(text, at, decimalMark)) return false;
  const std::size_t end = wordEndAt(text, at, separator);
  if (wordKind(text.substr(at, end - at), {decimalMark, false}) != WordKind::LoneMark) return true;
  const std::size_t next = pastBlanks(text, end);
  // At its line's end it may be parted from digits on the next line (and where the text ends, a
  // longer one may hold them).
  if (next >= text.size() || lineBreakAt(text, next)) return true;
  return startsLikeNumber(text, next, decimalMark);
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

NotationHeight heightBehindNotation(std::string_view text, std::size_t at, const HeightRules& rules) {
  const std::string_view sep = rules.separator;
  // A character right behind the notation that goes on its word: a letter or digit, any character
  // beyond ASCII that is no blank, or one a number may start with (a sign, a decimal mark, a quote
  // in front of a digit), so that no height is read out of the word's middle (`5827473e-.090`).
  // Other ASCII punctuation parts the notation from what follows (`32U 12345; -7.5`).
  const auto goesOnWord = [&] {
    if (at >= text.size() || blankLength(text, at) > 0 || lineBreakAt(text, at)) return false;
    const char c = text[at];
    if (static_cast<unsigned char>(c) >= 0x80 || isAlnumChar(c)) return true;
    if (c != '.' && c != ',' && c != '-' && c != '+' && c != '"') return false;
    // What follows decides: the text may end in front of it.
    return at + 1 == text.size() || startsLikeNumber(text, at, rules.decimalMark) ||
           (c == ',' && isDigitChar(text[at + 1]));
  };
  if (goesOnWord()) {
    // Text stuck to the notation's end (a width cut it inside a word, `997.9`, `P12-5`): no
    // height is read out of the middle of a word, and the refused point takes that word.
    NotationHeight h;
    h.is = NotationHeight::Is::Refused;
    h.reason = kTextHeightNotANumber;
    h.begin = at;
    h.end = wordEndAt(text, at);
    return h;
  }
  // The start of the next word on the line, from `k` on, separators passed as blanks are; the
  // line's end (or the text's) when none.
  const auto nextWord = [&](std::size_t k) {
    for (;;) {
      k = pastBlanks(text, k);
      if (sep.empty() || k >= text.size() || text.compare(k, sep.size(), sep) != 0) return k;
      k += sep.size();
    }
  };
  const auto wordEnd = [&](std::size_t k) { return wordEndAt(text, k, sep); };
  const auto lineEndsAt = [&](std::size_t k) { return k >= text.size() || lineBreakAt(text, k); };
  std::size_t k = nextWord(at);
  // From word to word: each search steps over whole words, never into one.
  for (; !lineEndsAt(k); k = nextWord(wordEnd(k))) {
    if (!mayBeNumberWordAt(text, k, rules.decimalMark, rules.separator)) continue;
    // The height's field runs to the line's end.
    std::size_t limit = nextWord(wordEnd(k));
    while (!lineEndsAt(limit)) limit = nextWord(wordEnd(limit));
    limit = std::min(limit, text.size());
    return heightFieldInLine(text.substr(0, limit), k, rules);
  }
  // No word that may be a number stands behind the notation on its line: the height is none.
  k = std::min(k, text.size());
  NotationHeight h;
  h.is = NotationHeight::Is::Refused;
  h.reason = kTextHeightNotANumber;
  h.begin = h.end = k;
  return h;
}

}  // namespace vdm::filetrans
