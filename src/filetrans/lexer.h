// The one cut of a source into tokens: words with their kinds, separators and line ends, read once
// and forward. Every reader takes its words from here and decides nothing of where a word begins or
// ends or what it is: a word's kind is wordKind()'s of the whole word, blanks of every width part
// words, and LF, CR LF, CR and the source's end behind a last line without a line end are one and
// the same token, so that no line end and no line's place can change what a reader makes of a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "filetrans/textstream.h"
#include "filetrans/wordkinds.h"

namespace vdm::filetrans {

enum class TokenType : unsigned char {
  Word,       // a word; a quoted one whole, whatever it holds
  Separator,  // the source's separator; with the blank or the tab as separator, a run of blanks between words
  LineEnd,    // LF, CR LF, CR, or the source's end behind a line without a line end
  End,        // the source's end (or the end of the stream's reach for a failed read): always the last
};

struct Token {
  TokenType type = TokenType::End;
  // The token's bytes [from, to): offsets into the lexer's text or the stream. A quoted word holds
  // its quotes.
  std::int64_t from = 0;
  std::int64_t to = 0;
  WordKind kind = WordKind::Text;  // a word's kind: wordKind() of the whole word
  bool quoted = false;             // a word opened and closed by a quote on its line
  bool blankInFront = false;       // a blank (of any width) stands right in front of the token
  // A word of the stream longer than the stream's span: its bytes are not held, its kind is that
  // of its first bytes, a number among them counting as a word that only looks like one.
  bool overlong = false;
  // Blank characters right in front of the token (up to 255), and whether a tab is among them: one
  // blank between digits may group them, a tab never does.
  std::uint8_t blanks = 0;
  bool tabInFront = false;
  // A word the number rule reads plainly has its value here (a quoted one, or one beyond a double,
  // is a number without one: the reader reads it by the whole grammar).
  bool hasValue = false;
  double value = 0.0;
};

struct LexRules {
  // The separator's bytes: ";", ",", "|", "¦" or "§" in UTF-8, the byte 0xA6 or 0xA7 of code
  // page 1252, the blank " " or the tab "\t"; empty: blanks and line ends alone part words.
  std::string_view separator;
  WordRules words;
  // The source is in code page 1252: every byte is a character, 0xA0 the only wide blank. A
  // separator of one byte beyond ASCII makes a source 8-bit as well.
  bool eightBit = false;
  // The fields of a line as the reader of one point a line by separator cuts them: a quote is a
  // byte like any other, only the space and the tab are blanks (a wider one is a byte of its word),
  // and at the tab each tab is a separator of its own, so that two in a row enclose an empty field.
  bool lineFields = false;
  // A quote opens no quoted word: it is a byte of the word it stands in, and blanks part that word
  // as any other (values in columns, where a quote groups nothing).
  bool plainQuotes = false;
};

struct FileOptions;

// The rules a reader's lexer cuts its source by: at `separator` (empty: blanks and line ends alone
// part words; it must outlive the lexer), with the source's decimal mark and code page, and where
// `notations` a word of a notation's shape a notation.
LexRules lexRulesOf(const FileOptions& options, std::string_view separator, bool notations);
// The rules of a line's plain words, one point a line: no separator, a quote a byte of its word,
// blanks of every width part words, and the characters stepped as UTF-8, so that a no-break space
// of code page 1252 stays in its word, where the number's grammar decides whether it groups digits
// as U+00A0 does.
LexRules plainWordRules(const FileOptions& options);

// By width a semicolon, and a comma that no digit follows where it is no decimal mark, part values
// inside a word as a blank does: where the next one stands in the word from `at` on, the word's size
// where none does.
std::size_t valuePartingFrom(std::string_view word, std::size_t at, char decimalMark);
// Where a width cuts a word: behind `width` characters of the text from `at` on (U+2212 or a
// no-break space is one), no further than `end`.
std::size_t widthCut(std::string_view text, std::size_t at, std::size_t end, int width);

namespace lexing {
template <class Source>
class Core;
}

// The tokens of a text held whole: a line, or bytes a stream holds. Offsets count from its start.
class TextLexer {
 public:
  TextLexer(std::string_view text, const LexRules& rules);
  ~TextLexer();
  TextLexer(const TextLexer&) = delete;
  TextLexer& operator=(const TextLexer&) = delete;
  // The tokens of another text by the same rules, from its start: a reader that cuts line after
  // line keeps one lexer.
  void reset(std::string_view text);
  Token next();
  std::string_view text(const Token& token) const;

 private:
  friend class CsvTextLexer;
  struct View;
  // The cut is held in place, not on the heap: a reader may make a lexer for every line it looks
  // at, and its making costs no allocation.
  static constexpr std::size_t kCoreBytes = 352;
  lexing::Core<View>& core();
  const lexing::Core<View>& core() const;
  alignas(8) unsigned char core_[kCoreBytes];
};

// The tokens of a CSV line, TextLexer's cut by CSV's fields. A quote opens a quoted word only as a
// field's first byte (where the blank is the separator, behind the blanks in front of the field),
// and closes it only where blanks and then the separator or the line's end follow; any other quote
// inside, a doubled one as well, is of its text. Where the tab is the separator, each tab is a
// separator of its own, so that two in a row enclose an empty field; where the blank is, only a run
// that holds a space or a tab parts two fields, and a run of wider blanks alone (one that may group
// digits) stays inside its field. A quote at a field's start that its line does not close opens a
// word that runs to the line's end, separators and all: no field behind it can be told. A lexer of
// its own, so that no other reader's cut asks for any of this.
class CsvTextLexer {
 public:
  CsvTextLexer(std::string_view text, const LexRules& rules);
  ~CsvTextLexer();
  CsvTextLexer(const CsvTextLexer&) = delete;
  CsvTextLexer& operator=(const CsvTextLexer&) = delete;
  void reset(std::string_view text);
  Token next();
  std::string_view text(const Token& token) const;
  // A quote was left open in the text since the lexer was made or reset: the last word given runs
  // from it to the line's end.
  bool quoteLeftOpen() const;

 private:
  struct View;
  static constexpr std::size_t kCoreBytes = 352;
  lexing::Core<View>& core();
  const lexing::Core<View>& core() const;
  alignas(8) unsigned char core_[kCoreBytes];
};

// The tokens of a stream, from `start` on, forward only. A token's bytes stay held until the next
// call of next(): the lexer drops the bytes in front of a token where the stream's span would
// otherwise end inside it, never the token's own. A reader that must keep earlier bytes within its
// reach moves the stream's mark itself. A word is whole however long it is, up to the stream's
// span: a longer one is one over-long word.
class StreamLexer {
 public:
  StreamLexer(TextStream& stream, std::int64_t start, const LexRules& rules);
  ~StreamLexer();
  StreamLexer(const StreamLexer&) = delete;
  StreamLexer& operator=(const StreamLexer&) = delete;
  Token next();
  // The bytes of the last token next() gave, and of earlier ones the stream still holds; empty for
  // an over-long word.
  std::string_view text(const Token& token) const;
  // Where the next token is looked for.
  std::int64_t position() const;
  // The next token is looked for at `start`, the start of a line, as if the lexer had given the
  // line end in front of it: a reader that read the lines up to there itself goes on from there.
  void restartAt(std::int64_t start);
  // True where the lexer stands at a line's start: the last token it gave was a line end, or none.
  bool atLineStart() const;

 private:
  struct Stream;
  std::unique_ptr<lexing::Core<Stream>> core_;
};

// True when a word of `text`, as `lexer` (reset to it here) cuts and classifies it, is meant as a
// value: a line that holds one but not the separator's fields may be written at another separator.
bool holdsWordMeantAsValue(std::string_view text, TextLexer& lexer);

}  // namespace vdm::filetrans
