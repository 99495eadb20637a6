// The fields of a line that holds one point.
#include "filetrans/linefields.h"

#include "filetrans/textparts.h"

namespace vdm::filetrans {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// How many quotes end `word` (the bytes of a word from `from` to `to`).
std::size_t quotesAtEnd(std::string_view line, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  while (to - n > from && line[to - 1 - n] == '"') ++n;
  return n;
}

// Behind the last word of `line` that may close a quoted field: one that ends in a quote of its own
// (an odd run of quotes, two in a row being one of a text) with the separator or the line's end
// right behind it. 0 where none does.
std::size_t lastClosingEnd(TextLexer& lexer, std::string_view line) {
  lexer.reset(line);
  std::size_t last = 0;
  std::size_t candidate = 0;
  for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
    if (t.type == TokenType::LineEnd) continue;
    if (t.type == TokenType::Separator) {
      if (candidate != 0) last = candidate;
      candidate = 0;
      continue;
    }
    const auto from = static_cast<std::size_t>(t.from);
    const auto to = static_cast<std::size_t>(t.to);
    candidate = quotesAtEnd(line, from, to) % 2 == 1 ? to : 0;
  }
  return candidate != 0 ? candidate : last;
}

}  // namespace

bool lineField(TextLexer& lexer, std::string_view line, int n, LineField& field) {
  field = {};
  // Quotes are looked at only in a line that holds one: most lines hold none, and are cut once.
  const bool quotes = line.find('"') != npos;
  const std::size_t closingEnd = quotes ? lastClosingEnd(lexer, line) : 0;
  lexer.reset(line);
  int at = 1;
  bool firstWord = true;
  // The field's quote holds the separators behind it, up to the quote that closes it.
  bool held = false;
  // A later word of the line may close the quote (all but the word that opens it).
  bool closedLater = false;
  // A quote that closes the field where the separator or the line's end comes next.
  std::size_t closing = npos;
  for (Token t = lexer.next();; t = lexer.next()) {
    if (t.type == TokenType::LineEnd) continue;
    if (closing != npos) {
      if (t.type != TokenType::Word) {
        field.close = closing;
        held = false;
      } else {
        held = closedLater;
      }
      closing = npos;
    }
    if (t.type == TokenType::End) {
      if (at != n) return false;
      field.end = line.size();
      break;
    }
    if (t.type == TokenType::Separator) {
      if (held) continue;
      if (at == n) {
        field.end = static_cast<std::size_t>(t.from);
        break;
      }
      ++at;
      field = {};
      field.start = static_cast<std::size_t>(t.to);
      firstWord = true;
      continue;
    }
    const auto from = static_cast<std::size_t>(t.from);
    const auto to = static_cast<std::size_t>(t.to);
    if (firstWord && quotes && line[from] == '"') {
      field.open = from;
      closedLater = closingEnd > to;
      held = closedLater;
      if (quotesAtEnd(line, from + 1, to) % 2 == 1) {
        closing = to - 1;
        held = true;
      }
    } else if (held && quotesAtEnd(line, from, to) % 2 == 1) {
      closing = to - 1;
    }
    firstWord = false;
  }
  return true;
}

std::size_t lineFieldStart(TextLexer& lexer, std::string_view line, int n) {
  if (n <= 1) return 0;
  LineField field;
  return lineField(lexer, line, n, field) ? field.start : line.size();
}

void lineFieldText(TextLexer& lexer, std::string_view line, std::string_view written, int n, std::string& out) {
  out.clear();
  LineField field;
  if (!lineField(lexer, line, n, field)) return;
  if (field.open == npos) {
    out.assign(blankTrimmed(written.substr(field.start, field.end - field.start)));
    return;
  }
  // A quote that nothing closes is no text of the field either.
  const std::size_t to = field.quoted() ? field.close : field.end;
  const std::string_view inner = written.substr(field.open + 1, to - field.open - 1);
  appendUndoubled(inner, out);
  const std::string_view trimmed = blankTrimmed(out);
  const auto from = static_cast<std::size_t>(trimmed.data() - out.data());
  out.erase(from + trimmed.size());
  out.erase(0, from);
}

}  // namespace vdm::filetrans
