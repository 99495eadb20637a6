// What a word of a source is: one answer for every reader. A reader cuts its words (textparts.h)
// and groups them into points; what a word is, a number, a notation, a word that starts like a
// number but is none, a sign alone, a name or other text, is asked here and nowhere else.
#pragma once

#include <string_view>

namespace vdm::filetrans {

enum class WordKind {
  Number,         // the number rule reads it whole (one beyond a double as well: "1e400")
  Notation,       // in a source of notations: letters and digits, both among them, three or more
  GluedNotation,  // such a notation with what a number may start with glued to it ("32U12345-7.5")
  NumberLike,     // starts like a number or holds a digit outside a name, and is none ("12.03.2024")
  LoneMark,       // signs and decimal marks alone, no digit ("-", "–", ".")
  Name,           // begins with a letter, beyond ASCII too, and holds no digit outside it ("P1", "Süd")
  Text,           // anything else
};

struct WordRules {
  char decimalMark = '.';
  // The source holds notations: a word of their shape is one, never a damaged value.
  bool notations = false;
};

// The kind of a whole word, cut as every reader cuts it.
WordKind wordKind(std::string_view word, const WordRules& rules);

// True for the kinds a reader of numbers takes as meant for a value, whether or not it is one: a
// point opens at such a word and a refused one is named. A sign or mark alone is one only with a
// value right behind it (the sign parted from its digits): `valueBehind` says whether one stands
// there.
inline bool meantAsValue(WordKind kind, bool valueBehind = true) {
  return kind == WordKind::Number || kind == WordKind::NumberLike || (kind == WordKind::LoneMark && valueBehind);
}

// True when a word of `text` (cut at blanks and at `separator`, quotes around it its own) is
// meant as a value: a line that holds one but not the separator's fields may be written at another
// separator.
bool holdsValueWord(std::string_view text, const WordRules& rules, std::string_view separator = {});

}  // namespace vdm::filetrans
