// Readers of text sources whose points do not stand one per line: the values of a point may
// spread over lines, several points may share one, and whatever lies between them is passed
// over. Numbers or one notation text, found by the separator or by digits and field widths.
// Reads the run's source by byte position; knows nothing of lines, targets or transformations.
#pragma once

#include <algorithm>
#include <cstdint>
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

// What the question of walkNotationSeparators() answers for a separator that ends no notation.
inline constexpr int kNoNotationHere = -1;

// A line break at which the walk of walkNotationSeparators() asks for a notation where the
// separator is another than the blank or the tab: it ends the text in front of it behind the last
// separator, and `fieldFrom` is where that text begins where that lies within the text's reach
// (else -1): behind a separator, at its line's start, or behind what the point in front of it on
// its line took.
struct LineEnd {
  bool is = false;
  std::int64_t fieldFrom = -1;
};

// The walk of a reader of notations that end at a separator through the stream from `position`
// on: `found(from, s, behind, lineEnd, field)` is asked of each separator at `s` (behind it:
// `behind`), the notation in front of it standing in [from, s), from `position` on and
// kNotationSpanBytes in front of `s` at most; its field, what stands behind the separator or line
// break in front of `s` (or behind `position`), begins at `field`. A line break is asked of too,
// with nothing behind it on its line (`behind` is `s`): with the blank or the tab as separator it
// is one; with another one `lineEnd` says so and [from, s) is the text behind the last separator
// on the line (or behind `position`, where the point in front of it ended). The stream's end, its
// trailing blanks and line breaks passed over, closes a last notation: as a separator would with
// the blank or the tab (in 3D a notation with nothing behind it keeps the height 0), as a line
// break would with another one (`lineEnd` says so); blanks and line breaks up to the stream's end
// part nothing. `found` answers kNoNotationHere, or the code that ends the walk (a point read or
// refused); a long way without one, or the stream's end, ends it with nothing and moves `position`
// on. `found` is asked of no separator or line break with nothing in front of it ([from, s)
// empty): no notation and no number stands there. With the blank or the tab as separator, it is
// asked of no blank that only blanks part from one it answered kNoNotationHere for with three
// blanks or more in front of it: its answer there depends on the text in front of the blanks and
// on up to three of them, and stays the same (a notation too far in front stays too far), so that
// a run of blanks costs no look back through it from each of its blanks. Text of a field further
// than kNotationSpanBytes in front of its separator or line break (or of a stretch longer than
// the stream holds) holds no notation of that separator, but may hold a word that must not go
// unseen: `passed(from, to, inWord)` is asked of it once, before the walk moves on past it
// (`inWord`: `from` goes on a word looked at before), and answers kNoNotationHere or the code that
// ends the walk.
// With `ahead` the walk leaves behind what it learned of the bytes it looked through, for the next
// call: a call that named one word of a long line then goes on at the line's end, not through the
// line again.
struct NothingPassedOver {
  int operator()(std::int64_t, std::int64_t, bool) const { return kNoNotationHere; }
};
// No byte at which the walk stops (one that may start the separator, or a line break) stands in
// [from, at): a walk that reaches a byte in it goes on at `at`. The bytes stay what they are, so
// it holds for every call of one reader.
struct StopAhead {
  std::int64_t from = -1;
  std::int64_t at = -1;
};
template <class Found, class Passed = NothingPassedOver>
int walkNotationSeparators(TextStream& t, std::string_view sep, std::int64_t& position, Found found, Passed passed = {},
                           StopAhead* ahead = nullptr) {
  const std::int64_t p = position;
  const auto n = static_cast<std::int64_t>(sep.size());
  const auto span = static_cast<std::int64_t>(kNotationSpanBytes);
  // The blank as separator: a tab parts the fields as a blank does.
  const bool blankSeparator = sep.size() == 1 && sep[0] == ' ';
  const bool breakSeparates = lineBreakSeparates(sep);
  // The bytes a separator or a line break begins with, compared one by one: a search for any of a
  // set of bytes asks the set once for each byte it passes, and costs each call more than the rest
  // of its walk.
  static_assert(kBlankBytes == " \t");
  const char first = blankSeparator ? ' ' : sep[0];
  const auto stopsAt = [&](char c) { return c == first || c == '\n' || c == '\r' || (blankSeparator && c == '\t'); };
  const auto separatorAt = [&](std::int64_t s) {
    if (blankSeparator) return isBlankByte(t[s]);
    return t[s] == sep[0] && (n == 1 || t.look(s, sep.size()) == sep);
  };
  std::int64_t textFrom = p, lineEndFrom = p;
  // Where the last look past blanks and line breaks ended: a separator or line break further on in
  // the same run looks on from there, so that a run of them is looked through once.
  std::int64_t blanksEnd = p;
  // The last blank separator that `found` answered kNoNotationHere for, and the blanks right in
  // front of it (3 at most counted; fewer where not known).
  std::int64_t quietAt = -1;
  int quietBlanks = 0;
  // The text in front of it was given to `passed` or stands within a notation's span of the
  // separator or line break it was looked at for.
  std::int64_t looked = p;
  const auto passOver = [&](std::int64_t base, std::int64_t to) {
    const std::int64_t from = std::max(base, looked);
    if (to <= from) return kNoNotationHere;
    looked = to;
    return passed(from, to, from > base);
  };
  // Where the search for the next stop began. A search that went further than this without one
  // is left behind in `ahead`: a shorter one saves the next call too little.
  std::int64_t searchFrom = p;
  constexpr std::int64_t kWorthLeaving = 256;
  std::int64_t s = p;
  // Bytes looked through before hold no stop: the walk goes on behind them, or at the reach,
  // where it would have come to the stream's end byte by byte.
  if (ahead != nullptr && ahead->from <= s && s < std::min(ahead->at, t.reach())) s = std::min(ahead->at, t.reach());
  for (;;) {
    if (!t.has(s)) {
      if (ahead != nullptr && s - searchFrom > kWorthLeaving) *ahead = {searchFrom, s};
      // A stretch without a separator longer than the stream holds: only its last bytes can be a
      // notation's.
      if (!t.overrun()) break;
      if (const int code = passOver(textFrom, s - span); code != kNoNotationHere) return code;
      t.keep(std::max(p, s - span));
      continue;
    }
    // The next byte that may start the separator, or a line break.
    const std::string_view held = t.held(s);
    std::size_t k = 0;
    while (k < held.size() && !stopsAt(held[k])) ++k;
    if (k == held.size()) {
      s += static_cast<std::int64_t>(held.size());
      continue;
    }
    s += static_cast<std::int64_t>(k);
    const bool lineBreak = isLineBreakByte(t[s]);
    if (!lineBreak && !separatorAt(s)) {
      ++s;
      continue;
    }
    if (ahead != nullptr && s - searchFrom > kWorthLeaving) *ahead = {searchFrom, s};
    const std::int64_t step = lineBreak ? 1 : n;
    if (blankSeparator || lineBreak) {
      // Blanks and line breaks up to the stream's end part nothing: the end closes the notation.
      blanksEnd = t.pastBlanksAndBreaks(std::max(s + step, blanksEnd));
      if (!t.has(blanksEnd) && !t.overrun()) break;
    }
    // The text a line break ends at another separator begins behind the separator or line break
    // in front of it; once such a line break has been looked at, no notation begins in front of it.
    const bool lineEnd = lineBreak && !breakSeparates;
    if (const int code = passOver(textFrom, s - span); code != kNoNotationHere) return code;
    const std::int64_t from = std::max(lineEnd ? textFrom : lineEndFrom, s - span);
    t.keep(from);
    const LineEnd end{lineEnd, lineEnd && textFrom >= from ? textFrom : -1};
    // The blanks in front of this separator, where only blanks stand behind the quiet one.
    int blanks = -1;
    if (breakSeparates && !lineBreak && quietAt >= 0) {
      blanks = quietBlanks + 1;
      for (std::int64_t b = quietAt + 1; b < s && blanks >= 0;) {
        const std::size_t length = t.blankOrBreakAt(b);
        if (length == 0 || isLineBreakByte(t[b])) blanks = -1;
        b += static_cast<std::int64_t>(std::max<std::size_t>(length, 1));
        blanks = blanks < 0 ? -1 : std::min(blanks + 1, 3);
      }
    }
    if (from < s && (blanks < 0 || quietBlanks < 3)) {
      if (const int code = found(from, s, lineBreak ? s : s + step, end, std::max(from, textFrom));
          code != kNoNotationHere)
        return code;
    }
    // A long way without a notation ends the call behind a line break, once the notation in front
    // of it has been looked for.
    if (lineBreak && s - p >= kLongestWay) {
      position = s + 1;
      return kSkipped;
    }
    quietAt = breakSeparates && !lineBreak ? s : -1;
    quietBlanks = std::max(blanks, 0);
    s += step;
    searchFrom = s;
    textFrom = s;
    if (lineEnd) lineEndFrom = s;
  }
  const std::int64_t end = t.end();
  if (end >= 0 && t.error() == 0) {
    // The source's end closes its last notation, whatever blanks and line breaks stand in front of it.
    const std::int64_t lowest = std::max(p, t.mark());
    std::int64_t e = end;
    if (e > lowest) e = lowest + static_cast<std::int64_t>(beforeBlanksAndBreaks(t.text(lowest, end)));
    // At another separator than the blank or the tab the source's end is a line's end like any
    // other: the text behind the last separator on the last line, the notation alone there read,
    // one beside other text named.
    if (const int code = passOver(textFrom, e - span); code != kNoNotationHere) return code;
    const std::int64_t from = std::max(breakSeparates ? lineEndFrom : textFrom, e - span);
    if (from >= t.mark() && e > from) {
      t.keep(from);
      const LineEnd lineEnd{!breakSeparates, !breakSeparates && textFrom >= from ? textFrom : -1};
      if (const int code = found(from, e, end, lineEnd, std::max(from, textFrom)); code != kNoNotationHere) return code;
    }
  }
  position = std::max(end, p + 1);
  return kSkipped;
}

// The last word of a field [field, s) of the stream, cut by the one lexer (words end at blanks,
// line ends and `separator`), where it is a notation with what a number may start with glued to
// its end (`32UMV1234512345-7.5`, `NW12"5"`: WordKind::GluedNotation): [start, end) of the glued
// text, the notation's letters and digits ending at `start`, offsets from `field`; false where the
// field's last word is none. Each field is cut once: a walk asks it of fields that do not overlap.
NotationSpan gluedNotationInField(TextStream& t, std::int64_t field, std::int64_t s, std::string_view separator,
                                  char decimalMark);
// Where the notation of letters and digits begins whose word, with text glued to it, ends the field
// (gluedNotationInField()); -1 where none does. Out of line: asked only where no plain notation
// stands in front of a separator.
[[gnu::noinline]] std::int64_t gluedCompactNotationAt(TextStream& t, std::int64_t field, std::int64_t s,
                                                      std::string_view separator, char decimalMark);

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

// What a reader by a separator other than the blank or the tab makes of the text that a line
// break (or the source's end) ends behind the last separator on its line, [from, s): a notation
// alone there (only blanks and quotes around it behind `fieldFrom`: `span`) is read; one that
// stands there beside other text, in front of the line break or where `notationAt` says one
// begins, is named; other text is passed over.
enum class AtLineEnd { Read, Named, Passed };
// True where letters and digits that a notation may begin with stand, text stuck to them or not.
using NotationPartAt = bool (*)(std::string_view text, std::size_t at);
inline AtLineEnd notationAtLineEnd(TextStream& t, std::int64_t from, std::int64_t s, std::int64_t fieldFrom,
                                   const NotationSpan& span, NotationPartAt notationAt) {
  const std::string_view text = t.text(from, s);
  if (span.found && fieldFrom >= from) {
    const std::string_view front = text.substr(0, span.start).substr(static_cast<std::size_t>(fieldFrom - from));
    std::size_t k = 0;
    while (k < front.size()) {
      const std::size_t b = front[k] == '"' ? 1 : blankLength(front, k);
      if (b == 0) break;
      k += b;
    }
    if (k == front.size()) return AtLineEnd::Read;
  }
  if (span.found) return AtLineEnd::Named;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (notationAt(text, k)) return AtLineEnd::Named;
  }
  return AtLineEnd::Passed;
}

// The step of a reader by separator at such a line break: nothing when it reads the notation on
// (alone on its line: nothing stands behind it, so `withHeight` goes false), else the code it
// answers: no notation here, or `named()` with `position` at the line break.
template <class Named>
std::optional<int> stepAtLineEnd(TextStream& t, std::int64_t from, std::int64_t s, std::int64_t fieldFrom,
                                 const NotationSpan& span, NotationPartAt notationAt, std::int64_t& position,
                                 bool& withHeight, Named named) {
  switch (notationAtLineEnd(t, from, s, fieldFrom, span, notationAt)) {
    case AtLineEnd::Passed:
      return kNoNotationHere;
    case AtLineEnd::Named:
      position = s;
      return named();
    case AtLineEnd::Read:
      break;
  }
  withHeight = false;
  return std::nullopt;
}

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

// The height right behind a notation's separator, which ends at `behind`, read from the stream by
// heightBehindSeparator(); `position` gets where the reader goes on: behind the height, or behind
// what a refused height took (its line up to where `notationAt` says the next notation begins).
NotationHeight heightBehindSeparatorInStream(TextStream& t, std::int64_t behind, std::string_view separator,
                                             char decimalMark, NotationStartAt notationAt, std::int64_t& position);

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

// The point of a reader of notations by separator whose notation [start, end) of the stream
// stands in front of the separator at `s`; the point goes on up to `behind` (behind the separator,
// or behind a sheet's quadrant). In 3D (`withHeight`) its height stands behind that, a refused one
// answered by `failed(reason)`; in 2D a value there refuses the point the same way. `notationAt`
// says where a next notation begins. `written` is the
// notation's text where it is not the stream's (a sheet with its quadrant). `position` moves
// behind what the point took.
template <class Failed>
int notationPointBySeparator(TextStream& t, std::int64_t start, std::int64_t end, std::int64_t s, std::int64_t behind,
                             bool withHeight, const FileOptions& options, std::string_view sep,
                             NotationStartAt notationAt, std::string&& written, std::int64_t& position,
                             PointValues& point, Failed failed) {
  if (s - start >= static_cast<std::int64_t>(kNotationSpanBytes)) return kNoNotationHere;
  position = behind;
  double height = 0.0;
  const char mark = options.decimalCommaSource ? ',' : '.';
  if (withHeight) {
    const NotationHeight h = heightBehindSeparatorInStream(t, behind, sep, mark, notationAt, position);
    if (h.is == NotationHeight::Is::Refused) return failed(h.reason);
    height = h.value;
  } else if (!(t.has(behind) && isLineBreakByte(t[behind]))) {
    // In 2D a value behind the separator on its line goes into no point: the notation is refused
    // with it, once, as a point with digits behind its y on its line is.
    const HeightRules rules{HeightMode::AcrossLines, mark, sep, 0};
    const NotationHeight v = heightInStream(
        t, behind, [&](std::string_view text) { return valueBehindSeparator(text, 0, rules, notationAt); });
    if (v.is == NotationHeight::Is::Refused) {
      position = behind + static_cast<std::int64_t>(v.end);
      return failed(kTextNotationValueBehind);
    }
  }
  if (written.empty()) {
    // [start, end) holds letters and digits alone: nothing to trim.
    point.notation.assign(t.text(start, end));
  } else {
    point.notation = std::move(written);
  }
  point.h = height;
  point.x = point.y = 0.0;
  return kPointRead;
}

// The notation that begins at `start` with what a number may start with glued to its end, in front
// of the separator at `s`: the glued text may be its height or a part of it, so the notation has
// two readings and is refused with what stands behind its separator as a point takes it, never
// passed over. A number in front of it in its field is named first (`apart(start)`).
template <class Apart, class Failed>
int gluedNotationRefused(TextStream& t, std::int64_t start, std::int64_t s, std::int64_t behind, bool withHeight,
                         const FileOptions& options, std::string_view sep, NotationStartAt notationAt,
                         std::int64_t& position, PointValues& point, Apart apart, Failed failed) {
  if (const int code = apart(start); code != kNoNotationHere) return code;
  const int code = notationPointBySeparator(t, start, s, s, behind, withHeight, options, sep, notationAt, {}, position,
                                            point, failed);
  return code == kPointRead ? failed(kTextNotationValueBehind) : code;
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
  // Whether words stand in front of the call's start on its line is asked (wordsInFrontOnLine_).
  bool looksBack_ = true;
  // Where the call began.
  std::int64_t callStart_ = 0;
  // A word stands in front of where the call began, on its line; right in front of it.
  bool wordsInFrontOnLine_ = false;
  bool callStartsBetweenWords_ = true;
  // What the walk of walkNotationSeparators() found ahead, for the calls behind it.
  StopAhead stopAhead_;
  const RunTexts& texts_;
  ErrorSink& errors_;

 private:
  // Notes [noted_, to) as `fate`, the end of the source known the bound; text around the kept words.
  void noteUpTo(std::int64_t to, WordFate fate);
  void noteCall(int code);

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
    // The values by separator and the notations by width note each word as they judge it.
    ledgerByFrame_ = kind_ != Kind::NumbersBySeparator && kind_ != Kind::NotationByWidth;
    return true;
  }

 private:
  int readPoint(PointValues& point, std::string& errorLine) override;
  bool answersWaiting() const override;
  // The readers of numbers run on the stream's words and offsets from position_ on.
  int numbersBySeparator(PointValues& point, std::string& errorLine);
  int numbersByWidth(PointValues& point, std::string& errorLine);
  // The readers of notations likewise.
  int notationBySeparator(PointValues& point, std::string& errorLine);
  int notationByWidth(PointValues& point, std::string& errorLine);
  // A point found and refused: its error line names it and says `why` where the grammar knows.
  using StreamPointReader::pointFailed;
  int pointFailed(std::string& errorLine, FieldRefusal why);
  // Offset behind the word that runs on from `from`, however far: the stream's reach moves on with
  // it, as nothing of it is kept. Words end at blanks, and at the separator when `separator`.
  std::int64_t pastLongWord(std::int64_t from, bool separator);
  bool separatorAt(std::int64_t at);
  // Length of what parts words at `at`: a blank of any width, a line break or the separator; 0
  // where a word's character or nothing stands.
  std::int64_t partingLength(std::int64_t at);
  // Values by width are parted by blanks, tabs, line breaks, no-break and thin spaces, semicolons,
  // and commas not glued to a digit: the length of such a character at `at` (held by the stream),
  // 0 when none stands there.
  std::size_t partingAt(std::int64_t at, char decimalMark);
  // The offset behind the value word at `from` by width: up to the next parting character, after
  // `limit` characters at most (0: no limit).
  std::int64_t widthWordEnd(std::int64_t from, std::size_t limit, char decimalMark);

  // The first offset from `from` on that holds no blank on the line.
  std::int64_t pastBlanksOnLine(std::int64_t from);
  // True when the word [word, end) is meant as a value (meantAsValue()): a sign or mark alone only
  // with a value behind it on its line, whose word ends as `wordEndOf` cuts it.
  template <class WordEndOf>
  bool meantAsValueAt(std::int64_t word, std::int64_t end, char decimalMark, WordEndOf wordEndOf);
  // True when the word [word, end), digits alone, is a name's ("Pkt 12", "Süd 2"): it stands right
  // behind a name's word on its line, blanks alone between, and the values on its line make whole
  // points without such words, or make none with them.
  template <class WordEndOf>
  bool namesDigitsAt(std::int64_t word, std::int64_t end, char decimalMark, WordEndOf wordEndOf);
  // What stands on the line of a word that starts like a number but is none, meant as a point's
  // first value: the words meant as values from it to its line's end, it among them, and whether
  // the line from `lineFrom` holds other text. Words end as `wordEndOf` cuts them, and are parted
  // as values by width are.
  struct LineOfWord {
    int values = 0;
    int numbers = 0;  // of the values, those that are numbers (or signs parted from their digits)
    bool text = false;
    bool inFront = false;           // a word stands in front of it on its line
    bool likeBehindNumber = false;  // a word that is no number stands behind a number
  };
  template <class WordEndOf>
  LineOfWord lineOfWord(std::int64_t lineFrom, std::int64_t word, char decimalMark, WordEndOf wordEndOf);
  // True when such a word goes into no point and is refused alone: where its line holds text, or
  // values that make no whole points with it (a date in front of a point's values), or such words
  // alone behind a point's values (a logger's date and time); among values that do, it is a damaged
  // value and takes its partners, as do such words alone on their line (the other decimal mark).
  enum class DamagedWord { TakesPartners, Alone, AloneOnLine };
  DamagedWord damagedWord(const LineOfWord& line) const;

  const FileOptions& options_;
  Kind kind_;
  ValueWindow values_;
  std::string separator_;  // the source separator (";" when none is set)
  bool lineBreakParts_;    // the separator is the blank or the tab: a line break is one too
  std::string parting_;    // the separator with the blank and the tab: no grouping marks here
  std::string joining_;    // the separator's characters that are no blank
  // The values by separator: the one lexer's tokens, grouped into points by the one assembler.
  std::unique_ptr<StreamLexer> lexer_;
  std::unique_ptr<Assembler> assembler_;
  bool lexerEnded_ = false;
  // The notations by width: the lexer's words of each line, judged one by one.
  std::unique_ptr<WidthNotations> widthNotations_;
};

}  // namespace vdm::filetrans
