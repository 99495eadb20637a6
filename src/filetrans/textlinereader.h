// Readers of text sources with one point per line and the values divided by a separator: two
// numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/lexer.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/valuewindow.h"
#include "helpers/fieldseparator.h"

namespace vdm::filetrans {

// How a plain line is read: its separator (one byte), its decimal mark and its number of values;
// where the separator is no blank, also the field the values begin at (the read position) and the
// fields of the point's name and description.
struct PlainLineRules {
  char separator = kDefaultSeparator.front();
  char decimalMark = '.';
  int values = 2;
  int firstValue = 1;        // the field of the first value, from 1
  int nameField = 0;         // the field of the point's name, from 1; 0: none is taken
  int descriptionField = 0;  // the same for the point's description
};

// A plain line as read: its values, the bytes [from, to) each stands in, and the point's name and
// description (views into the line; empty where none is taken or the line has no such field).
struct PlainLine {
  double values[3] = {};
  std::size_t from[3] = {};
  std::size_t to[3] = {};
  std::string_view name;
  std::string_view description;
};

// True with a plain line's reading in `out`, as nearly every line of a big file is one; false for
// every other line, which the full rules read: this path only ever takes a line whose reading by
// the full rules it knows, and decides no refusal. A plain line's values are numbers that readPlainNumber reads, each a
// whole field. Where the separator is a blank they are the whole line, parted by the separator (by a run of spaces
// where the space is the separator). Where it is another byte the line's fields are parted by each separator, the
// values' fields from `firstValue` on, and every other field, in front of them or behind, is a plain text: printable
// ASCII bytes, spaces among them, and no quote. The name and the description are their fields without the spaces
// around.
bool readPlainLine(std::string_view line, const PlainLineRules& rules, PlainLine& out);

// Where the notation of a line of notations stands, as nearly every line of a big file holds it:
// ASCII letters and digits of a notation's shape right in front of the separator (one byte, no
// blank) or of the line's end, a space, a tab or the line's start in front of them, and no quote
// and no byte beyond ASCII in front of the separator. True with the notation's bytes [start, end)
// and the separator's place (the line's end where none stands); false for every other line, whose
// words the lexer cuts: this path only ever takes a line whose last word in front of its first
// separator the lexer makes that notation.
struct PlainNotation {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t separator = 0;
};
bool readPlainNotation(std::string_view line, std::string_view separator, PlainNotation& out);

class TextLineSeparatorReader : public LineReaderBase {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  TextLineSeparatorReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                          ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  bool keepLedger(WordLedger* ledger) override { return keepLineLedger(ledger); }
  // Every line read by the full rules, plain ones too: for the tests that hold both paths to one
  // reading.
  void readEveryLineInFull() { plainLines_ = plainTexts_ = plainNotations_ = false; }

 private:
  int readNumbers(PointValues& point, std::string& errorLine, long counter);
  int readNotation(PointValues& point, std::string& errorLine, long counter);

  // The steps of readNumbers().
  enum class Failure { None, NotANumber, Outside };
  struct LineValues {
    std::optional<double> x, y, height;  // as the line holds them (swapped or not)
    std::size_t end = 0;                 // behind the last value read
  };
  // Where the fields from the read position on begin in `line`, counted over its tokens.
  std::size_t fieldsFromReadPosition(std::string_view line) {
    return options_.readPosition <= 1 ? 0 : fieldsBehindFirst(line);
  }
  std::size_t fieldsBehindFirst(std::string_view line);
  // At the blank separator, the runs of wide blanks inside a field's quotes at its edge back in
  // blanked_ as written.
  void keepQuotedWideBlanks();
  // The rest of a line from the read position on cut into its fields by the lexer (fields_).
  void cutFields(std::string_view rest);
  // Where the first separator at or behind `at` stands (inside a run of blanks that parts two fields,
  // `at` itself), npos where none does.
  std::size_t separatorFrom(std::size_t at) const;
  // The first field that begins at or behind `at` (behind a separator), from its first word to the
  // separator behind it; empty at the rest's end where none does.
  std::string_view fieldBehind(std::string_view rest, std::size_t at) const;
  // The word of `rest` that holds the byte at `at`, cut from its field as the words beside the
  // separator are (a quoted word with its quotes); an End token where none does.
  Token wordHolding(std::string_view rest, std::size_t at);
  // Keeps why the fields on either side of the separator at `s` are no values.
  void refusedAroundSeparator(std::string_view rest, std::size_t s, char mark);
  // The values of `rest` (its copy `work` and the text as written, `written`, for the text pieces),
  // whose first separator stands at `s`, into `values`.
  // `nameInFront`: the first field ends in a name's word and digits alone, the name's where the
  // fields behind make a point.
  Failure readValues(std::string_view rest, std::string_view work, std::string_view written, std::size_t s, char mark,
                     bool nameInFront, LineValues& values);
  // True when the fields behind the separator at `s` hold a whole point's values, each one number.
  bool pointBehind(std::string_view rest, std::size_t s, char mark);
  // The value of the field behind a separator, from `from` on; `span` gets where its number stands.
  bool valueBehind(std::string_view rest, std::size_t from, char mark, std::optional<double>& value, LineSpan& span);
  // y and the height from the one field at `yField` that holds both, parted by a blank.
  Failure splitYAndHeight(std::string_view rest, std::size_t yField, char mark, LineValues& values);
  // The point's name and description from their fields, counted as the read position counts them
  // (lineField): at the blank separator a run of blanks and tabs parts two fields once.
  void takePointTexts();
  // The values of the line by the full rules, the text pieces with them; `fewFields` when the
  // line holds digits but no separator.
  Failure valuesInFull(LineValues& values, bool& fewFields);

  bool notation_;
  ValueWindow window_;
  // The words beside a line's first separator: one lexer, reset line after line.
  TextLexer lexer_;
  // The fields of a line read by the full rules, as this lexer cuts them (LexRules::lineFields):
  // each from its first word (the field's end where it holds none) to the separator behind it,
  // and where the text behind that separator begins (npos for the last field).
  TextLexer fieldLexer_;
  struct Field {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
  };
  std::vector<Field> fields_;
  // The words of a line parted by blanks of every width (keepQuotedWideBlanks).
  TextLexer blanksLexer_;
  // The words of a line without the separator's fields, for whether one of them is meant as a value.
  TextLexer valueWordsLexer_;
  // Plain lines are read as readPlainLine reads them where the options let every value come from
  // the fields alone: no text pieces, a separator of one byte that no number holds, and a read
  // position only where that byte is no blank. At the blank they are values alone (plainLines_);
  // at another separator their texts are read with them, the point's name and description too
  // (plainTexts_).
  bool plainLines_ = false;
  bool plainTexts_ = false;
  // Notations are found by readPlainNotation where it takes the line, else by the lexer's words.
  bool plainNotations_ = true;
  PlainLineRules plainRules_;
  PlainLine plain_;          // the plain line last read
  std::string work_;         // the working text
  std::string writtenWork_;  // the working text as written, for the text pieces
  // A field with its wide blanks read as blanks (asRead).
  std::string fieldAsRead_;
  // Where x, y and the height of a line read by the full rules stand, in the rest from the read
  // position on: for the word ledger.
  LineSpan spans_[3];
};

}  // namespace vdm::filetrans
