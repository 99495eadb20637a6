// Readers of text sources whose points do not stand one per line: the values of a point may
// spread over lines, several points may share one, and whatever lies between them is passed
// over. Numbers or one notation text, found by the separator or by digits and field widths.
// Reads the run's source by byte position; knows nothing of lines, targets or transformations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "filetrans/assembler.h"
#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/lexer.h"
#include "filetrans/notationheight.h"
#include "filetrans/textparts.h"
#include "filetrans/textstream.h"
#include "filetrans/valuewindow.h"
#include "filetrans/wordkinds.h"
#include "helpers/linereader.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// Values found by width: the bytes from the start of a point's first value within which its other
// values begin.
inline constexpr std::size_t kWidthValuesWithinBytes = 1000;
// Notations: a notation and the blanks behind it up to its separator span less than this many
// bytes of the stream.
inline constexpr std::size_t kNotationSpanBytes = 1000;

// Numbers by separator: a point's words lie within this many bytes of the start of its x field.
inline constexpr std::int64_t kSeparatorPointReach = TextStream::kLongestSpan;
// ... and the reader looks up to this many bytes further on, to see where the point's last word
// ends and what follows it (digit groups that could go on with y, the word behind), so that what
// stands behind a point at its reach neither refuses it nor is taken with it.
inline constexpr std::int64_t kLookPastPoint = 64 * 1024;

// What a quick path answers for a line that is not its plain line: the lexer's tokens read it.
inline constexpr int kNotPlain = -1;

// Bytes passed over without a point after which a call of a reader across lines ends, behind a
// line break, so that a run shows its progress and can be stopped in a long stretch of text.
inline constexpr std::int64_t kLongestWay = std::int64_t{1} << 20;

// True for the blank and the tab as separator: a line break then parts values and notations
// wherever the separator does.
inline bool lineBreakSeparates(std::string_view separator) {
  // Asked at each call of a walk: two bytes compared, not two strings.
  return separator.size() == 1 && (separator[0] == ' ' || separator[0] == '\t');
}

// A point across lines refused for `why`: its error line, written to `errors`, names it by its
// place, the number of points read or refused so far (`points`, counted on).
inline int pointRefusedAt(long& points, const RunTexts& texts, ErrorSink& errors, std::string& errorLine,
                          const std::string& why) {
  errorLine = texts[kTextPoint] + " " + std::to_string(++points) + ": " + why;
  errors.errorLine(errorLine);
  return kReadError;
}

// The last word a quick path found in front of a notation, and whether it passes as text there:
// most files give every point the same word ("Pt"), and the classifier is asked once.
struct FrontWordSeen {
  char bytes[16] = {};
  std::size_t size = 0;  // 0: none yet
  bool passes = false;
};

// The frame of every reader across lines: one point a call from position_ on, read by
// readPoint(). A call that does not end the source moves on (one that stood still would be called
// again and again on the same bytes: a fault of the reader, which ends the run rather than hang
// it), a failed read of the file ends the run with its reason, and each point read, refused or
// outside the window is counted, so that a refused point is named by its place.
class StreamPointReader : public PointReader {
 public:
  ~StreamPointReader() override;
  int read(PointValues& point, std::string& errorLine, long counter) final;
  const std::string& readFailure() const final { return readFailure_; }
  // Every line read from the lexer's tokens, plain ones too: for the tests that hold the quick
  // path of a plain line to the full reading.
  void readEveryLineInFull() { quickLines_ = false; }
  // The lines read by the quick path so far.
  long plainLinesRead() const { return plainLinesRead_; }

 protected:
  // `start` is the byte position of the first character (behind a byte-order mark); `readBytes`
  // the bytes read from the file at a time; `span` the bytes a point may reach.
  StreamPointReader(LargeFile& file, std::int64_t start, std::size_t readBytes, std::int64_t span,
                    const RunTexts& texts, ErrorSink& errors);
  virtual int readPoint(PointValues& point, std::string& errorLine) = 0;
  // True where answers wait that the reader has found already, wherever position_ stands.
  virtual bool answersWaiting() const { return false; }
  // Where the bytes the stream keeps begin at a call's start: position_, or in front of it where
  // the reader reads on from there.
  virtual std::int64_t keptFrom() const { return position_; }
  // A point refused for `why`, or for the text numbered `text`: its error line names it by its
  // place.
  int pointFailed(std::string& errorLine, const std::string& why);
  int pointFailed(std::string& errorLine, int text);

  TextStream stream_;
  std::int64_t position_;
  const RunTexts& texts_;
  ErrorSink& errors_;

  // Notations across lines at the source's separator, read from the one lexer's tokens: each word's
  // fate is the notation table's (notationcells.h) for its role and its place beside the notation.
  // `sheets`: a sheet's four digits and its quadrant behind one blank are one notation (`3546 NW412`).
  // Notes the word ledger itself.
  int notationsBySeparator(PointValues& point, std::string& errorLine, const FileOptions& options, bool sheets);
  bool notationAnswersWaiting() const;
  // A plain line of notations at the separator `separator` (one byte), read forward from its bytes
  // where `lexer` stands at its start and nothing waits: a notation alone in its field (with
  // `sheets` a sheet and its quadrant; else a name's word may stand in front of it), the separator
  // and the line's end, in 3D the height behind the separator. The point's code, its words noted
  // and position_ moved as the lexer's tokens would have them, the lexer behind the line; kNotPlain
  // for any other line, which the lexer's tokens read.
  int plainSeparatedNotation(PointValues& point, StreamLexer& lexer, std::string_view separator,
                             const FileOptions& options, bool sheets);

  // Plain lines are read from their bytes (readEveryLineInFull(): none is).
  bool quickLines_ = true;
  long plainLinesRead_ = 0;
  FrontWordSeen frontWord_;
  // The notations' lexer at a separator stands at a line's start, none of its tokens cut.
  bool notationLineStart_ = true;

 private:
  struct NotationTokens;
  std::unique_ptr<NotationTokens> notationTokens_;
  long points_ = 0;  // points read, refused or outside the window so far
  std::string readFailure_;
};

// The words of a source of notations found by width, judged as they come from the lexer.
class WidthNotations;

class BlockReader : public StreamPointReader {
 public:
  enum class Kind { NumbersBySeparator, NumbersByWidth, NotationBySeparator, NotationByWidth };
  // `start` is the byte position of the first character (behind a byte-order mark); `readBytes`
  // the bytes read from the file at a time.
  BlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts, ErrorSink& errors,
              Kind kind, std::size_t readBytes = TextStream::kReadBytes);
  ~BlockReader() override;
  bool keepLedger(WordLedger* ledger) override {
    // Every reader of this kind notes each word as it judges it.
    ledger_ = ledger;
    return true;
  }

 private:
  int readPoint(PointValues& point, std::string& errorLine) override;
  bool answersWaiting() const override;
  // The lexer reads on from where it stands, which may lie in front of position_ (an answer that
  // moved position_ on by one byte).
  std::int64_t keptFrom() const override { return std::min(position_, lexedTo_); }
  // The values across lines, by separator and by width: the one lexer's tokens, grouped into points
  // by the one assembler.
  template <bool byWidth>
  int numbersAcrossLines(PointValues& point, std::string& errorLine);
  // A token of the lexer by width, to the assembler: a word longer than the width of the value it
  // begins is cut at that width, and a semicolon or a comma that parts values is cut out of it.
  void addByWidth(const Token& t, char decimalMark);
  // The readers of notations, on the stream's words and offsets from position_ on.
  int notationBySeparator(PointValues& point, std::string& errorLine);
  int notationByWidth(PointValues& point, std::string& errorLine);
  // A plain line by width, read forward from its bytes where the lexer stands at its start and
  // nothing waits: values, numbers the number rule reads plainly and no width cuts, one for each
  // of a point's values; or a notation, a name's word in front of it or none, in 3D its height
  // behind it. The point's code, its words noted and position_ moved as the lexer's tokens would
  // have them, the lexer behind the line; kNotPlain for any other line, which the lexer's tokens
  // read.
  int plainValuesByWidth(PointValues& point);
  int plainNotationByWidth(PointValues& point);
  // A point's values as they stand in the source, as the run takes them. Asked of every point:
  // inlined.
  int valuesRead(PointValues& point, const double* values) {
    point.x = options_.swappedSource ? values[1] : values[0];
    point.y = options_.swappedSource ? values[0] : values[1];
    point.h = options_.threeD ? values[2] : 0.0;
    point.notation.clear();
    if (values_.outside(point.x, true) || values_.outside(point.y, false)) return kOutsideSkipped;
    return kPointRead;
  }
  // A point found and refused: its error line names it and says `why` where the grammar knows.
  using StreamPointReader::pointFailed;
  int pointFailed(std::string& errorLine, FieldRefusal why);
  const FileOptions& options_;
  Kind kind_;
  ValueWindow values_;
  std::string separator_;  // the source separator (";" when none is set)
  bool lineBreakParts_;    // the separator is the blank or the tab: a line break is one too
  // The values across lines: the one lexer's tokens, grouped into points by the one assembler.
  std::unique_ptr<StreamLexer> lexer_;
  std::unique_ptr<Assembler> assembler_;
  bool lexerEnded_ = false;
  // The notations by width: the lexer stands at a line's start, none of its tokens cut.
  bool lineStart_ = true;
  // Behind the last token the lexer gave: it reads on from there or behind.
  std::int64_t lexedTo_ = std::numeric_limits<std::int64_t>::max();
  // By width: the value of the point the next word comes as (0 x, 1 y, 2 the height), and whether
  // the last word on the line is a name's or other text (digits behind it are the name's).
  int widthValue_ = 0;
  bool nameInFront_ = false;
  // The notations by width: the lexer's words of each line, judged one by one.
  std::unique_ptr<WidthNotations> widthNotations_;
};

}  // namespace vdm::filetrans
