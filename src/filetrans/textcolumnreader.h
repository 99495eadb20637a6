// Readers of text sources with one point per line and the values in columns, found by their
// digits from the read position and bounded by their widths: two numbers (and a height in 3D),
// or one notation text (and a height). Knows nothing of targets or of the transformation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/lexer.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/notationheight.h"
#include "filetrans/valuewindow.h"

namespace vdm::filetrans {

class TextLineColumnReader : public LineReaderBase {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  TextLineColumnReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                       ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  bool keepLedger(WordLedger* ledger) override { return keepLineLedger(ledger); }

 private:
  int readNumbers(PointValues& point, std::string& errorLine, long counter);
  int readNotation(PointValues& point, std::string& errorLine, long counter);
  // True when a word between a notation and its height's field may be a value.
  bool betweenHoldsValue(std::string_view between);
  // The text in front of the read position goes to `before`; returns the working text.
  std::string_view fromReadPosition(bool pieces);

  // A word of the line from the read position on, as the lexer cuts it, or a part of one that a
  // semicolon or a comma cuts out where they part values (valuePartingFrom): offsets in the work.
  struct Word {
    std::size_t from = 0;
    std::size_t to = 0;
    bool whole = false;     // the lexer's word itself
    bool hasValue = false;  // a whole word the number rule reads plainly, with its value
    double value = 0.0;
  };
  // The words of `work` into words_.
  void cutWords(std::string_view work);
  // The first of words_ from `first` on that holds a digit at or behind `at`, words_.size() when
  // none does; `passed` is set when a word stands in front of it from `at` on.
  std::size_t digitWord(std::string_view work, std::size_t first, std::size_t at, bool& passed) const;
  // The word at character `position` of the line, a point name's or description's: the first one
  // from there on, a semicolon or a comma parting words as a blank does.
  std::string_view wordAtCharacter(int position);

  // The steps of readNumbers(): the line's values read one after the other.
  struct Columns {
    std::string_view work;  // the line from the read position on
    std::string_view rest;  // what is left of it, from the next field's text in front on
    std::size_t end = 0;    // behind the last value's field in `rest`
    std::size_t word = 0;   // in words_: the word of the last field found; none in front of it is left
    LineSpan spans[3];      // in the line: each value's field read
  };
  // The text in front of the first value is the line's own text when the values start the line,
  // else the read position stands at their column; a value glued to a word is a part of that word.
  bool textInFront() const { return options_.readPosition <= 1; }
  // Moves `rest` to the start of the next value's field, the text in front of it going to
  // `piece`; false when no field for it stands there (its reason kept).
  bool cutToField(Columns& columns, std::string& piece, bool onlyAfterText);
  // The value whose field starts `rest`, read with the `inFront` characters of `work` in front of
  // it as a text in front of its number; `end` is set behind its field in `rest`, `span` to the
  // field in the line.
  bool readValue(Columns& columns, std::size_t inFront, int width, std::optional<double>& value, LineSpan& span);
  // The point's name and description from their words.
  void takePointTexts();
  // What digits alone behind a name's word and a blank, the value's field that starts `rest`, are:
  // the value (no such digits, or no whole point behind them), the name's (the words behind them
  // are a whole point's numbers), or either (they group with the number behind: two readings).
  enum class Digits { Value, Name, Either };
  Digits namesDigits(const Columns& columns);

  bool notation_;
  ValueWindow window_;
  // The words of a line, quoted ones whole, where they are asked for: the word in front of a name's
  // digits, a notation's line (one lexer, line after line).
  TextLexer lexer_;
  // The words of the values' part of a line, cut as the values' fields are: at blanks of every
  // width, a quote being a byte as any other.
  TextLexer wordLexer_;
  // The words of a point's name or description: wordLexer_'s parted at semicolons, and those parted
  // at commas.
  TextLexer nameLexer_;
  TextLexer namePartLexer_;
  std::vector<Word> words_;
  // The height behind a line's notation, in 3D.
  HeightSearch heights_;
};

}  // namespace vdm::filetrans
