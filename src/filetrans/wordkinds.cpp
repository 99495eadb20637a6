// The one classifier of a source's words.
#include "filetrans/wordkinds.h"

#include <optional>

#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// A letter, ASCII or beyond it in UTF-8, as the number rule reads a name's letters: a byte that
// starts no UTF-8 character is a stray byte, not a word's letter.
bool letterAt(std::string_view word, std::size_t at) {
  return isLetterChar(word[at]) || (static_cast<unsigned char>(word[at]) >= 0x80 && fieldLetterLength(word, at) > 0);
}

// Signs and decimal marks alone, at least one.
bool onlyMarks(std::string_view word, char decimalMark) {
  if (word.empty()) return false;
  for (std::size_t i = 0; i < word.size();) {
    if (word[i] == '.' || word[i] == decimalMark) {
      ++i;
    } else if (const std::size_t n = signLength(word, i)) {
      i += n;
    } else {
      return false;
    }
  }
  return true;
}

// True when a digit stands outside a run of letters, digits and underscores that begins with a
// letter ("P1" holds none, "(12)" and "#5" hold one), a full-width digit anywhere.
bool digitOutsideName(std::string_view word) {
  bool inRun = false, letterRun = false;
  for (std::size_t i = 0; i < word.size();) {
    if (wideDigitAt(word, i)) return true;
    const bool letter = letterAt(word, i);
    const bool alnum = letter || isDigitChar(word[i]) || word[i] == '_';
    if (!alnum) {
      inRun = false;
    } else if (!inRun) {
      inRun = true;
      letterRun = letter;
    }
    if (isDigitChar(word[i]) && !letterRun) return true;
    i += characterBytes(word, i);
  }
  return false;
}

// True when a blank stands inside a word that opens with a quote.
bool quotedHoldsBlank(std::string_view word) {
  for (std::size_t i = 1; i < word.size(); i += characterBytes(word, i)) {
    if (blankLength(word, i) > 0) return true;
  }
  return false;
}

// The letters and digits of a notation at the word's start: a run of ASCII letters and digits that
// holds both, three or more, that the number rule does not read as a number ("1e2"). Its end, or 0.
std::size_t notationRunEnd(std::string_view word) {
  bool notation = false;
  const std::size_t k = notationRunAt(word, 0, notation);
  return notation ? k : 0;
}

}  // namespace

// In a source of notations, the kind of a word that begins with a notation's letters and digits (a
// quote in front of them aside); none for any other word. The one glue rule: whatever stands glued
// behind the letters and digits, a mark, a sign, a letter beyond ASCII, a quoted text, makes the
// word the notation and more, never a notation and never text that passes. Only a quote that
// closes the one that opened the word, at its end, is no glue.
std::optional<WordKind> notationKindOf(std::string_view word) {
  const std::size_t quote = word[0] == '"' ? 1 : 0;
  const std::string_view rest = word.substr(quote);
  const std::size_t run = notationRunEnd(rest);
  if (run == 0) return std::nullopt;
  if (quote == 1 && rest[run] == '"' && run + 1 == rest.size()) return WordKind::Notation;
  return gluedBehind(rest, run) ? WordKind::GluedNotation : WordKind::Notation;
}

bool startsLikeNumber(std::string_view text, std::size_t at, char decimalMark) {
  if (at < text.size() && text[at] == '"') ++at;
  if (at >= text.size()) return false;
  const char c = text[at];
  return isDigitChar(c) || c == '.' || c == decimalMark || signLength(text, at) > 0 || wideDigitAt(text, at);
}

namespace {

// A letter of code page 1252 (ƒ, Š, Œ, Ž, š, œ, ž, Ÿ, ª, µ, º, À to ÿ but × and ÷).
bool codePageLetter(unsigned char b) {
  return b == 0x83 || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F ||
         b == 0xAA || b == 0xB5 || b == 0xBA || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}

}  // namespace

bool holdsLetter(std::string_view word) {
  for (std::size_t i = 0, n = 0; i < word.size(); i += n) {
    n = characterBytes(word, i);
    // A byte beyond ASCII that starts no UTF-8 character is a character of code page 1252.
    const auto b = static_cast<unsigned char>(word[i]);
    if (letterAt(word, i) || (b >= 0x80 && n == 1 && codePageLetter(b))) return true;
  }
  return false;
}

WordKind wordKind(std::string_view word, const WordRules& rules) {
  if (word.empty()) return WordKind::Text;
  const char d = rules.decimalMark;
  // A quoted word with a blank inside is one word ("P 1", "Straße 7, Ecke"): a name or text,
  // whatever digits it holds, unless the number rule reads it whole.
  if (word[0] == '"' && quotedHoldsBlank(word)) {
    if (readFieldNumber(word, {d, {}, false, false})) return WordKind::Number;
    return word.size() > 1 && letterAt(word, 1) ? WordKind::Name : WordKind::Text;
  }
  if (onlyMarks(word, d)) return WordKind::LoneMark;
  if (rules.notations) {
    if (const std::optional<WordKind> kind = notationKindOf(word)) return *kind;
  }
  if (startsLikeNumber(word, 0, d) || (!rules.notations && infinityOrNanWord(word)) || digitOutsideName(word)) {
    double value = 0.0;
    if (readPlainNumber(word, d, value)) return WordKind::Number;
    const FieldNumber n = readFieldNumber(word, {d, {}, false, false});
    return n || n.refusal == FieldRefusal::Range ? WordKind::Number : WordKind::NumberLike;
  }
  return letterAt(word, 0) ? WordKind::Name : WordKind::Text;
}

// ---- The shape of a notation's letters and digits ----

bool partedSign(std::string_view loneMark, bool valueBehind) { return valueBehind && onlySigns(loneMark); }

bool wordGoesOnBehind(std::string_view behind, bool endsText, char decimalMark) {
  if (behind.empty()) return false;
  const char c = behind[0];
  if (static_cast<unsigned char>(c) >= 0x80 || notationRunMark(c) != 0) return true;
  if (c != '.' && c != ',' && c != '-' && c != '+' && c != '"') return false;
  return (behind.size() == 1 && endsText) || startsLikeNumber(behind, 0, decimalMark) ||
         (c == ',' && behind.size() > 1 && isDigitChar(behind[1]));
}

bool writtenInfinityOrNan(std::string_view field) {
  std::string_view word = blankTrimmed(field);
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  return infinityOrNanWord(word);
}

bool exponentRunIsNumber(std::string_view run) {
  const FieldNumber n = readFieldNumber(run, {'.', {}, false, false});
  return n || n.refusal == FieldRefusal::Range;
}

}  // namespace vdm::filetrans
