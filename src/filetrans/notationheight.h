// The height behind a notation, read by one rule in every notation reader (text in lines and
// across them, by separator, by width or by the notation's blank, and CSV), what a refused height
// takes with it across lines, and the compact notation in front of a separator. Built on the
// number grammar (numberfield.h) and the word cut and blanks of textparts.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "filetrans/wordkinds.h"

namespace vdm::filetrans {

// The height behind a notation, read by one rule in every notation reader. Its field is read by
// the grammar of numbers with the run's decimal mark, the blanks in front of it passed over as in
// front of every value. In lines the field runs to the separator (or the line's end, or its width)
// and a text may follow the number, so that a blank between digit groups groups them as in every
// field of a line; across lines the height is one word, ended by a blank, a line break or the
// separator, and a word of digits behind it on its line that could group with it makes it a
// number of two readings, as for every value across lines.
enum class HeightMode { InLines, AcrossLines };

struct HeightRules {
  HeightMode mode = HeightMode::InLines;
  char decimalMark = '.';
  // The source separator, where the notation is found by it; empty where it is found by width.
  std::string_view separator;
  // In lines by width: the height's field holds at most this many characters (0: no limit).
  int widthChars = 0;
};

// True when a notation begins at `at` of the text, its letters and digits whole words (ended by a
// blank, a line break, a double quote, the text's end or `separator`): where the search for a
// height across lines ends. "1e2.5" and "2e1-3" are words of their own, no notation.
using NotationStartAt = bool (*)(std::string_view text, std::size_t at, std::string_view separator);

// False when the grammar reads no number out of a word of letters and digits alone, beyond a
// double's range or not: a number holds no letter but its exponent's "e". Most notations hold
// other letters and are spared the grammar.
inline bool onlyExponentLetters(std::string_view word) {
  for (const char c : word) {
    if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E') return false;
  }
  return true;
}

// True when the word at `at` (ended by a blank, a line break or `separator`) starts as a number
// does and holds a digit: in a source of notations, such a word in no point is named.
bool numberWordAt(std::string_view text, std::size_t at, char decimalMark, std::string_view separator = {});

// True when the letters and digits that end at `end` end a whole word there: the text's end, a
// blank, a line break, a double quote or `separator` (none when empty) stands at `end`.
bool wholeWordEndsAt(std::string_view text, std::size_t end, std::string_view separator);

// True when `notationAt` says a notation begins at `at` and the word there is no number: a word
// with an exponent that the grammar takes for a number (read whole, or beyond a double: "1e2",
// "1e400") is a height, though its letters and digits could begin a notation; digits alone may
// begin one with a blank ("3547 SO").
bool notationBeginsAt(std::string_view text, std::size_t at, NotationStartAt notationAt, char decimalMark,
                      std::string_view separator = {});

// What a notation reader finds as a notation's height.
struct NotationHeight {
  enum class Is { None, Read, Refused };
  // None: across lines, only blanks stand behind the notation (or its separator) up to the line's
  // end, the source's end or, found by width or by its blank, the next notation.
  Is is = Is::None;
  double value = 0.0;
  // The text that names a refused height: its sign, its decimal mark, two readings, or no number.
  int reason = 0;
  // [begin, end): the height's number (read), or what the refused height takes with it.
  std::size_t begin = 0;
  std::size_t end = 0;
  // Across lines: the reading ran up to the end of the text it was given, which a longer text
  // may change.
  bool cut = false;
};

// The height whose field begins at `at`, right behind the notation's separator; across lines none
// where only blanks stand up to the line's end. Across lines the first word there is the height
// whatever it holds, one that could begin a notation too; a refused height takes it and the text
// behind it on its line up to where `notationAt` says the next notation begins (`end` stops
// there); a height read with a word that may be a number behind it up to there is refused for two
// readings.
NotationHeight heightBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules,
                                     NotationStartAt notationAt = nullptr);

// In 2D across lines: a word that may be a number behind a notation's separator on its line, up to
// where `notationAt` says the next notation begins, is a value of no point. The notation has more
// than one reading (the word may be its height, the file one of three dimensions) and is refused
// for it, taking the text up to there (`end`); Is::None, `end` at `at`, where no such word stands.
NotationHeight valueBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules,
                                    NotationStartAt notationAt);

// The height whose field a reader has cut out of its line (CSV, the field's quotes taken off): read
// as a field in lines is, from its first word to its end. `rules.separator` only tells the grammar
// which blanks part fields; the field is not cut at it again.
NotationHeight heightOfField(std::string_view field, const HeightRules& rules);

// Why a word where a notation's height stands is none, read whole by the grammar: its sign, its
// decimal mark, two readings or no number; 0 where it is a number.
int heightWordRefusal(std::string_view word, const HeightRules& rules);

// The height behind a notation found by width or by its blank, which ends at `at`: the first word
// on the rest of the line that may be a number (it starts as one: a digit, a decimal mark, a sign,
// a quote in front of one), read by the grammar; the search steps from word to word, so a word
// that starts with a letter ("P5", "x5") is passed over whole and never gives its digits. In lines
// no such word refuses the point. Across lines the search ends too where `notationAt` says that
// the next notation begins (a word with an exponent that the grammar takes for a number begins
// none): where only blanks stand in front of that end the notation has no height (it keeps 0),
// where some other text does the point is refused, as it is where a word that may be a number
// stands behind the height read (two readings). A refused height across lines takes all of its
// line up to that end with it. In both modes text stuck to the notation's end that goes on its
// word (a letter, a digit, a character beyond ASCII, a decimal mark or sign in front of a digit: a
// width cut the notation inside a word) refuses the point; other punctuation there parts it.
NotationHeight heightBehindNotation(std::string_view text, std::size_t at, const HeightRules& rules,
                                    NotationStartAt notationAt = nullptr);

// A notation found in a text: [start, end) of it; false when none qualifies.
struct NotationSpan {
  bool found = false;
  std::size_t start = 0;
  std::size_t end = 0;
};

// The notation of letters and digits, at least one of each and three in all, that ends in front of
// a separator at `s`, blanks and quotes between them passed over.
NotationSpan compactNotationLeftOf(std::string_view text, std::size_t s);

}  // namespace vdm::filetrans
