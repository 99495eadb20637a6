// The height behind a notation, read by one rule in every notation reader (text in lines and
// across them, by separator, by width or by the notation's blank, and CSV). Built on the number
// grammar (numberfield.h), the words of the lexer (lexer.h) and the blanks of textparts.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "filetrans/lexer.h"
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
  // The source is in code page 1252: every byte is a character, 0xA0 its no-break space, which
  // parts words as a blank does and is never the last byte of a character in front of it.
  bool eightBit = false;
};

// False when the grammar reads no number out of a word of letters and digits alone, beyond a
// double's range or not: a number holds no letter but its exponent's "e". Most notations hold
// other letters and are spared the grammar.
inline bool onlyExponentLetters(std::string_view word) {
  for (const char c : word) {
    if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E') return false;
  }
  return true;
}

// What a notation reader finds as a notation's height.
struct NotationHeight {
  enum class Is { None, Read, Refused };
  Is is = Is::None;
  double value = 0.0;
  // The text that names a refused height: its sign, its decimal mark, two readings, or no number.
  int reason = 0;
  // [begin, end): the height's number (read), or what the refused height takes with it.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Why a word that is no number refuses the point whose height it is meant for: a sign alone or a
// dash for a sign, the other decimal mark, a number beyond a double, or no number.
int heightWordRefusal(std::string_view word, const HeightRules& rules);

// In lines: the height whose field begins at `at`, right behind the notation's separator, up to
// the next separator or the line's end (at most `rules.widthChars` characters).
NotationHeight heightBehindSeparator(std::string_view text, std::size_t at, const HeightRules& rules);

// The height whose field a reader has cut out of its line (CSV, the field's quotes taken off): read
// as a field in lines is, from its first word to its end. `rules.separator` only tells the grammar
// which blanks part fields; the field is not cut at it again.
NotationHeight heightOfField(std::string_view field, const HeightRules& rules);

// In lines: the height behind a notation found by width or by its blank, which ends at `at` of the
// text searched: the first word on the rest of the line that may be a number (it starts as one: a
// digit, a decimal mark, a sign, a quote in front of one), read by the grammar; the search steps
// from word to word, so a word that starts with a letter ("P5", "x5") is passed over whole and
// never gives its digits. Where no such word stands the height is refused. Text stuck to the
// notation's end that goes on its word (a letter, a digit, a character beyond ASCII, a decimal mark
// or sign in front of a digit: a width cut the notation inside a word) refuses the point; other
// punctuation there parts it. The search keeps a lexer of its own, made once and reset for each
// text: a reader that looks for a height behind the notation of every line keeps one. The rules'
// separator must outlive it.
class HeightSearch {
 public:
  explicit HeightSearch(const HeightRules& rules);
  HeightSearch(const HeightSearch&) = delete;
  HeightSearch& operator=(const HeightSearch&) = delete;
  NotationHeight behindNotation(std::string_view text, std::size_t at);

 private:
  HeightRules rules_;
  // The words behind the notation: cut at blanks of every width, line ends and the separator, a
  // quote being a byte of its word.
  TextLexer lexer_;
};

// A notation found in a text: [start, end) of it; false when none qualifies.
struct NotationSpan {
  bool found = false;
  std::size_t start = 0;
  std::size_t end = 0;
};

}  // namespace vdm::filetrans
