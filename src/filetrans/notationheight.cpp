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
  // A digit group behind it that joins with what stands in front gives it two readings. Only the
  // first group is asked: a join that reads as no number stays none with every further group, so
  // that a line of digit groups is not read again and again, one group longer each time.
  if (const std::size_t next = nextWordOnLine(wordEnd); next != std::string_view::npos && isDigitChar(text[next])) {
    const std::size_t taken = wordEndAt(text, next, rules.separator);
    h.cut = h.cut || taken == text.size();
    const FieldNumber joined = readFieldNumber(text.substr(begin, taken - begin), whole);
    if (joined || joined.refusal == FieldRefusal::Ambiguous) {
      h.reason = kTextValueAmbiguous;
      h.end = taken;
      return h;
    }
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

// Across lines: where the text from `from` on its line ends, word by word: at the line's end, or
// where `notationAt` says the next notation begins. `cut` goes true where that end may move in a
// longer text.
std::size_t lineOrNotationEnd(std::string_view text, std::size_t from, const HeightRules& rules,
                              NotationStartAt notationAt, bool& cut) {
  const std::string_view sep = rules.separator;
  std::size_t k = from;
  while (k < text.size() && !lineBreakAt(text, k)) {
    if (const std::size_t b = blankLength(text, k)) {
      k += b;
    } else if (!sep.empty() && text.compare(k, sep.size(), sep) == 0) {
      k += sep.size();
    } else if (notationAt != nullptr && notationBeginsAt(text, k, notationAt, rules.decimalMark, sep)) {
      cut = cut || wordEndAt(text, k, sep) == text.size();
      return k;
    } else {
      k = std::max(k + 1, wordEndAt(text, k, sep));
    }
  }
  k = std::min(k, text.size());
  cut = cut || k == text.size();
  return k;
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

// Across lines: a height read with a word that may be a number behind it up to `to` (its line's
// end, or where the next notation begins) has more than one reading: that word is a value of no
// other point. The height is refused with the text up to `to`, so the value is named with it.
void refuseForValueBehind(NotationHeight& h, std::string_view text, std::size_t to, const HeightRules& rules) {
  for (std::size_t k = h.end; k < to;) {
    if (const std::size_t b = blankLength(text, k)) {
      k += b;
    } else if (!rules.separator.empty() && text.compare(k, rules.separator.size(), rules.separator) == 0) {
      k += rules.separator.size();
    } else if (mayBeNumberWordAt(text.substr(0, to), k, rules.decimalMark, rules.separator)) {
      h.is = NotationHeight::Is::Refused;
      h.reason = kTextValueAmbiguous;
      h.end = to;
      return;
    } else {
      k = std::max(k + 1, wordEndAt(text, k, rules.separator));
    }
  }
}

// True when text glued at `k` to a notation's end, no letter, digit, blank or line break, holds a
// digit in its word.
bool gluedDigitsIn(std::string_view text, std::size_t k, std::string_view sep) {
  if (k >= text.size() || isAlnumChar(text[k]) || blankLength(text, k) > 0 || lineBreakAt(text, k)) return false;
  const std::size_t end = wordEndAt(text, k, sep);
  for (std::size_t i = k; i < end; ++i) {
    if (isDigitChar(text[i])) return true;
  }
  return false;
}

}  // namespace

NotationHeight heightBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules,
                                     NotationStartAt notationAt) {
  const std::size_t begin = pastBlanks(text, at);
  if (rules.mode == HeightMode::AcrossLines && (begin == text.size() || lineBreakAt(text, begin))) {
    // Nothing but blanks up to the line's end: the notation has no height, as one found by width.
    NotationHeight h;
    h.begin = h.end = begin;
    h.cut = begin == text.size();
    return h;
  }
  NotationHeight h = heightAt(text, begin, rules);
  if (rules.mode == HeightMode::AcrossLines && h.is == NotationHeight::Is::Refused) {
    // The word behind the separator is the height whatever it holds: a refused one goes with its
    // point and is never read again as a notation (`abc5`), and so does the text behind it on its
    // line, up to where the next notation begins behind it. A sign alone in front of a notation
    // takes only itself ("- 3547 SO").
    h.end = lineOrNotationEnd(text, wordEndAt(text, begin, rules.separator), rules, notationAt, h.cut);
  } else if (rules.mode == HeightMode::AcrossLines && h.is == NotationHeight::Is::Read) {
    bool cut = false;
    const std::size_t end = lineOrNotationEnd(text, h.end, rules, notationAt, cut);
    refuseForValueBehind(h, text, end, rules);
    h.cut = h.cut || cut;
  }
  return h;
}

NotationHeight valueBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules,
                                    NotationStartAt notationAt) {
  NotationHeight h;
  h.begin = h.end = at;
  const std::size_t end = lineOrNotationEnd(text, at, rules, notationAt, h.cut);
  refuseForValueBehind(h, text, end, rules);
  return h;
}

int heightWordRefusal(std::string_view word, const HeightRules& rules) {
  const FieldNumber n = readFieldNumber(word, {rules.decimalMark, {}, false, false});
  return n ? 0 : heightRefusal(word, n, rules);
}

NotationHeight heightOfField(std::string_view field, const HeightRules& rules) {
  return heightOfFieldInLine(field, pastBlanks(field, 0), field.size(), rules);
}

bool numberWordAt(std::string_view text, std::size_t at, char decimalMark, std::string_view separator) {
  if (!startsLikeNumber(text, at, decimalMark)) return false;
  const std::size_t end = wordEndAt(text, at, separator);
  bool digit = false;
  for (std::size_t k = at; k < end;) {
    if (!isAlnumChar(text[k])) {
      digit = digit || wideDigitAt(text, k);
      k += characterBytes(text, k);
      continue;
    }
    // A run of letters and digits that holds both, three or more, is a notation ("32UMU1234567890"
    // in quotes), unless the grammar reads it as a number ("1e2").
    bool notation = false;
    const std::size_t run = k;
    k = notationRunAt(text.substr(0, end), k, notation);
    if (notation) {
      // An exponent makes a run of letters and digits with the digits in front of it (`7.27e-4`):
      // the word is a number where the number rule reads it whole.
      if (!onlyExponentLetters(text.substr(run, k - run))) {
        // Only at the word's start (a quote in front aside) is it the notation's own word; behind
        // other text that starts like a number it is a part of that word (`12.5/32UMV1234512345`),
        // out of which no notation is cut.
        if (run == at || (run == at + 1 && text[at] == '"')) return false;
        digit = true;
        continue;
      }
      const FieldNumber whole = readFieldNumber(text.substr(at, end - at), {decimalMark, {}, false, false});
      return whole || whole.refusal == FieldRefusal::Range;
    }
    digit = digit || std::any_of(text.begin() + static_cast<std::ptrdiff_t>(run),
                                 text.begin() + static_cast<std::ptrdiff_t>(k), isDigitChar);
  }
  return digit;
}

bool wholeWordEndsAt(std::string_view text, std::size_t end, std::string_view separator) {
  // Found without a separator (by width, by its blank) a notation's word ends at a semicolon too,
  // as values by width are parted there: `Pt 32UMV0000000000; Pt 32UMV0000100001;`.
  return end >= text.size() || blankLength(text, end) > 0 || lineBreakAt(text, end) || text[end] == '"' ||
         (separator.empty() && text[end] == ';') ||
         (!separator.empty() && text.compare(end, separator.size(), separator) == 0);
}

bool notationBeginsAt(std::string_view text, std::size_t at, NotationStartAt notationAt, char /*decimalMark*/,
                      std::string_view separator) {
  if (!notationAt(text, at, separator)) return false;
  std::size_t run = at;
  while (run < text.size() && isAlnumChar(text[run])) ++run;
  // Its first letters and digits are a whole word ("1e2.5", "2e1-3" and "1a2.5" are none).
  if (!wholeWordEndsAt(text, run, separator)) return false;
  // Only a run of a notation's shape may be a number by the number rule ("1e2"); letters and
  // digits of another shape read as none. They hold no decimal mark: either mark reads them alike.
  const std::string_view word = text.substr(at, run - at);
  if (word.size() < 3 || std::none_of(word.begin(), word.end(), isLetterChar) ||
      std::none_of(word.begin(), word.end(), isDigitChar))
    return true;
  return notationRun(word);
}

NotationHeight heightBehindNotation(std::string_view text, std::size_t at, const HeightRules& given,
                                    NotationStartAt notationAt) {
  const bool acrossLines = given.mode == HeightMode::AcrossLines;
  // Across lines a notation found without a separator (by width, by its blank) has its words ended
  // at a semicolon too, as its own word is: `32UMU1234567890;5.5` reads as `32UMU1234567890; 5.5`.
  HeightRules rules = given;
  if (acrossLines && rules.separator.empty()) rules.separator = ";";
  const std::string_view sep = rules.separator;
  // A character right behind the notation that goes on its word: a letter or digit, any character
  // beyond ASCII that is no blank, or one a number may start with (a sign, a decimal mark, a quote
  // in front of a digit), so that no height is read out of the word's middle (`5827473e-.090`).
  // Other ASCII punctuation parts the notation from what follows (`32U 12345; -7.5`).
  bool cut = false;
  const auto goesOnWord = [&] {
    if (at >= text.size() || blankLength(text, at) > 0 || lineBreakAt(text, at)) return false;
    const char c = text[at];
    if (static_cast<unsigned char>(c) >= 0x80 || isAlnumChar(c)) return true;
    if (c != '.' && c != ',' && c != '-' && c != '+' && c != '"') return false;
    // What follows decides: the text may end in front of it.
    cut = at + 1 == text.size();
    return cut || startsLikeNumber(text, at, rules.decimalMark) || (c == ',' && isDigitChar(text[at + 1]));
  };
  // Text glued to the notation's end that is no letter or digit and holds a digit in its word
  // (`-7.5`, `.5`, `/12.5`, `:55.5`): it may be the height or a part of it, so the notation has
  // two readings. Letters and digits there go on the notation's own word (a width cut it).
  const auto gluedDigitsAt = [&](std::size_t k) { return gluedDigitsIn(text, k, sep); };
  if (goesOnWord()) {
    // Text stuck to the notation's end (a width cut it inside a word, `997.9`, `P12-5`): no
    // height is read out of the middle of a word, and the refused point takes that word with the
    // rest of its line.
    NotationHeight h;
    h.is = NotationHeight::Is::Refused;
    // What a number may start with glued to a whole notation (`32UMV1234512345-7.5`) may be its
    // height or a part of it: the notation has two readings, in 3D as in 2D.
    h.reason = acrossLines && gluedDigitsAt(at) ? kTextNotationValueBehind : kTextHeightNotANumber;
    h.begin = at;
    h.cut = cut;
    h.end =
        acrossLines ? lineOrNotationEnd(text, wordEndAt(text, at, sep), rules, notationAt, h.cut) : wordEndAt(text, at);
    return h;
  }
  // The start of the next word on the line, from `k` on, separators passed as blanks are; the
  // line's end (or the text's) when none.
  // In lines the separator is none.
  const auto nextWord = [&](std::size_t k) {
    for (;;) {
      k = pastBlanks(text, k);
      if (sep.empty() || k >= text.size() || text.compare(k, sep.size(), sep) != 0) return k;
      k += sep.size();
    }
  };
  const auto wordEnd = [&](std::size_t k) { return wordEndAt(text, k, sep); };
  const auto lineEndsAt = [&](std::size_t k) { return k >= text.size() || lineBreakAt(text, k); };
  const auto nextNotationAt = [&](std::size_t k) {
    return notationAt != nullptr && notationBeginsAt(text, k, notationAt, rules.decimalMark, rules.separator);
  };
  // Where the first word that may be no height begins, npos while blanks alone were passed.
  std::size_t other = std::string_view::npos;
  std::size_t k = nextWord(at);
  // From word to word: each search steps over whole words, never into one.
  for (; !lineEndsAt(k) && !nextNotationAt(k); k = nextWord(wordEnd(k))) {
    if (!mayBeNumberWordAt(text, k, rules.decimalMark, rules.separator)) {
      if (other == std::string_view::npos) other = k;
      continue;
    }
    // Neither the height nor what a refused one takes (a sign alone, the word behind it, digits
    // that group with it) reaches past a word behind it on its line that begins a notation.
    std::size_t limit = nextWord(wordEnd(k));
    while (!lineEndsAt(limit) && !nextNotationAt(limit)) limit = nextWord(wordEnd(limit));
    limit = std::min(limit, text.size());
    NotationHeight h = heightAt(text.substr(0, limit), k, rules);
    h.cut = h.cut && limit == text.size();
    if (acrossLines && h.is == NotationHeight::Is::Read) {
      refuseForValueBehind(h, text, limit, rules);
      h.cut = h.cut || limit == text.size() || wordEnd(limit) == text.size();
    }
    // Across lines a refused height takes its line up to that end: nothing of it is read again.
    if (acrossLines && h.is == NotationHeight::Is::Refused) {
      h.end = limit;
      h.cut = limit == text.size() || (limit < text.size() && wordEnd(limit) == text.size());
    }
    return h;
  }
  k = std::min(k, text.size());
  NotationHeight h;
  h.begin = h.end = k;
  // A word that runs to the text's end may read otherwise when longer.
  h.cut = wordEnd(k) == text.size();
  // Across lines only blanks in front of the line's end or the next notation leave the notation
  // without a height; a text there that is no number is a height that is none, and the refused
  // point takes it with it.
  if (rules.mode == HeightMode::InLines || other != std::string_view::npos) {
    h.is = NotationHeight::Is::Refused;
    h.reason = kTextHeightNotANumber;
    if (rules.mode == HeightMode::AcrossLines) {
      h.begin = other;
      if (other == at && gluedDigitsAt(at)) h.reason = kTextNotationValueBehind;
    }
  }
  return h;
}

NotationSpan compactNotationLeftOf(std::string_view text, std::size_t s) {
  std::size_t end = std::min(s, text.size());
  // Most notations stand right at their separator: no blank or quote to pass.
  while (end > 0 && !isAlnumChar(text[end - 1])) {
    if (const std::size_t b = blankLengthBefore(text, end)) {
      end -= b;
    } else if (text[end - 1] == '"') {
      --end;
    } else {
      break;
    }
  }
  std::size_t start = end;
  unsigned holds = 0;
  for (unsigned mark = 0; start > 0 && (mark = notationRunMark(text[start - 1])) != 0; --start) holds |= mark;
  // A word with an exponent that the number rule takes for a number ("1e2") is a value, no notation.
  return {notationShape(text.substr(start, end - start), holds), start, end};
}

}  // namespace vdm::filetrans
