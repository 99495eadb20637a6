// What a word of a source is: one answer for every reader. A reader cuts its words (textparts.h)
// and groups them into points; what a word is, a number, a notation, a word that starts like a
// number but is none, a sign alone, a name or other text, is asked here and nowhere else.
#pragma once

#include <array>
#include <string_view>

namespace vdm::filetrans {

enum class WordKind {
  Number,         // the number rule reads it whole (one beyond a double as well: "1e400")
  Notation,       // in a source of notations: letters and digits, both among them, three or more
  GluedNotation,  // such a notation with anything glued behind it ("32U12345-7.5", "32U12345%", "32U12345é")
  NumberLike,     // starts like a number or holds a digit outside a name, and is none ("12.03.2024")
  LoneMark,       // signs and decimal marks alone, no digit ("-", "–", ".")
  Name,           // begins with a letter, beyond ASCII too, and holds no digit outside it ("P1", "Süd", "inf")
  Text,           // anything else
};

struct WordRules {
  char decimalMark = '.';
  // The source holds notations: a word of their shape is one, never a damaged value.
  bool notations = false;
};

// The kind of a whole word, cut as every reader cuts it.
WordKind wordKind(std::string_view word, const WordRules& rules);

// True when the word at `at` starts as a number does: a digit, a decimal mark, a sign or what looks
// like one, a full-width digit, a quote in front of one. Where a height is looked for, such a word
// is the height, read whole by the grammar ("1e2" is 100, "5x" no number); a word that starts
// with a letter ("P5", "x5") is none.
bool startsLikeNumber(std::string_view text, std::size_t at, char decimalMark);

// The one rule of infinity and not-a-number: `inf`, `infinity` and `nan` in any case. Beside
// notations such a word is a name, begun by a letter (a height is looked for behind it); in a source
// of values it stands where a value should and is meant as one, so that no pair moves past it; a
// notation's field in CSV that holds one holds a number, no notation.
inline bool infinityOrNanWord(std::string_view word) {
  const auto is = [&](std::string_view lower) {
    if (word.size() != lower.size()) return false;
    // An ASCII letter and its capital differ in the bit 0x20 alone.
    for (std::size_t i = 0; i < lower.size(); ++i) {
      if (static_cast<char>(word[i] | 0x20) != lower[i]) return false;
    }
    return true;
  };
  return is("inf") || is("nan") || is("infinity");
}

// The same for a field, blanks and a sign around the word allowed.
bool writtenInfinityOrNan(std::string_view field);

// True when a letter, ASCII or beyond it in UTF-8, stands anywhere in the word, or a letter of code
// page 1252 where a byte starts no UTF-8 character (`Ü` in a 1252 source): a name's word ("P1",
// "#P0", "\"Pkt\"", "Ü") holds one, a mark alone ("#", "!", "(", "×") none.
bool holdsLetter(std::string_view word);

// True for the kinds a reader of numbers takes as meant for a value, whether or not it is one: a
// point opens at such a word and a refused one is named. A sign or mark alone is one only with a
// value right behind it (the sign parted from its digits): `valueBehind` says whether one stands
// there.
inline bool meantAsValue(WordKind kind, bool valueBehind = true) {
  return kind == WordKind::Number || kind == WordKind::NumberLike || (kind == WordKind::LoneMark && valueBehind);
}

// The one sign rule: a lone mark is a sign parted from its digits where it holds signs alone (a
// decimal mark alone is none) and a value stands right behind it (`valueBehind`, as the reader finds
// the word behind it); any other lone mark is a remark.
bool partedSign(std::string_view loneMark, bool valueBehind);

// ---- The shape of a notation's letters and digits ----

// Whether a run of ASCII letters and digits whose letters are all exponents (`e`, `E`) is read by
// the number rule as a number ("1e2", "1e400" beyond a double too). It holds no decimal mark:
// either mark reads it alike.
bool exponentRunIsNumber(std::string_view run);

// What a character of a run of ASCII letters and digits is: 1 a digit, 2 an exponent letter (`e`,
// `E`), 4 another letter; 0 for any other character, which ends the run.
constexpr unsigned notationRunMark(char c) {
  if (c >= '0' && c <= '9') return 1u;
  if (c == 'e' || c == 'E') return 2u;
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 4u : 0u;
}

// The one rule of a notation's shape: true when `run`, ASCII letters and digits whose marks
// (notationRunMark(), or-ed) are `holds`, has letters and digits both among them, three or more in
// all, and is no number by the number rule ("1e2" and "1e400" are numbers). Every reader and the
// classifier above ask it.
[[gnu::always_inline]] inline bool notationShape(std::string_view run, unsigned holds) {
  return run.size() >= 3 && (holds & 1u) != 0 && holds != 1u && ((holds & 4u) != 0 || !exponentRunIsNumber(run));
}

// notationRunMark() of every byte, looked up: runs are looked through on every line.
inline constexpr std::array<unsigned char, 256> kNotationRunMarks = [] {
  std::array<unsigned char, 256> marks{};
  for (int c = 0; c < 256; ++c)
    marks[static_cast<std::size_t>(c)] = static_cast<unsigned char>(notationRunMark(static_cast<char>(c)));
  return marks;
}();

// The end of the run of ASCII letters and digits that begins at `at` of `text` (`at` where none
// does), and in `notation` whether it has a notation's shape, in one look through the run.
[[gnu::always_inline]] inline std::size_t notationRunAt(std::string_view text, std::size_t at, bool& notation) {
  unsigned holds = 0;
  std::size_t k = at;
  for (unsigned mark = 0; k < text.size() && (mark = kNotationRunMarks[static_cast<unsigned char>(text[k])]) != 0; ++k)
    holds |= mark;
  notation = notationShape(text.substr(at, k - at), holds);
  return k;
}

// Where the quadrant of a map sheet that begins `word` ends: `NW`, `NO`, `NE`, `SW`, `SO`, `SE` in
// either case and up to three quarters 1 to 4 behind it (`SO3`, `ne412`); 0 where none begins it.
// Every reader of sheets asks this one rule. Asked of most words beside a sheet: inlined.
[[gnu::always_inline]] inline std::size_t quadrantRun(std::string_view word) {
  if (word.size() < 2) return 0;
  // An ASCII letter and its capital differ in the bit 0x20 alone.
  const char first = static_cast<char>(word[0] & ~0x20), second = static_cast<char>(word[1] & ~0x20);
  if ((first != 'N' && first != 'S') || (second != 'W' && second != 'O' && second != 'E')) return 0;
  std::size_t to = 2;
  while (to < word.size() && to < 5 && word[to] >= '1' && word[to] <= '4') ++to;
  return to;
}

// The one glue rule: whatever stands right behind a notation's letters and digits that end at `run`
// of `word`, but for another letter or digit, glues text to it: a mark, a sign, a quote, a letter
// beyond ASCII. The word is then the notation and more, never the notation alone.
inline bool gluedBehind(std::string_view word, std::size_t run) {
  return run > 0 && run < word.size() && notationRunMark(word[run]) == 0;
}

// Where a reader finds a notation's letters and digits inside a longer word (at a field's end, or
// ended by a width), whether that word goes on across the notation's edge, so that no notation is
// cut out of it. In front: the character right in front of the letters and digits at `at` of `text`,
// in a word begun at `from`, goes on with them where it is beyond ASCII (a name's letter: `Süd2`) or
// a mark that holds a digit in front of it and them in one written number, date or time (a decimal
// mark, a sign, a grouping mark, a time's colon, a date's slash: `12.03.2024`, `10:00`, `1'000`,
// `2024-01`); a quote there opens the notation's own quoted word and goes on nothing. Asked of
// nearly every notation at a field's end: inlined, nothing looked at where it begins its word.
inline bool wordGoesOnInFront(std::string_view text, std::size_t from, std::size_t at) {
  if (at <= from || at > text.size()) return false;
  const char c = text[at - 1];
  if (c == '"') return false;
  if (static_cast<unsigned char>(c) >= 0x80) return true;
  // The marks written between the digits of one number, date or time.
  constexpr std::string_view kDigitJoiners = ".,:-+/'_";
  return at - 1 > from && notationRunMark(text[at - 2]) == 1u && kDigitJoiners.find(c) != std::string_view::npos;
}

// Behind: `behind`, the word right behind letters and digits with no blank between, goes on with
// them where it begins with a letter, a digit or a character beyond ASCII, or starts like a number
// (a sign, a decimal mark, the other decimal mark in front of a digit, a quote in front of one); a
// decimal mark, sign or quote alone that ends the text (`endsText`) may go on in a longer one. Other
// punctuation parts them (`32U 12345; -7.5`, `32U 12345%`).
bool wordGoesOnBehind(std::string_view behind, bool endsText, char decimalMark);

// The same for a whole run of ASCII letters and digits.
inline bool notationRun(std::string_view run) {
  bool notation = false;
  notationRunAt(run, 0, notation);
  return notation;
}

}  // namespace vdm::filetrans
