// The independent reading of a source (tests/support/field_oracle.h) under the options a reader
// of the fuzz targets was opened with, and the checks the targets share.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../tests/support/field_oracle.h"
#include "../tests/support/notation_tokens.h"
#include "filetrans/blockreader.h"
#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/runfiles.h"
#include "filetrans/textstream.h"
#include "memory_source.h"
#include "notation_oracle.h"

namespace fuzzsource {

// Takes the lines a reader refuses and keeps nothing of them.
class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

// Separators of one or more characters, the decimal mark's twins among them; "0" is refused with
// either mark, as are "," with the decimal comma and "." with the decimal point.
inline constexpr const char* kSeparators[] = {";",  " ",  "\t", ",",   "::", "; ", ".", "|",
                                              ", ", ". ", "||", " | ", "/",  "x",  "0", "\t;"};

// Opens the source held at `path` with the run's own code for a text source (a byte-order mark
// passed over, a source of wide characters refused), with a small read buffer. Gives where the
// first line begins by the independent reading, the run's source standing there, or -1 when the
// run refuses the source: an empty one, or one of wide characters.
inline std::int64_t openAsARun(vdm::filetrans::SourceFile& source, const std::string& path, std::string_view bytes,
                               std::size_t bufferBytes = 4096) {
  using Open = vdm::filetrans::SourceFile::Open;
  std::string reason;
  switch (source.open(path, true, reason, bufferBytes)) {
    case Open::Ok:
      break;
    case Open::Empty:
      require(bytes.empty());
      return -1;
    case Open::WideText:
      return -1;
    default:
      std::abort();
  }
  const auto start = static_cast<std::int64_t>(oracle::firstLineAt(bytes));
  require(source.startPosition() == start && source.file().position() == start);
  return start;
}

inline oracle::Settings oracleSettingsOf(const vdm::filetrans::FileOptions& o) {
  oracle::Settings settings;
  settings.separator = o.sourceSeparator;
  settings.decimalComma = o.decimalCommaSource;
  settings.readPosition = o.readPosition;
  settings.threeD = o.threeD;
  settings.swapped = o.swappedSource;
  settings.widthX = o.widthX;
  settings.widthY = o.widthY;
  settings.widthH = o.widthH;
  return settings;
}

// The line behind the field boundary in front of the read position, nothing when the line has
// fewer fields. A separator is one boundary however many characters it has; a field that a quote
// opens (blanks and tabs in front) and closes holds the separators between its quotes; a blank
// separator may stand several times, as a run of blanks parts two fields once, and a tab alone
// parts two as a blank does (tabs in front of the first field part none).
inline std::optional<std::string_view> behindReadPosition(std::string_view line, std::string_view sep,
                                                          int readPosition) {
  const bool blank = sep == " ";
  std::size_t from = blank ? std::min(line.size(), line.find_first_not_of(" \t")) : 0;
  for (int field = 1; field < readPosition; ++field) {
    std::size_t open = from;
    while (open < line.size() && (line[open] == ' ' || line[open] == '\t')) ++open;
    if (open < line.size() && line[open] == '"') {
      const std::size_t close = line.find('"', open + 1);
      if (close != std::string_view::npos) from = close + 1;
    }
    const std::size_t at = blank ? line.find_first_of(" \t", from) : line.find(sep, from);
    if (at == std::string_view::npos) return std::nullopt;
    from = at + sep.size();
    if (blank) from = std::min(line.size(), line.find_first_not_of(" \t", from));
  }
  return line.substr(from);
}

// The line with every tab beside a separator (a quote between) written as a blank, for the
// independent reading of a line by separator: a tab around a field is a blank as much as a space
// is. A separator that holds a blank or a tab leaves the line as it is, since a blank there would
// make a separator of its own.
inline std::string tabsBesideSeparatorsAsBlanks(std::string_view line, std::string_view sep) {
  std::string out(line);
  if (sep.empty() || sep.find_first_of(" \t") != std::string_view::npos) return out;
  for (std::size_t at = out.find(sep); at != std::string::npos; at = out.find(sep, at + sep.size())) {
    std::size_t i = at;
    if (i > 0 && out[i - 1] == '"') --i;
    for (; i > 0 && (out[i - 1] == ' ' || out[i - 1] == '\t'); --i) out[i - 1] = ' ';
    std::size_t j = at + sep.size();
    if (j < out.size() && out[j] == '"') ++j;
    for (; j < out.size() && (out[j] == ' ' || out[j] == '\t'); ++j) out[j] = ' ';
  }
  return out;
}

// Reads a source one record a call: every call must read exactly the next line of the source as
// the independent reading cuts it from the bytes (from `start` on), and the source must end
// behind its last line. `read()` reads one record and gives the reader's code; `judge(line,
// code)` holds that record to its reading. `file` is the reader's source.
template <class Read, class Judge>
void everyLineOnce(std::string_view bytes, std::int64_t start, vdm::LargeFile& file, Read read, Judge judge) {
  const std::string_view source = bytes.substr(static_cast<std::size_t>(start));
  const std::vector<oracle::Line> lines = oracle::linesOf(source);
  for (std::size_t k = 0;; ++k) {
    const int code = read();
    if (code == vdm::filetrans::kSourceEnd) {
      require(k == lines.size());
      return;
    }
    require(k < lines.size());
    require(file.position() == start + static_cast<std::int64_t>(lines[k].next));
    judge(source.substr(lines[k].begin, lines[k].end - lines[k].begin), code);
  }
}

// A line too long to be read: more characters than a line may have, a well-formed UTF-8 sequence
// one character and any other byte one.
inline bool tooLong(std::string_view line) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < line.size(); at += oracle::charLength(line, at)) ++characters;
  return characters > vdm::filetrans::kMaxLineChars;
}

// Whether the value window of the targets rules out a point read: x below 0 or y above 1e6.
inline bool outside(const oracle::Point& p) { return p.read && (p.x < 0.0 || p.y > 1e6); }

// A line's record held to its reading, whatever the reader answered: a point read is the
// reading's point; a record refused is named and has no reading, or is too long to be read; a line
// passed over as outside the value window needs the window, and then either its reading lies
// outside it, or the values in front of its height have readings that do (`firstOutside()`): the
// window looks at each value as soon as it is read, so a line whose first value it rules out is
// passed over whatever follows. An unreadable line is never passed over in silence. No other
// answer is one to a line.
template <class FirstOutside>
void judgePoint(std::string_view line, int code, const vdm::filetrans::PointValues& point, const std::string& error,
                const oracle::Point& expected, bool window, FirstOutside firstOutside) {
  using namespace vdm::filetrans;
  switch (code) {
    case kPointRead:
      require(expected.read && point.x == expected.x && point.y == expected.y && point.h == expected.h);
      break;
    case kReadError:
    case kErrorCopied:
      require((!expected.read || tooLong(line)) && !error.empty());
      break;
    case kSkipped:
    case kOutsideCopied:
    case kOutsideSkipped:
      require(window && (outside(expected) || firstOutside()));
      break;
    default:
      require(false);
  }
}

// The values in front of the height of a separator line alone: the line cut behind the field of
// x, or in 3D behind the field of y when a separator follows it, with in-window values behind, read
// as a line; the field behind the first separator must still begin like a number (past a quote,
// blanks, signs and decimal marks, a digit), as a line is looked at before its values are read.
// Whether the window rules them out: it looks at x and y before the height is read.
inline bool separatorFirstOutside(std::string_view line, const oracle::Settings& s) {
  const std::string_view sep = s.separator;
  const std::size_t at = line.find(sep);
  if (at == std::string_view::npos) return false;
  std::size_t j = at + sep.size();
  if (j < line.size() && line[j] == '"') ++j;
  while (j < line.size() &&
         (line[j] == ' ' || line[j] == '+' || line[j] == '-' || line[j] == '.' || (s.decimalComma && line[j] == ','))) {
    ++j;
  }
  if (line.substr(j, 3) == "\xE2\x88\x92") j += 3;
  if (j >= line.size() || !oracle::digit(line[j])) return false;
  const auto outsideWith = [&](std::size_t cut, int values) {
    std::string alone(line.substr(0, cut));
    for (int k = 0; k < values; ++k) alone += std::string(sep) + "1";
    return outside(oracle::separatorLine(alone, s));
  };
  if (outsideWith(at, s.threeD ? 2 : 1)) return true;
  if (!s.threeD) return false;
  std::size_t yFrom = at + sep.size();
  while (yFrom < line.size() && line[yFrom] == ' ') ++yFrom;
  const std::size_t second = line.find(sep, yFrom);
  return second != std::string_view::npos && outsideWith(second, 1);
}

// The same for a column line: x and y read as in 2D, whatever follows them; or x alone, the line
// cut where its value ends (at a blank, tab, semicolon or comma, or where its width ends a word)
// with in-window values behind, read as a line.
inline bool columnFirstOutside(std::string_view line, const oracle::Settings& s) {
  oracle::Settings twoD = s;
  twoD.threeD = false;
  if (outside(oracle::columnLine(line, twoD))) return true;
  const std::string_view delimiters = " \t;,";
  std::size_t word = 0, characters = 0;
  for (std::size_t cut = 0; cut < line.size(); cut += oracle::charLength(line, cut)) {
    if (delimiters.find(line[cut]) != std::string_view::npos) {
      word = cut + 1;
      characters = 0;
    } else {
      ++characters;
    }
    const std::size_t end = cut + oracle::charLength(line, cut);
    const bool ends = end >= line.size() || delimiters.find(line[end]) != std::string_view::npos ||
                      (s.widthX > 0 && characters == static_cast<std::size_t>(s.widthX));
    if (!ends || end == word) continue;
    std::string alone(line.substr(0, std::min(end, line.size())));
    alone += s.threeD ? " 1 1" : " 1";
    if (outside(oracle::columnLine(alone, s))) return true;
  }
  return false;
}

// A notation line's record held to its reading: a notation read is the reading's notation and
// height; a record refused is named and has no reading, or is too long to be read.
inline void judgeNotation(std::string_view line, int code, const vdm::filetrans::PointValues& point,
                          const std::string& error, const oracle::NotationPoint& expected) {
  using namespace vdm::filetrans;
  if (code == kPointRead) {
    require(expected.read && point.notation == expected.notation && point.h == expected.h);
  } else {
    require((code == kReadError || code == kErrorCopied) && !error.empty() && (!expected.read || tooLong(line)));
  }
}

// Every notation word of the stream (notationoracle::notationWords) written or named: read as a
// point's notation, or within the bytes a refused point takes (the model's refused steps, in the
// order of the stream). Counted, not matched call by call: a word lost between two calls that
// each hold to the model shows here.
inline void everyNotationWordWrittenOrNamed(const std::vector<notationoracle::NotationWord>& words,
                                            const std::vector<notationoracle::NotationStep>& steps,
                                            std::unordered_map<std::string, std::size_t>& written) {
  auto refused = steps.begin();
  for (const notationoracle::NotationWord& word : words) {
    while (refused != steps.end() && (!refused->refused || refused->end <= word.begin)) ++refused;
    if (refused != steps.end() && refused->begin <= word.begin && word.begin + word.text.size() <= refused->end) {
      continue;
    }
    const auto it = written.find(std::string(word.text));
    require(it != written.end() && it->second > 0);
    --it->second;
  }
}

// A 3D notation line's record found by width or by the notation's blank: a notation read is the
// model's notation, and with `judgeHeights` its height one that a whole word behind it holds
// (notationoracle::wholeWordHeights); a record refused is named. Which word is the height, and
// whether a line is refused for it, the tokens a source is built of say (notation_tokens.h).
inline void judgeNotationOfWords(int code, const vdm::filetrans::PointValues& point, const std::string& error,
                                 const oracle::NotationPoint& expected, const std::vector<double>& heights,
                                 bool judgeHeights) {
  using namespace vdm::filetrans;
  if (code == kPointRead) {
    require(expected.read && point.notation == expected.notation);
    if (judgeHeights) require(std::find(heights.begin(), heights.end(), point.h) != heights.end());
  } else {
    require((code == kReadError || code == kErrorCopied) && !error.empty());
  }
}

// The calls of a 3D reader of notations in a stream of any bytes: each moves on, so that they end
// within the stream's size; each point read has a notation and a height of 0
// (none behind its notation) or the one reading of a whole word of the stream, cut by blanks, line
// breaks and the separator or by blanks and line breaks alone: never the part of a word behind a
// letter or digit of it. Which notation and height each point has the tokens a source is built
// of say (notation_tokens.h).
template <class Read>
void everyHeightAWholeWord(std::string_view stream, const oracle::Settings& s, Read read) {
  using namespace vdm::filetrans;
  const std::string sep = notationoracle::separatorOr(s);
  std::vector<double> heights = {0.0};
  for (const bool atSeparator : {true, false}) {
    for (std::size_t k = 0; k < stream.size();) {
      const auto parts = [&](std::size_t at) {
        return notationoracle::lineBreakAt(stream, at) || notationoracle::lineBlankAt(stream, at) > 0 ||
               (atSeparator && notationoracle::separatorAt(stream, at, sep));
      };
      if (parts(k)) {
        // A wide blank is passed whole: its last bytes begin no word.
        k += std::max<std::size_t>(1, notationoracle::lineBlankAt(stream, k));
        continue;
      }
      std::size_t end = k;
      while (end < stream.size() && !parts(end)) end += oracle::charLength(stream, end);
      const std::vector<oracle::Reading> found =
          oracle::readings(stream.substr(k, end - k), s.decimalComma, sep, false, false);
      if (found.size() == 1) heights.push_back(found[0].value);
      k = end;
    }
  }
  std::size_t calls = 0;
  for (;;) {
    PointValues point;
    const int code = read(point);
    if (code == kSourceEnd) return;
    require(++calls <= stream.size() + 2);
    if (code != kPointRead) continue;
    require(!point.notation.empty());
    require(std::find(heights.begin(), heights.end(), point.h) != heights.end());
  }
}

// The steps of a reader of notations in a stream of `size` bytes held to the independent model's,
// call by call: each notation and height the model's, each point refused where the model refuses
// its height, and nothing found where the model finds nothing; then the end. And every notation
// word of the stream written or named (everyNotationWordWrittenOrNamed).
template <class Read>
void everyNotationStep(const std::vector<notationoracle::NotationStep>& steps, std::size_t size, Read read,
                       const std::vector<notationoracle::NotationWord>& words) {
  std::unordered_map<std::string, std::size_t> written;
  using namespace vdm::filetrans;
  // A call that has passed over a long way without a notation ends behind a line break, where the
  // next one reads on as it would have: in a stream as long, a reader may find nothing more often.
  const bool longWay = size >= static_cast<std::size_t>(vdm::filetrans::kLongestWay);
  PointValues point;
  std::size_t calls = 0;
  const auto next = [&] {
    require(++calls <= size + 2);
    point = PointValues{};
    return read(point);
  };
  for (const notationoracle::NotationStep& expected : steps) {
    if (longWay && !expected.read && !expected.refused) continue;
    int code = next();
    while (longWay && code == kSkipped) code = next();
    if (code == kPointRead) ++written[point.notation];
    if (expected.refused) {
      require(code == kReadError);
    } else if (expected.read) {
      require(code == kPointRead && point.notation == expected.point.notation && point.h == expected.point.h);
    } else {
      require(code == kSkipped);
    }
  }
  int code = next();
  while (longWay && code == kSkipped) code = next();
  require(code == kSourceEnd);
  everyNotationWordWrittenOrNamed(words, steps, written);
}

// One call of a reader of values across lines held to the independent model's step: the same
// outcome, the model's point (a point outside the value window of the fuzz targets, x below 0 or
// y above 1e6, is skipped as such).
inline void judgeStep(const oracle::StreamStep& expected, int code, const vdm::filetrans::PointValues& point) {
  using namespace vdm::filetrans;
  switch (expected.step) {
    case oracle::Step::Nothing:
      require(code == kSkipped);
      break;
    case oracle::Step::Refused:
      require(code == kReadError);
      break;
    case oracle::Step::Point: {
      const oracle::Point& p = expected.point;
      if (p.x < 0.0 || p.y > 1e6) {
        require(code == kOutsideSkipped || code == kPointRead);
        if (code == kPointRead) require(point.x == p.x && point.y == p.y && point.h == p.h);
      } else {
        require(code == kPointRead && point.x == p.x && point.y == p.y && point.h == p.h);
      }
      break;
    }
  }
}

// The steps of a reader of values across lines held to the independent model's, call by call;
// then the end.
template <class Read>
void everyStep(const std::vector<oracle::StreamStep>& steps, Read read) {
  using namespace vdm::filetrans;
  PointValues point;
  for (const oracle::StreamStep& expected : steps) {
    point = PointValues{};
    judgeStep(expected, read(point), point);
  }
  point = PointValues{};
  require(read(point) == kSourceEnd);
}

// The same for a stream longer than a reader looks ahead at once: the reader may find nothing in
// what it looks at before the model's next point, and then look further on, but each point it
// finds, read or refused, is the model's next, its values never cut where a look ends. Every call
// moves on, so the calls end within the stream's size.
template <class Read>
void everyPointStep(const std::vector<oracle::StreamStep>& steps, std::size_t size, Read read) {
  using namespace vdm::filetrans;
  PointValues point;
  std::size_t calls = 0;
  const auto next = [&] {
    require(++calls <= size + 2);
    point = PointValues{};
    return read(point);
  };
  for (const oracle::StreamStep& expected : steps) {
    if (expected.step == oracle::Step::Nothing) continue;
    int code = next();
    while (code == kSkipped) code = next();
    judgeStep(expected, code, point);
  }
  int code = next();
  while (code == kSkipped) code = next();
  require(code == kSourceEnd);
}

// The source with each byte 0x01 to 0x0F written as that many times 64 bytes of one kind, picked
// by the byte that follows it: a description of letters of one, two or three bytes, blanks, or
// line ends. The points around such a run stand at any place of the reader's reads of the file.
inline std::string withRuns(std::string_view bytes) {
  const std::string kinds[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", " ", "\r\n", "#"};
  std::string source;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0 || b >= 0x10 || i + 1 >= bytes.size()) {
      source += bytes[i];
      continue;
    }
    const std::string& kind = kinds[static_cast<unsigned char>(bytes[++i]) % std::size(kinds)];
    for (std::size_t n = 0; n < 64u * b; n += kind.size()) source += kind;
  }
  return source;
}

// The bytes a reader across lines reads from the file at a time, picked by a few bits of an input:
// as a run reads, tiny reads, and reads that end at the thousands the readers' distances count.
inline constexpr std::size_t kReadSizes[] = {vdm::filetrans::TextStream::kReadBytes, 1, 3, 7, 64, 255, 1000, 1024};

}  // namespace fuzzsource
