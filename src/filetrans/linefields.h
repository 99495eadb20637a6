// The fields of a line that holds one point, counted over the tokens of a lexer that cuts it by a
// line's fields (LexRules::lineFields): where a field starts, for the read position, and the text
// it holds, for the point's name and description. Every reader of one point a line by separator
// counts its fields here, so that the fields in front of the read position and the fields a name
// and a description come from are the same fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "filetrans/lexer.h"

namespace vdm::filetrans {

// Field `n` (from 1) of a line: [start, end) from the byte behind the separator in front of it (the
// line's start for the first field) to the separator behind it or the line's end. A field whose
// first word begins with a quote is quoted where a quote closes it: the last quote of a word that
// the separator or the line's end follows (blanks between, where the blank is no separator), two
// quotes in a row being one of its text. It holds every separator in front of that quote. A quote
// that nothing closes holds none.
struct LineField {
  std::size_t start = 0;
  std::size_t end = 0;
  // The quote that opens the field (its first word's first byte) and the one that closes it; npos
  // where none does.
  std::size_t open = std::string_view::npos;
  std::size_t close = std::string_view::npos;
  bool quoted() const { return open != std::string_view::npos && close != std::string_view::npos; }
};

// Field `n` of `line` as `lexer` cuts it (reset to `line` here: one lexer serves line after line).
// False where the line holds fewer fields.
bool lineField(TextLexer& lexer, std::string_view line, int n, LineField& field);

// Where field `n` of `line` starts: the read position `n` cuts the line there, the fields in front
// of it being the text in front. The line's end where the line holds fewer fields; 0 for n <= 1.
std::size_t lineFieldStart(TextLexer& lexer, std::string_view line, int n);

// The text of field `n` of `line` into `out`, cut from `written`, the line as written (of the same
// length: `line` may have blanks made spaces): without the blanks of every width that start and end
// it, and for a quoted field the text between its quotes, two quotes in a row made one (where
// nothing closes the quote, the text behind it). Empty where the line holds fewer fields.
void lineFieldText(TextLexer& lexer, std::string_view line, std::string_view written, int n, std::string& out);

}  // namespace vdm::filetrans
