// Readers of text sources whose notation texts may hold one blank inside ("3546 NW12"): one point
// per line or across lines, the notation found by the separator behind it or by its blank. The
// words come from the one lexer, read forward, and across lines each word's fate is the notation
// cells' (notationcells.h); a plain sheet's line is read from its bytes as the lexer would cut it.
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "filetrans/blockreader.h"
#include "filetrans/lexer.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/notationcells.h"
#include "filetrans/notationheight.h"

namespace vdm::filetrans {

// A word of a notation's field as the field's lexer cut it: [from, to) of the text, `lead` where
// the blanks in front of it begin (the end of the token in front, 0 at the text's start; `from`
// where no blank stands there), and its kind.
struct FieldWord {
  std::size_t from = 0, to = 0, lead = 0;
  WordKind kind = WordKind::Text;
};

// The notation that ends a field: [start, end) of the text. A pair (`32U 12345`) is two words
// parted by one space, a sheet (`3546<tab>NW12`) four digits and their quadrant parted by blanks of
// any kind; `second` is where the second word begins.
struct FieldNotation {
  bool found = false;
  std::size_t start = 0, end = 0, second = 0;
  bool pair = false, sheet = false;
};

// A notation's field: it ends at `s`, at a separator where `separated`; with the blank as
// separator, `behind` is the word that begins the next field.
struct FieldEnd {
  std::size_t s = 0;
  bool separated = false;
  FieldNotation notation;
  FieldWord behind;
  bool hasBehind = false;
};

// What finding a notation asks of a word's letters and digits, looked through once.
struct WordShape {
  std::size_t run = 0;         // the ASCII letters and digits that begin it
  bool whole = false;          // it is that run
  bool runLetters = false;     // the run is letters alone
  bool runDigits = false;      // ... digits alone
  bool sheetDigits = false;    // four digits, the whole word
  bool quadrant = false;       // a sheet's quadrant, the whole word
  bool gluedQuadrant = false;  // a quadrant with what a number may start with glued to it
  bool gluedRun = false;       // the run with what a number may start with glued to it
  std::size_t pairRun = 0;     // the run that ends a notation with a blank, 0: none does
};

// A word of a line as the lexer cut it, with what finding a sheet asks of it: [from, to) of the
// line, `joined` to the word in front by blanks alone, `oneSpace` by one space, `oneBlank` by one
// blank of any width.
struct SheetWord {
  std::size_t from = 0, to = 0;
  std::string_view text;
  WordKind kind = WordKind::Text;
  bool quoted = false;
  bool joined = false;
  bool oneSpace = false;
  bool oneBlank = false;  // one blank of any width, no tab
  // Where no word stands right in front (not `joined`): where the blanks in front of it begin, `from`
  // where none stand there.
  std::size_t lead = 0;
};

// The notation found among a line's words: words [first, last], ending at `end` (a width may cut
// it), written as `written`; `glued` where a sheet has what a number may start with glued to it.
struct NotationFound {
  long first = -1, last = -1;
  std::size_t end = 0;
  std::string written;
  bool glued = false;
  bool cut = false;  // a width cut it inside its last word
};

// Nearly every line of a file of sheets is plain: four ASCII digits, one space and a quadrant
// (`NW`, `NO`, `NE`, `SW`, `SO`, `SE`, either case, up to three digits 1 to 4 behind it), read from
// its bytes without the lexer, each byte looked at once. Such a line is taken only where the lexer
// would cut the same two words from it; every other line goes to the lexer.
// One a line, found by its blank: where the quadrant ends, with the line's end, a semicolon, a
// space or a tab behind it; 0 for any other line (what stands further on is the reader's to judge).
std::size_t plainSheetWords(std::string_view line);
// Across lines, found by its blank: such a sheet, a semicolon or nothing, then a line end (LF,
// CR LF, or a CR with another byte behind it, so that CR LF is told from it). `end` is where the
// quadrant ends and `next` where the line behind begins; both 0 for any other bytes.
struct PlainSheetLine {
  std::size_t end = 0, next = 0;
};
PlainSheetLine plainSheetLine(std::string_view bytes);

class BlankNotationLineReader : public LineReaderBase {
 public:
  // `bySeparator`: the notation ends at the source separator (fields before the read position
  // are passed over); else it is found by its blank (columns before the read position).
  BlankNotationLineReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                          ErrorSink& errors, bool bySeparator, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;
  bool keepLedger(WordLedger* ledger) override { return keepLineLedger(ledger); }
  // Every line found by its blank cut by the lexer, none read as a plain sheet's line from its
  // bytes: the tests compare the two.
  void readEveryLineInFull() { plainLines_ = false; }

 private:
  bool bySeparator(std::string& notation, double& height);
  bool byBlank(std::string& notation, double& height);
  // The notation that ends the field behind the read position (`text`), by separator, where it is
  // no plain sheet: `s` where the field ends, and at the blank separator the quadrant's field behind
  // the sheet's digits. False where the field holds none, or `refusal_` names why the line is
  // refused.
  struct SeparatedNotation {
    FieldNotation found;
    std::size_t s = 0, quadrantFrom = 0, quadrantTo = 0;
  };
  bool separatedNotation(std::string_view text, SeparatedNotation& at);
  // The field of the notation by separator: the words of `text` up to the first separator.
  void notationField(std::string_view text, FieldEnd& field);
  void pointTexts();
  // The word at the character `position` (from 1) of the line, as in columns: cut by the lexer, it
  // ends at a blank of any width, a semicolon or a comma.
  std::string_view wordAtCharacter(int position);
  // The words of `text` (a line, or its rest behind the read position), cut by the one lexer: the
  // first `most` of them, and more on.
  const std::vector<SheetWord>& lineWords(std::string_view text, std::size_t most = SIZE_MAX);
  const std::vector<SheetWord>& moreWords(std::size_t most);
  // The ledger of the line a point was read from: its notation and height, widened to whole words,
  // in the point, the other fields kept with its record.
  void notePoint();
  // The lexer of the whole line read, from its start: its separator the source's by separator, the
  // semicolon found by blank.
  TextLexer& wholeLineLexer();
  // The lexer of a line's fields by separator (LexRules::lineFields), made on first use: the read
  // position and the point's name and description count them.
  TextLexer& lineFieldsLexer();

  bool bySeparator_;
  // How the notation's field ends by separator: at the separator, at a run of blanks that holds a
  // space or a tab (the blank as separator), at the first tab.
  enum class FieldCut : unsigned char { Separator, Blank, Tab };
  FieldCut fieldCut_;
  std::string_view fieldSeparator_;  // the field lexer's separator: the source's, where it ends the field
  // By separator, where a plain sheet's line is read from its bytes: the separator is one byte that
  // stands in no sheet.
  bool plainSheets_;
  // Found by its blank in 2D, where a plain sheet's line is read from its bytes (plainSheetWords()).
  bool plainLines_;
  FieldEnd field_;
  int refusal_ = 0;  // the text that names a line without a point
  // [pointFrom_, pointTo_) of the line: the notation of the point read, its height and what stands
  // between them.
  std::size_t pointFrom_ = 0, pointTo_ = 0;
  // Found by its blank in 3D: the height's bytes of the line, apart from the notation's.
  std::size_t heightFrom_ = 0, heightTo_ = 0;
  std::unique_ptr<TextLexer> lexer_;
  std::unique_ptr<TextLexer> wholeLine_;
  // By separator: the lexer of the notation's field.
  std::unique_ptr<TextLexer> fieldLexer_;
  // The lexer of a line's fields (lineFieldsLexer()); where the tab is the separator it finds the
  // notation's field's end too.
  std::unique_ptr<TextLexer> lineFields_;
  // Found by its blank: the lexers of a point's name and description, the words of the line from
  // their position on, each cut again at its commas (wordAtCharacter()).
  std::unique_ptr<TextLexer> nameWords_, nameParts_;
  // The height behind a sheet found by its blank, its lexer kept from line to line.
  std::unique_ptr<HeightSearch> heights_;
  std::vector<SheetWord> words_;
  std::string_view lineText_;
  bool joinNext_ = false;
  bool lineEnded_ = false;
  // Where the last token cut that is no word ends.
  std::size_t frontTo_ = 0;
};

class BlankNotationBlockReader : public StreamPointReader {
 public:
  // `start` is the byte position of the first character (behind a byte-order mark); `readBytes`
  // the bytes read from the file at a time. A point whose height is refused goes to `errors`.
  BlankNotationBlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts,
                           ErrorSink& errors, bool bySeparator, std::size_t readBytes = TextStream::kReadBytes);
  bool keepLedger(WordLedger* ledger) override {
    ledger_ = ledger;
    return true;
  }
  // Every line cut by the lexer, none read as a plain sheet's line from its bytes: the tests
  // compare the two.
  void readEveryLineInFull() { plainLines_ = false; }

 private:
  int readPoint(PointValues& point, std::string& errorLine) override;
  // Sheets found by their blank; by separator the reader is notationsBySeparator().
  int byBlank(PointValues& point, std::string& errorLine);
  // At a line's start with nothing open or waiting, in 2D: the plain sheet's line there
  // (plainSheetLine()) read as the lexer's words and the notation table would read it, the lexer
  // left where it stands. False for any other line.
  bool plainLine(PointValues& point);
  // The lexer, made where the words go on: behind the plain lines read without it.
  StreamLexer& lexer();
  bool answersWaiting() const override { return notationAnswersWaiting() || answerHead_ < answers_.size(); }

  // By its blank: the one lexer's words, decided by the one table of notation cells. A few words
  // of the line are looked at ahead of the one decided (a sheet is two words, a name's digits and a
  // sign ask the word behind them), each with its text where it is short enough for a notation.
  struct Item {
    enum class Is : unsigned char { Word, LineEnd, End };
    Is is = Is::End;
    std::int64_t from = 0, to = 0;
    WordKind kind = WordKind::Text;
    bool quoted = false;
    bool joined = false;    // blanks alone part it from the word in front, on its line
    bool oneSpace = false;  // ... one space
    bool hasValue = false;
    double value = 0.0;
    WordShape shape;
    // The word's bytes, held here so that no word costs an allocation or a string's copy.
    std::string_view text() const { return {bytes, size}; }
    std::size_t size = 0;
    char bytes[kNotationSpanBytes];
  };
  const Item& peek(std::size_t k) { return k < items_ ? ring_[(head_ + k) % kRing] : peekMore(k); }
  const Item& peekMore(std::size_t k);
  void drop(std::size_t n);
  // Whether a sheet with its quadrant (`glued`: with what a number may start with glued to the
  // quadrant) begins at the k-th word ahead; how many words a notation that begins there takes (0:
  // none begins there; `alone`: a word of a notation's shape alone is one).
  bool sheetAhead(std::size_t k, bool glued);
  int notationAhead(std::size_t k, bool alone);
  // Whether a notation with what a number may start with glued to its last word (`3546 NW12-7.5`;
  // with `pairs` a notation that is no sheet too: `32U 12345.5`) begins at the k-th word ahead.
  bool gluedAhead(std::size_t k, bool pairs);
  // A lone mark ahead with a number or a number-like word right behind it.
  bool valueBehind();
  // The word's role beside notations; a lone mark is a sign where a value stands right behind it.
  NotationRole roleOf(const Item& w, bool nameDigits);
  void heightOf(const Item& w, double& value, int& why) const;
  // Decides the word ahead (or the line end): false at the source's end. With no notation open
  // (seekWord), or beside one (besideWord: between it and its height, or behind its point); a
  // name's digits stand right behind a name's word.
  bool stepWord();
  void seekWord(bool nameDigits);
  void besideWord(bool nameDigits);
  // Whether a glued notation begins at the word ahead; the word ahead passed as text; the glued
  // notation there refused alone.
  bool gluedHere();
  void passWord();
  void gluedAlone();
  void openNotation(std::size_t words);
  void refuseOpen(int why, std::int64_t from);
  void closeOpen();
  void queue(bool read, int why, std::int64_t from, std::int64_t to);

  const FileOptions& options_;
  bool bySeparator_;

  static constexpr std::size_t kRing = 4;
  std::unique_ptr<StreamLexer> lexer_;
  bool lexerEnded_ = false;
  // Plain lines are read without the lexer (2D, found by the blank).
  bool plainLines_;
  // Where the words go on when plain lines were read past the lexer (or none was made yet): the
  // lexer is made again there.
  bool lexerBehind_ = true;
  std::int64_t goOnAt_;
  // The last item dropped is a line end, or none was: a plain line may begin at the lexer's place.
  bool lineStart_ = true;
  Item ring_[kRing];
  std::size_t head_ = 0, items_ = 0;
  bool joinNext_ = false;
  std::int64_t lastWordTo_ = -1;  // behind the last word the lexer gave
  bool lastName_ = false;         // the word last decided is a name's word
  bool inNotation_ = false;       // the words dropped are a notation's
  // Where the open point stands: no notation yet, between a notation and its height (3D), behind
  // its last word, or refused and taking the rest of its line.
  enum class Phase : unsigned char { Seek, Between, Behind, Taking };
  Phase phase_ = Phase::Seek;
  using Range = std::pair<std::int64_t, std::int64_t>;
  struct Open {
    bool is = false;
    std::string notation;
    Range ranges[2];
    int count = 0;
    bool height = false;
    double h = 0.0;
    int heightWhy = 0;
    // A name's digits that are the height unless another number stands behind them.
    std::int64_t weak = -1, weakTo = 0;
    double weakValue = 0.0;
    int weakWhy = 0;
    bool textBetween = false;
    bool signBetween = false;
    bool refused = false;
    // A refused point that takes the rest of its line, notations on it too.
    bool lineRest = false;
    int why = 0;
    std::int64_t takenFrom = 0, takenTo = 0;
    // Open as new, the notation's room kept.
    void reset() {
      is = height = textBetween = signBetween = refused = lineRest = false;
      notation.clear();
      ranges[0] = ranges[1] = {};
      count = heightWhy = weakWhy = why = 0;
      h = weakValue = 0.0;
      weak = -1;
      weakTo = takenFrom = takenTo = 0;
    }
  };
  Open open_;
  // Answers decided, each with the words it notes; those from answerHead_ on are still to be given.
  struct Answer {
    bool read = false;
    int why = 0;
    std::string notation;
    double h = 0.0;
    Range ranges[3];
    int count = 0;
  };
  std::vector<Answer> answers_;
  std::size_t answerHead_ = 0;
};

}  // namespace vdm::filetrans
