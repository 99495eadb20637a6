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

// Bytes passed over without a point after which a call of a reader across lines ends, behind a
// line break, so that a run shows its progress and can be stopped in a long stretch of text.
inline constexpr std::int64_t kLongestWay = std::int64_t{1} << 20;

// True for the blank and the tab as separator: a line break then parts values and notations
// wherever the separator does.
inline bool lineBreakSeparates(std::string_view separator) {
  // Asked at each call of a walk: two bytes compared, not two strings.
  return separator.size() == 1 && (separator[0] == ' ' || separator[0] == '\t');
}

// What a walk's question answers where no notation stands.
inline constexpr int kNoNotationHere = -1;

// The offset behind the word at `from` in the stream, however long it is: the one word cut
// (wordEndAt), ended by `separator` as well where it is not empty. Up to the stream's reach.
std::int64_t wordEndInStream(TextStream& t, std::int64_t from, std::string_view separator);

// True when `at` of the stream stands inside a word: neither the character in front of it nor the
// one at it is a blank or a line break (nor a semicolon, with `semicolonEnds`: notations found
// without a separator end their words there too). Looks back no further than the stream holds
// (false there).
bool insideWordAt(TextStream& t, std::int64_t at, bool semicolonEnds = false);

// Across lines, in a source of notations, every word that a reader passes over on its way to a
// notation is looked at: one that is a number (numberWordAt()) stands in no point and is named.
// The first such word that begins in [from, to) of the stream, whole however far it runs: [begin,
// end), begin -1 when none does. The word at `from` is none when `inWord` (it goes on a word that
// begins in front of it). Words end at blanks, line breaks and `separator` (none when empty); with
// `within`, a word that runs on behind `to` is none (it goes on the notation there, as its quote).
// With `notations` a word of a notation's shape (WordKind::Notation, GluedNotation) is found as
// well, `notation` then true: it has no separator of its own there.
// Given `names`, digits alone right behind a name's word on its line, blanks alone between them
// (`Pkt 12`), are the name's: they are no number of the walk, and `names` keeps them with the name.
struct WordSpan {
  std::int64_t begin = -1;
  std::int64_t end = -1;
  bool notation = false;
};
struct NameDigits {
  void (*keep)(void* reader, std::int64_t from, std::int64_t to) = nullptr;
  void* reader = nullptr;
};
WordSpan numberPassedOver(TextStream& t, std::int64_t from, std::int64_t to, bool inWord, char decimalMark,
                          std::string_view separator, bool within = false, bool notations = false,
                          const NameDigits* names = nullptr);

// The height that `read` finds in the stream's text from `at` (its offsets counting from `at`):
// the stream is looked at further while the reading runs up to the end of the text it was given,
// up to the stream's reach.
template <class Read>
NotationHeight heightInStream(TextStream& t, std::int64_t at, Read read) {
  for (std::int64_t count = 256;; count *= 2) {
    const std::int64_t room = std::min(count, t.reach() - at);
    if (room <= 0) return read(std::string_view());
    const std::string_view text = t.look(at, static_cast<std::size_t>(room));
    const NotationHeight h = read(text);
    if (!h.cut || static_cast<std::int64_t>(text.size()) < room || room < count) return h;
  }
}

// The height behind a notation found by width or by its blank, which ends at `at`, on the
// notation's line up to where `notationAt` says the next notation begins; `position` gets where
// the reader goes on: behind the height, or where its search ended.
NotationHeight heightBehindNotationInStream(TextStream& t, std::int64_t at, char decimalMark,
                                            NotationStartAt notationAt, std::int64_t& position);

// True when a notation of letters and digits begins at `at`: a run of them that holds both, three
// at least, text stuck to it or not (on a line where its separator is missing it is named).
bool compactNotationAt(std::string_view text, std::size_t at);
// The same where the search for a height ends (notationBeginsAt() asks that the run be a whole word).
bool compactNotationStartsAt(std::string_view text, std::size_t at, std::string_view separator);

// A point across lines refused for `why`: its error line, written to `errors`, names it by its
// place, the number of points read or refused so far (`points`, counted on).
inline int pointRefusedAt(long& points, const RunTexts& texts, ErrorSink& errors, std::string& errorLine,
                          const std::string& why) {
  errorLine = texts[kTextPoint] + " " + std::to_string(++points) + ": " + why;
  errors.errorLine(errorLine);
  return kReadError;
}

// False when the rest of the line from `at` holds no byte that a number may start with, as far as
// the stream holds it: then no word there may be a number. True where that is not known.
inline bool mayHoldNumberOnLine(TextStream& t, std::int64_t at) {
  if (!t.has(at)) return true;
  const std::string_view held = t.held(at);
  for (const char c : held) {
    if (isLineBreakByte(c)) return false;
    if (mayStartNumberByte(c)) return true;
  }
  return true;
}

// True when text glued to a notation's end at `at` of the stream, no blank, line break or
// semicolon, holds a digit in its word (`/12.5`, `(12.5)`): the digits may be its height.
bool gluedDigitsAt(TextStream& t, std::int64_t at);

// What the walk of walkToNotation() makes of a byte on its way.
enum class NotationWalkStep {
  Passed,  // no part of a notation: the letters and digits that may begin one start behind it
  InRun,   // a letter or digit that may begin a notation
  Start,   // the walk ends here: a notation stands around it
  End,     // the walk ends here without a notation: nothing but its end follows in the source
};

// What walkToNotation() returns when a long way without a notation ended the call.
inline constexpr std::int64_t kWalkLongWay = -2;

// The walk of a reader of notations found without a separator (by width, by blank) from
// `position` on: it returns the first byte at which `step(at, holds)` says Start, -1 when the
// stream or the source ends first, and kWalkLongWay, `position` behind a line break, when a long
// way without a notation ends the call. `run` gets where the letters and digits in front of the
// byte begin. What lies in front of them is passed over: the mark follows them, so that the
// stream's reach is measured from the notation's own text. `holds(at)` tells `step` whether the
// stream holds `at`, the mark moved up to the run if it must.
// With `keepFrom` (not -1 once set) the walk drops no byte from there on: a word there that the
// caller must still name stays in the stream, and the walk ends at the reach instead.
template <class Step>
std::int64_t walkToNotation(TextStream& t, std::int64_t& position, std::int64_t& run, Step step,
                            const std::int64_t* keepFrom = nullptr) {
  const std::int64_t from = position;
  run = from;
  const auto holds = [&](std::int64_t at) {
    if (t.has(at)) return true;
    const std::int64_t floor = keepFrom != nullptr && *keepFrom >= 0 ? std::min(run, *keepFrom) : run;
    if (!t.overrun() || floor <= t.mark()) return false;
    t.keep(floor);
    return t.has(at);
  };
  for (std::int64_t at = from; holds(at); ++at) {
    const char c = t[at];
    switch (step(at, holds)) {
      case NotationWalkStep::Start:
        return at;
      case NotationWalkStep::End:
        return -1;
      case NotationWalkStep::InRun:
        continue;
      case NotationWalkStep::Passed:
        break;
    }
    run = at + 1;
    if ((c == '\n' || c == '\r') && at - from >= kLongestWay) {
      position = at + 1;
      return kWalkLongWay;
    }
  }
  return -1;
}

// The point of the notation [from, end) that a reader across lines without a separator found: in
// 3D with its height behind it, looked for up to where `notationAt` says the next notation begins,
// a refused height answered by `failed(reason)`. `position` moves behind what was taken, one byte
// on at least. Fewer than 3 characters are no notation. `written` is the notation's text where it
// is not the stream's (a sheet with its quadrant).
template <class Failed>
int notationPointFound(TextStream& t, std::int64_t from, std::int64_t end, const FileOptions& options,
                       NotationStartAt notationAt, std::int64_t& position, PointValues& point, Failed failed,
                       std::string_view written = {}) {
  const bool found = end - from >= 3;
  std::int64_t next = end;
  double height = 0.0;
  const char mark = options.decimalCommaSource ? ',' : '.';
  if (options.threeD && found) {
    const NotationHeight h = heightBehindNotationInStream(t, end, mark, notationAt, position);
    position = std::max(position, from + 1);
    if (h.is == NotationHeight::Is::Refused) return failed(h.reason);
    height = h.value;
    next = position;
  } else if (found && mayHoldNumberOnLine(t, end) && !(t.has(end) && isAlnumChar(t[end]))) {
    // In 2D a word that may be a number behind the notation on its line, up to where the next
    // notation begins, goes into no point: the notation has more than one reading (the word may be
    // its height, the file one of three dimensions) and is refused with it, as by separator. So is
    // what a number may start with glued to the notation's end (`32UMV1234512345-7.5`), and other
    // punctuation glued to it in front of digits (`32UMV1234512345/12.5`). Letters and digits stuck
    // to it (a width cut them) go on its word and are passed over, not looked through: in a word of
    // notations glued together that look would run to the word's end once for each of them.
    const bool glued = t.has(end) && !isAlnumChar(t[end]);
    const NotationHeight h = heightBehindNotationInStream(t, end, mark, notationAt, position);
    const std::int64_t word = end + static_cast<std::int64_t>(h.begin);
    if (h.is == NotationHeight::Is::Read ||
        (h.is == NotationHeight::Is::Refused &&
         (((h.begin > 0 || glued) && t.has(word) && startsLikeNumber(t.look(word, 4), 0, mark)) ||
          (glued && h.begin == 0 && gluedDigitsAt(t, end))))) {
      position = std::max(position, from + 1);
      return failed(kTextNotationValueBehind);
    }
  }
  position = std::max(next, from + 1);
  if (!found) return kSkipped;
  point.notation.assign(written.empty() ? t.text(from, end) : written);
  point.h = height;
  point.x = point.y = 0.0;
  return kPointRead;
}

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

  // The word ledger, where one is kept (keepLedger()) and the reader lets the frame note it
  // (`ledgerByFrame_`): each call's bytes, from where the last note ended up to where the call
  // leaves position_, go as its code says (a point read or outside the window: in a point; refused:
  // refused; passed: text); the source's end or a failed read closes it. A reader that knows where a
  // point's words begin notes the text in front of them first (passText()), and the digits of a
  // name it passes over as kept (keepWord()), so that neither goes with the point's fate.
  void passText(std::int64_t to) {
    if (ledger_ == nullptr) return;
    // Quotes right in front of a point's word are that word's.
    while (to > noted_ && to - 1 >= stream_.first() && stream_.has(to - 1) && stream_[to - 1] == '"') --to;
    noteUpTo(to, WordFate::Text);
  }
  void keepWord(std::int64_t from, std::int64_t to) {
    if (ledger_ != nullptr && from >= noted_) kept_[from] = to;
  }
  // The digits of a name that numberPassedOver() passes over, kept with it by keepWord().
  const NameDigits* nameDigits() const { return &nameDigits_; }
  bool ledgerByFrame_ = false;
  // Why a word among the last point's values was refused alone; the next call names it.
  std::string refusedBehind_;
  // Where words end besides blanks and line breaks for notations found without a separator (by
  // width, by a notation's blank): ";", else nothing. A call that begins behind one begins a word.
  std::string_view wordCut_;
  // A separator that a quote behind it follows opens a word with that quote: it closes none.
  std::string_view quoteOpensBehind_;

  TextStream stream_;
  std::int64_t position_;
  // The call began inside a word that a call in front of it took a part of; looked at only where
  // readPoint() asks (`asksWordStart_`).
  bool startsInWord_ = false;
  bool asksWordStart_ = true;
  const RunTexts& texts_;
  ErrorSink& errors_;

  // Notations across lines at the source's separator, read from the one lexer's tokens: each word's
  // fate is the notation table's (notationcells.h) for its role and its place beside the notation.
  // `sheets`: a sheet's four digits and its quadrant behind one blank are one notation (`3546 NW412`).
  // Notes the word ledger itself.
  int notationsBySeparator(PointValues& point, std::string& errorLine, const FileOptions& options, bool sheets);
  bool notationAnswersWaiting() const;

 private:
  // Notes [noted_, to) as `fate`, the end of the source known the bound; text around the kept words.
  void noteUpTo(std::int64_t to, WordFate fate);
  void noteCall(int code);

  struct NotationTokens;
  std::unique_ptr<NotationTokens> notationTokens_;
  long points_ = 0;  // points read, refused or outside the window so far
  std::string readFailure_;
  std::int64_t noted_;                         // the ledger holds the bytes in front of it
  std::map<std::int64_t, std::int64_t> kept_;  // a name's digits ahead of noted_: [from, to)
  const NameDigits nameDigits_{[](void* reader, std::int64_t from, std::int64_t to) {
                                 static_cast<StreamPointReader*>(reader)->keepWord(from, to);
                               },
                               this};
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
    ledger_ = ledger;
    // Every reader of this kind notes each word as it judges it.
    ledgerByFrame_ = false;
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
  int numbersAcrossLines(PointValues& point, std::string& errorLine);
  // A token of the lexer by width, to the assembler: a word longer than the width of the value it
  // begins is cut at that width, and a semicolon or a comma that parts values is cut out of it.
  void addByWidth(const Token& t, char decimalMark);
  // The readers of notations, on the stream's words and offsets from position_ on.
  int notationBySeparator(PointValues& point, std::string& errorLine);
  int notationByWidth(PointValues& point, std::string& errorLine);
  // A point found and refused: its error line names it and says `why` where the grammar knows.
  using StreamPointReader::pointFailed;
  int pointFailed(std::string& errorLine, FieldRefusal why);
  // Offset behind the word that runs on from `from`, however far: the stream's reach moves on with
  // it, as nothing of it is kept. Words end at blanks, and at the separator when `separator`.
  std::int64_t pastLongWord(std::int64_t from, bool separator);
  const FileOptions& options_;
  Kind kind_;
  ValueWindow values_;
  std::string separator_;  // the source separator (";" when none is set)
  bool lineBreakParts_;    // the separator is the blank or the tab: a line break is one too
  std::string parting_;    // the separator with the blank and the tab: no grouping marks here
  std::string joining_;    // the separator's characters that are no blank
  // The values across lines: the one lexer's tokens, grouped into points by the one assembler.
  std::unique_ptr<StreamLexer> lexer_;
  std::unique_ptr<Assembler> assembler_;
  bool lexerEnded_ = false;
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
