// Sources of notations built from tokens whose meaning is known before any reader sees them: a
// notation (a compact one or a sheet with its quadrant behind a blank), the words that stand as its
// height, the separator, the blanks of every width, line breaks and the source's end. Each case
// carries the list of what the README's reading rules make of it (every notation written as
// itself with the height its word holds, or refused with a reason), and a reader's answers are held
// to that list, not to a second reading of the bytes. The unit tests enumerate the cases; a fuzz
// target picks them from its input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "helpers/linereader.h"
#include "reader_factory.h"
#include "point_answers.h"

namespace notationtokens {

using pointanswers::accountedFor;
using pointanswers::placeNamed;

using Reader = vdm::test::ReaderKind;
using vdm::test::acrossLines;
using vdm::test::bySeparator;
using vdm::test::nameOf;
using vdm::test::ofValues;
using vdm::test::withBlank;

// The nine readers of notations: a line a point or across lines; found by the separator, by width
// (the first digit) or by the notation's blank; compact notations or notations with a blank.
inline constexpr Reader kReaders[] = {
    Reader::NotationLineSeparator, Reader::NotationLineColumn,   Reader::NotationCsv,
    Reader::BlankLineSeparator,    Reader::BlankLineBlank,       Reader::NotationAcrossSeparator,
    Reader::NotationAcrossWidth,   Reader::BlankAcrossSeparator, Reader::BlankAcrossBlank};
// The readers of values: a line a point by separator, in columns and CSV, and across lines.
inline constexpr Reader kValueReaders[] = {Reader::ValuesLineSeparator, Reader::ValuesLineColumn, Reader::ValuesCsv,
                                           Reader::ValuesAcrossSeparator, Reader::ValuesAcrossWidth};

// The notations each kind of reader is given: a grid square of letters and digits, and a map
// sheet with its quadrant behind one blank, the quadrant with none to three digits 1 to 4 behind it.
inline constexpr std::string_view kCompact[] = {"32UMU1234567890", "33UUP0987654321", "31UDQ4812"};
inline constexpr std::string_view kWithBlank[] = {"3546 NW412", "3547 SO", "4711 NO1", "3548 SE23"};

// What a word behind a notation is, with one decimal mark: a height of that value, a word that may
// be a number and is none (the point is refused for its height, with one of the reasons), or a
// word that cannot begin a number (a letter first), which is no height. `Open` marks a word whose
// meaning under that decimal mark the rules leave to no one reading here: such cases are not built.
enum class Kind { Height, Refused, NoHeight, Open };
struct Meaning {
  Kind kind;
  double value = 0.0;
  // The texts that may name the refusal (0 ends the list).
  int reasons[2] = {0, 0};
};
using vdm::filetrans::kTextHeightDecimalMark;
using vdm::filetrans::kTextHeightNotANumber;
using vdm::filetrans::kTextNotationValueBehind;
using vdm::filetrans::kTextValueAmbiguous;
using vdm::filetrans::kTextValueRange;
using vdm::filetrans::kTextValueSign;
// The one table of height words, the decimal point and the decimal comma side by side: every
// expectation of a height comes from here. A height is a whole word read by the number grammar, its
// exponent included (`1e2` is 100, `2e-1` 0.2, `5E3` 5000, `−1e2` -100); a sign alone, a number
// beyond a double, a word that starts like a number and is none (`5x`, `1e2.5`) and the other
// decimal mark are refused; a point with the decimal comma groups digits or is the mark, so `1.000`
// has two readings; quotes around a number and digit groups behind an apostrophe are allowed; a
// word with a letter first (`x5`, `P5`, `abc`, `abc5`) is no height, and where no other word is
// one the point is refused for it.
struct HeightWord {
  std::string_view word;
  Meaning withPoint, withComma;
};
inline constexpr HeightWord kHeightWords[] = {
    {"123.4", {Kind::Height, 123.4}, {Kind::Height, 123.4}},
    {"1e2", {Kind::Height, 100.0}, {Kind::Height, 100.0}},
    {"-7.5", {Kind::Height, -7.5}, {Kind::Height, -7.5}},
    {"1e400", {Kind::Refused, 0, {kTextValueRange}}, {Kind::Refused, 0, {kTextValueRange}}},
    {"-", {Kind::Refused, 0, {kTextValueSign}}, {Kind::Refused, 0, {kTextValueSign}}},
    {"x5", {Kind::NoHeight}, {Kind::NoHeight}},
    {"P5", {Kind::NoHeight}, {Kind::NoHeight}},
    {"abc", {Kind::NoHeight}, {Kind::NoHeight}},
    {"abc5", {Kind::NoHeight}, {Kind::NoHeight}},
    {"5,5", {Kind::Refused, 0, {kTextHeightDecimalMark}}, {Kind::Height, 5.5}},
    {"1.000", {Kind::Height, 1.0}, {Kind::Refused, 0, {kTextValueAmbiguous, kTextHeightDecimalMark}}},
    {"2e-1", {Kind::Height, 0.2}, {Kind::Height, 0.2}},
    {"5E3", {Kind::Height, 5000.0}, {Kind::Height, 5000.0}},
    {"\xE2\x88\x92"
     "1e2",
     {Kind::Height, -100.0},
     {Kind::Height, -100.0}},
    {"5x", {Kind::Refused, 0, {kTextHeightNotANumber}}, {Kind::Refused, 0, {kTextHeightNotANumber}}},
    {"1e2.5", {Kind::Refused, 0, {kTextHeightNotANumber}}, {Kind::Open}},
    {"\"12.5\"", {Kind::Height, 12.5}, {Kind::Height, 12.5}},
    {"1'234.5", {Kind::Height, 1234.5}, {Kind::Open}},
};
inline Meaning meaningOf(std::string_view word, bool decimalComma) {
  for (const HeightWord& w : kHeightWords) {
    if (w.word == word) return decimalComma ? w.withComma : w.withPoint;
  }
  return {Kind::NoHeight};
}

// What may stand behind a notation as its height: nothing, one word of the table, or two words.
// Found by the separator the height is the word behind it, and one that is no height refuses the
// point; found by width or by the blank the first word that may be a number is the height, a
// word that is none passed over: `P5 123.4` is 123.4, `inf 1e2` is 100, and a text with no such
// word is refused.
// Two words stand only where a notation is found by width or by its blank: in a field behind a
// separator `P5 123.4` is one field with a name in front, refused by the number grammar.
inline const std::vector<std::vector<std::string_view>>& heightParts(bool bySeparator) {
  static const std::vector<std::vector<std::string_view>> single = [] {
    std::vector<std::vector<std::string_view>> parts = {{}};
    for (const HeightWord& w : kHeightWords) parts.push_back({w.word});
    return parts;
  }();
  static const std::vector<std::vector<std::string_view>> words = [] {
    std::vector<std::vector<std::string_view>> parts = single;
    parts.push_back({"P5", "123.4"});
    parts.push_back({"abc", "1e2"});
    parts.push_back({"x5", "-"});
    // Infinity and not-a-number written out are words of letters beside notations, as `abc` is.
    parts.push_back({"inf", "1e2"});
    return parts;
  }();
  return bySeparator ? single : words;
}

// The blanks of every width: beside a separator, between a notation and its height, and between
// two notations across lines.
inline constexpr std::string_view kBlanks[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "  "};
// Every line end a file holds: LF, CR LF and CR alone.
inline constexpr std::string_view kLineBreaks[] = {"\n", "\r\n", "\r"};
// What may end a source: nothing, a line break, blanks in front of one, a tab.
inline constexpr std::string_view kEnds[] = {"", "\n", "\r\n", " \n", "\t", "\r"};
inline bool lineBreak(std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; }
// Every separator the file dialog takes: one byte and two (`¦` and `§` in UTF-8), the blank and the
// tab.
inline constexpr std::string_view kSeparators[] = {";", ",", "|", "\xC2\xA6", "\xC2\xA7", " ", "\t"};
inline bool blankSeparator(std::string_view s) { return s == " " || s == "\t"; }

// The lines of text a coordinate file holds beside its points: one word, two words, column names
// (`E N` written with the file's separator, `Rechtswert Hochwert`) and words of more than ASCII.
// `#` stands for the separator.
inline constexpr std::string_view kHeadings[] = {"abc", "abc def", "E#N", "Rechtswert Hochwert",
                                                 "H\xC3\xB6he Stra\xC3\x9F"
                                                 "e"};
inline std::string headingText(std::string_view heading, std::string_view separator) {
  std::string out;
  for (const char c : heading) {
    if (c == '#') {
      out += separator;
    } else {
      out += c;
    }
  }
  return out;
}

// Values: eastings and northings with three decimals, which no blank in front of them or behind
// them can group with another value, and heights. The generator pairs them in the order it writes
// them: two in 2D, three in 3D, and a last point may hold fewer.
inline constexpr std::string_view kValues[] = {"796987.274",  "5827473.090", "691602.325", "5334778.894", "612345.678",
                                               "5712345.250", "87.500",      "612346.500", "5712346.500", "99.125"};
inline constexpr double kValueOf[] = {796987.274,  5827473.090, 691602.325, 5334778.894, 612345.678,
                                      5712345.250, 87.5,        612346.5,   5712346.5,   99.125};

// One notation of a source and what stands behind it up to the next one, or a line of text
// (`heading` not empty) standing on its own line.
struct Record {
  std::string_view notation;
  // By separator: whether the separator follows the notation (blanks `before` in front of it,
  // `after` behind it). Found by width or by the blank, `after` parts the height's words.
  bool separator = false;
  std::string_view before, after;
  std::vector<std::string_view> height;
  std::string_view heading = {};
};

struct Case {
  Reader reader = Reader::NotationLineSeparator;
  bool threeD = false;
  bool decimalComma = false;
  std::string separator = ";";
  std::vector<Record> records;
  // What stands between record k and k+1 (a blank or a line break), and behind the last one.
  std::vector<std::string_view> between;
  std::string_view end;
  // A source of values: the indices of kValues in order, `between` parting them; a point takes two
  // of them (three in 3D), the last may take fewer.
  std::vector<std::size_t> values = {};
  // A line of text in front of the value at `headingAt` (behind the last with values.size()), on a
  // line of its own: `between` in front of that value is a line break.
  std::string_view heading = {};
  std::size_t headingAt = 0;
  // A point number in front of every point's values, parted from them by the separator (across
  // lines by width, by a blank).
  bool numbered = false;
};

inline std::size_t perPoint(const Case& c) { return c.threeD ? 3 : 2; }
inline std::string_view lineBreakOf(const Case& c) {
  for (const std::string_view b : c.between) {
    if (lineBreak(b)) return b.substr(b.find_first_of("\r\n"));
  }
  return "\n";
}

inline std::string sourceOf(const Case& c) {
  std::string s;
  const std::string heading = headingText(c.heading, c.separator);
  if (ofValues(c.reader)) {
    const std::string numberGap = c.reader == Reader::ValuesAcrossWidth ? std::string(" ") : c.separator;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      if (!heading.empty() && k == c.headingAt) s += heading + std::string(lineBreakOf(c));
      if (c.numbered && k % perPoint(c) == 0) s += std::to_string(k / perPoint(c) + 1) + numberGap;
      s += kValues[c.values[k]];
      s += k + 1 < c.values.size() ? c.between[k] : c.end;
    }
    if (!heading.empty() && c.headingAt == c.values.size()) {
      if (!lineBreak(c.end)) s += lineBreakOf(c);
      s += heading;
    }
    return s;
  }
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    const Record& r = c.records[k];
    if (!r.heading.empty()) {
      s += headingText(r.heading, c.separator);
    } else {
      s += r.notation;
      if (bySeparator(c.reader)) {
        if (r.separator) {
          s += std::string(r.before) + c.separator + std::string(r.after);
          if (!r.height.empty()) s += r.height.front();
        }
      } else {
        for (const std::string_view w : r.height) s += std::string(r.after) + std::string(w);
      }
    }
    s += k + 1 < c.records.size() ? c.between[k] : c.end;
  }
  return s;
}

// What the reading rules make of a record: a notation or a point of values written, a point
// refused and named at its place with one of `reasons`, or a line of text, which may be passed
// over, named at its place, or (by a notation reader) written as a notation of its own text or its
// first field; what
// it must not do is take a value or a notation of the points around it.
struct Expected {
  enum class Is { Written, Refused, Text };
  Is is = Is::Written;
  std::string notation;
  double h = 0.0;
  double x = 0.0, y = 0.0;
  std::vector<int> reasons = {};
  // One point a line: the line that names it.
  long line = 0;
};

// The height a record's words hold, or the reasons the point is refused for them. Across lines a
// notation with nothing behind it has no height and keeps 0; a line a point, a notation without a
// height field is refused as a line with a value missing.
inline std::optional<double> heightOf(const Case& c, const Record& r, std::vector<int>& reasons) {
  using namespace vdm::filetrans;
  if (r.height.empty()) {
    if (acrossLines(c.reader)) return 0.0;
    reasons = {kTextValueMissing, kTextLineTooFewFields, kTextTooFewFields, kTextHeightNotANumber};
    return std::nullopt;
  }
  const auto refusedFor = [&](const Meaning& m) {
    for (const int reason : m.reasons) {
      if (reason != 0) reasons.push_back(reason);
    }
  };
  if (bySeparator(c.reader)) {
    const Meaning m = meaningOf(r.height.front(), c.decimalComma);
    if (m.kind == Kind::Height) return m.value;
    if (m.kind == Kind::Refused) refusedFor(m);
    if (m.kind == Kind::NoHeight) reasons = {kTextHeightNotANumber};
    return std::nullopt;
  }
  for (const std::string_view w : r.height) {
    const Meaning m = meaningOf(w, c.decimalComma);
    if (m.kind == Kind::Height) return m.value;
    if (m.kind == Kind::Refused) {
      refusedFor(m);
      return std::nullopt;
    }
  }
  reasons = {kTextHeightNotANumber};
  return std::nullopt;
}

// The line of the source on which record k (value k) begins, counted from 1.
inline long lineOf(const Case& c, std::size_t k) {
  long line = 1;
  for (std::size_t j = 0; j < k && j < c.between.size(); ++j) line += lineBreak(c.between[j]) ? 1 : 0;
  return line;
}

inline std::vector<Expected> expectedOf(const Case& c) {
  using namespace vdm::filetrans;
  std::vector<Expected> out;
  if (ofValues(c.reader)) {
    const std::size_t n = perPoint(c);
    const bool lines = !acrossLines(c.reader);
    // Across lines by separator a value that no separator pairs with another is named as standing
    // apart from every point.
    const bool apartNamed = c.reader == Reader::ValuesAcrossSeparator;
    std::vector<int> missing = {kTextValueMissing, kTextValueMissingShift, kTextLineTooFewFields, kTextTooFewFields,
                                kTextNotANumber};
    if (apartNamed) missing.push_back(kTextValueApart);
    for (std::size_t k = 0; k < c.values.size(); k += n) {
      const bool headingHere = !c.heading.empty() && c.headingAt >= k && c.headingAt < k + n;
      if (headingHere) out.push_back({Expected::Is::Text, std::string(headingText(c.heading, c.separator))});
      // At a separator other than the blank and the tab, a lone last value on the line of the
      // point in front of it stands behind that point's last value: digits behind y on its line
      // give the point more than one reading, and the refused point takes that value with it.
      const bool strayBehind = apartNamed && !blankSeparator(c.separator) && k + n + 1 == c.values.size() &&
                               !lineBreak(c.between[k + n - 1]) && !(!c.heading.empty() && c.headingAt == k + n);
      if (strayBehind) {
        out.push_back({Expected::Is::Refused, {}, 0, 0, 0, {kTextValueAmbiguous}});
        break;
      }
      if (k + n > c.values.size()) {
        out.push_back({Expected::Is::Refused, {}, 0, 0, 0, missing});
      } else {
        out.push_back({Expected::Is::Written,
                       {},
                       n == 3 ? kValueOf[c.values[k + 2]] : 0.0,
                       kValueOf[c.values[k]],
                       kValueOf[c.values[k + 1]]});
      }
    }
    if (!c.heading.empty() && c.headingAt == c.values.size()) {
      out.push_back({Expected::Is::Text, std::string(headingText(c.heading, c.separator))});
    }
    // One point a line: each names the line it stands on, the heading its own.
    if (lines) {
      long line = 1;
      for (Expected& e : out) e.line = line++;
    }
    return out;
  }
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    const Record& r = c.records[k];
    // One point a line, a record is named by its line; across lines by its number among the points
    // read and refused, which the judge counts.
    const long line = acrossLines(c.reader) ? 0 : lineOf(c, k);
    if (!r.heading.empty()) {
      out.push_back({Expected::Is::Text, headingText(r.heading, c.separator)});
      out.back().line = line;
      continue;
    }
    Expected e{Expected::Is::Written, std::string(r.notation), 0.0};
    e.line = line;
    if (c.threeD) {
      const std::optional<double> h = heightOf(c, r, e.reasons);
      if (h) {
        e.h = *h;
      } else {
        e.is = Expected::Is::Refused;
      }
    }
    // Across lines at a separator other than the blank and the tab, a notation with no separator
    // behind it before its line break is read where only blanks stand in front of it on its line,
    // back to the line's start or to the point in front and its separator, and named where another
    // notation without a separator stands in front of it on its line.
    if (bySeparator(c.reader) && acrossLines(c.reader) && !r.separator && !blankSeparator(c.separator) &&
        k + 1 < c.records.size() && k > 0 && !lineBreak(c.between[k - 1]) && !c.records[k - 1].separator &&
        e.is == Expected::Is::Written) {
      e.is = Expected::Is::Refused;
      e.reasons = {kTextNotationWithoutSeparator};
    }
    out.push_back(e);
  }
  return out;
}

// One answer of a reader: a point read (its notation, values and height) or a point refused, with
// the line its protocol got: the place it names and the text that says why.
struct Answer {
  bool read = false;
  std::string notation;
  double h = 0.0;
  double x = 0.0, y = 0.0;
  std::string error;
};

inline vdm::filetrans::FileOptions optionsOf(const Case& c) {
  vdm::filetrans::FileOptions o;
  o.sourceSeparator = c.separator;
  o.decimalCommaSource = c.decimalComma;
  o.threeD = c.threeD;
  // One point a line, the point number stands in the first field and the values behind it.
  o.readPosition = c.numbered && !acrossLines(c.reader) ? 2 : 1;
  // Widths wider than any value: by width a blank or a line break ends each.
  if (c.reader == Reader::ValuesAcrossWidth || c.reader == Reader::ValuesLineColumn) {
    o.widthX = o.widthY = o.widthH = 99;
  }
  return vdm::test::optionsFor(c.reader, o);
}

// `text` on one line, in quotes: line ends, tabs and bytes beyond ASCII escaped.
inline std::string byteText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b >= 0x80 || b < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Every answer of a reader over `bytes` held in memory, refused points with the line their
// protocol got, up to the source's end; nothing when the reader does not end within a call a byte,
// or a protocol line stands without a refusal (or a refusal without its one line). `readFailure`,
// where given, gets what the reader says of a failed read at the source's end.
inline std::optional<std::vector<Answer>> answersOf(vdm::test::ReaderKind kind, const vdm::filetrans::FileOptions& o,
                                                    const std::string& bytes, const vdm::filetrans::RunTexts& texts,
                                                    std::size_t readBytes = 5, std::string* readFailure = nullptr) {
  using namespace vdm::filetrans;
  static const int fd = ::memfd_create("notation_tokens", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    return std::nullopt;
  }
  vdm::LargeFile file;
  if (!file.open(path, 4096)) return std::nullopt;
  RecordTexts record;
  struct Lines : ErrorSink {
    void errorLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
  } sink;
  // Reads of a few bytes: the words and line breaks stand at any place of a read.
  const std::unique_ptr<PointReader> reader = vdm::test::makeReader(kind, file, 0, o, texts, record, sink, readBytes);
  std::vector<Answer> answers;
  for (std::size_t call = 0; call <= bytes.size() + 2; ++call) {
    PointValues p;
    std::string error;
    const std::size_t said = sink.lines.size();
    const int code = reader->read(p, error, static_cast<long>(call + 1));
    const bool refused = code == kReadError || code == kErrorCopied;
    // Each refused point is one protocol line, and no line is written for anything else.
    if (sink.lines.size() != said + (refused ? 1 : 0)) return std::nullopt;
    if (code == kSourceEnd) {
      if (readFailure) *readFailure = reader->readFailure();
      return answers;
    }
    if (code == kPointRead) answers.push_back({true, p.notation, p.h, p.x, p.y, {}});
    if (refused) answers.push_back({false, {}, 0.0, 0.0, 0.0, sink.lines.back()});
  }
  return std::nullopt;
}
inline std::optional<std::vector<Answer>> answersOf(const Case& c, const vdm::filetrans::RunTexts& texts) {
  return answersOf(c.reader, optionsOf(c), sourceOf(c), texts);
}

// Whether the protocol line says the text numbered `reason`: its words up to the first place
// where the run puts a separator or a quoted text of the source.
inline bool says(const std::string& error, int reason, const vdm::filetrans::RunTexts& texts) {
  const std::string& text = texts[reason];
  const std::string lead = text.substr(0, text.find_first_of("#%\""));
  const std::size_t colon = error.find(": ");
  return colon != std::string::npos && error.compare(colon + 2, lead.size(), lead) == 0;
}

// Whether the answers are the expected list in order: a notation or point written is the same
// notation with the height its word holds, or the same values; a refused one is named once, at its
// place (across lines its number among the points read and refused, one point a line its line),
// with one of the reasons that fit; a line of text is passed over, named at its place or written as
// its own text, and takes nothing from the points around it.
inline bool agreeFrom(const std::vector<Expected>& expected, std::size_t e, const std::vector<Answer>& answers,
                      std::size_t a, bool acrossLines, const vdm::filetrans::RunTexts& texts) {
  for (; e < expected.size(); ++e, ++a) {
    const Expected& x = expected[e];
    const Answer* got = a < answers.size() ? &answers[a] : nullptr;
    // Across lines a point's place is its number among the points read and refused (a row of a
    // table may state it too); one point a line, its line.
    const long place = acrossLines ? static_cast<long>(a + 1) : x.line;
    const bool stated = !acrossLines || x.line == 0 || x.line == place;
    const bool namedHere = stated && got && !got->read && placeNamed(got->error) == place;
    switch (x.is) {
      case Expected::Is::Written:
        if (!got || !got->read || got->notation != x.notation || got->h != x.h || got->x != x.x || got->y != x.y) {
          return false;
        }
        break;
      case Expected::Is::Refused: {
        if (!namedHere) return false;
        bool fits = x.reasons.empty();
        for (const int reason : x.reasons) fits = fits || says(got->error, reason, texts);
        if (!fits) return false;
        break;
      }
      case Expected::Is::Text: {
        // Passed over, the next answer the next record's; or named, or written as its own text.
        if (agreeFrom(expected, e + 1, answers, a, acrossLines, texts)) return true;
        if (namedHere) break;
        // A notation reader may take the line's text, its first field or each of its fields in
        // order (at the blank separator every word is one), as notations of their own; found by
        // its blank a notation keeps a blank behind its word.
        std::size_t from = 0;
        for (std::size_t k = a; k < answers.size() && answers[k].read && !answers[k].notation.empty(); ++k) {
          std::string_view taken = answers[k].notation;
          if (taken.size() > 1 && taken.back() == ' ') taken.remove_suffix(1);
          const std::size_t at = x.notation.find(taken, from);
          if (at == std::string::npos || (k == a && at != 0)) break;
          from = at + taken.size();
          if (agreeFrom(expected, e + 1, answers, k + 1, acrossLines, texts)) return true;
        }
        return false;
      }
    }
  }
  return a == answers.size();
}
inline bool agree(const std::vector<Expected>& expected, const std::vector<Answer>& answers, bool acrossLines,
                  const vdm::filetrans::RunTexts& texts) {
  return agreeFrom(expected, 0, answers, 0, acrossLines, texts);
}
inline bool agree(const Case& c, const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts) {
  return agree(expectedOf(c), answers, acrossLines(c.reader), texts);
}

// The values a case's source holds, in the order they stand, point numbers included.
inline std::vector<double> streamOf(const Case& c) {
  std::vector<double> out;
  for (std::size_t k = 0; k < c.values.size(); ++k) {
    if (c.numbered && k % perPoint(c) == 0) out.push_back(static_cast<double>(k / perPoint(c) + 1));
    out.push_back(kValueOf[c.values[k]]);
  }
  return out;
}

// Whether a case is judged by the order its values stand in rather than by the generator's
// points: across lines with point numbers, or with a point short of values before the last.
inline bool judgedByOrder(const Case& c) {
  if (!ofValues(c.reader)) return false;
  if (c.numbered && acrossLines(c.reader)) return true;
  return false;
}

inline bool judged(const Case& c, const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts) {
  if (judgedByOrder(c)) return accountedFor(streamOf(c), perPoint(c), answers);
  return agree(c, answers, texts);
}

// What may part two values across lines: at the blank separator and by width blanks, tabs and line
// breaks; at the tab separator tabs and line breaks; at another separator the separator inside a
// point and a blank, a tab or a line break between two points. One point a line, the separator
// inside a point (in columns a blank or a tab) and a line break between two. `separator` is one of
// kSeparators, whose texts outlive every case.
inline std::vector<std::string_view> valueGaps(Reader reader, std::string_view separator, bool inPoint) {
  if (reader == Reader::ValuesLineColumn) {
    if (inPoint) return {" ", "\t", "  "};
    return {"\n", "\r\n", "\r"};
  }
  if (!acrossLines(reader)) {
    if (inPoint) return {separator};
    return {"\n", "\r\n", "\r"};
  }
  if (reader == Reader::ValuesAcrossWidth || separator == " ") return {" ", "\t", "  ", "\n", "\r\n", " \r\n", "\r"};
  if (separator == "\t") return {"\t", "\n", "\r\n", "\t\r\n", "\r"};
  if (inPoint) return {separator, separator == ";" ? "; " : separator};
  return {" ", "\t", "\n", "\r\n", "\r"};
}

// What the rules allow to stand together, so that a case means one thing. With the blank as
// separator, or a notation found by its blank, a blank between two records could make one
// notation's height of the next one's first run: across lines a notation that has no height, or
// that is found by its blank, ends at a line break. A notation without its separator ends at a
// line break or the source's end too, as a line holds one notation where the separator is missing.
// A line of text stands on a line of its own.
inline bool meansOneThing(const Case& c) {
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    const Record& r = c.records[k];
    if (!r.heading.empty()) {
      if (k > 0 && !lineBreak(c.between[k - 1])) return false;
      if (k + 1 < c.records.size() && !lineBreak(c.between[k])) return false;
      // A heading at the blank separator is fields of words; in lines its words are the fields.
      continue;
    }
    if (k + 1 == c.records.size()) continue;
    if (lineBreak(c.between[k])) continue;
    if (!acrossLines(c.reader)) return false;
    if (c.reader == Reader::BlankAcrossBlank) return false;
    if (bySeparator(c.reader) && !r.separator) return false;
    if (bySeparator(c.reader) && c.threeD && r.height.empty()) return false;
  }
  // CSV keeps the blanks at a field's end in a notation.
  if (c.reader == Reader::NotationCsv && c.end.find_first_of(" \t") != std::string_view::npos) return false;
  for (const Record& r : c.records) {
    if (!r.heading.empty()) continue;
    // CSV keeps a blank in front of the separator in the notation's field, as a space; a tab beside
    // the tab separator is a separator of its own.
    if (c.reader == Reader::NotationCsv && r.separator && !r.before.empty()) return false;
    if (bySeparator(c.reader) && c.separator == "\t" && r.separator && (r.before == "\t" || r.after == "\t")) {
      return false;
    }
    if (!bySeparator(c.reader) && !r.height.empty() && r.after.empty()) return false;
    if (bySeparator(c.reader) && !r.separator && !r.height.empty()) return false;
    if (!c.threeD && !r.height.empty()) return false;
    for (const std::string_view w : r.height) {
      if (meaningOf(w, c.decimalComma).kind == Kind::Open) return false;
      // A height word that holds the separator is two fields.
      if (bySeparator(c.reader) && w.find(c.separator) != std::string_view::npos) return false;
      // By width across lines `abc5` begins the next notation.
      if (w == "abc5" && c.reader == Reader::NotationAcrossWidth) return false;
    }
  }
  return true;
}

// Words of every kind in every place: a word that is no value (a code, a name with its digits,
// letters beyond ASCII included, a quoted word, a remark with a lone dash, plus or dot), a word
// that starts like a number and is none (a date, a time, a floor), a number with an exponent, and
// a notation with text glued to it, each alone on a line, in front of the values on their line,
// between them, behind them and on a line between two points, at every separator the file dialog
// takes, in lines and across lines, 2D and 3D, LF and CR LF. What each case may give is written
// down from the reading rules before any reader sees it: every value of the source in a written
// point, or in a point refused and named once at its place with a reason that fits; no pair moved;
// a word that is no value opens no point and passes as text.
namespace wordkinds {

enum class Kind { Code, Name, Quoted, Date, Time, Floor, Remark, Exponent, Glued };
// What the rules make of a kind: text, a word that starts like a number and is none, a number.
enum class Is { Text, NumberLike, Number, Glued };
inline Is isOf(Kind k) {
  switch (k) {
    case Kind::Code:
    case Kind::Name:
    case Kind::Quoted:
    case Kind::Remark:
      return Is::Text;
    case Kind::Date:
    case Kind::Time:
    case Kind::Floor:
      return Is::NumberLike;
    case Kind::Exponent:
      return Is::Number;
    case Kind::Glued:
      return Is::Glued;
  }
  return Is::Text;
}
inline const char* nameOf(Kind k) {
  constexpr const char* names[] = {
      "code", "name", "quoted word", "date", "time", "floor", "remark", "exponent", "notation with glued text"};
  return names[static_cast<int>(k)];
}

struct Word {
  Kind kind;
  std::string_view text;
  // A number's value; a number beyond a double is infinite.
  double value = 0.0;
};
// The words of each kind; a notation with glued text stands in the place of a notation of its
// system, the grid square's for compact notations, the sheet's for notations with a blank.
inline constexpr Word kWords[] = {
    {Kind::Code, "GR"},
    {Kind::Code, "BM"},
    {Kind::Name,
     "S\xC3\xBC"
     "d 2"},
    {Kind::Name, "\xC3\xA9\xC3\xA9 2"},
    {Kind::Quoted, "\"Pkt\""},
    {Kind::Date, "12.03.2024"},
    {Kind::Date, "2024-05-01"},
    {Kind::Time, "10:00:00"},
    {Kind::Floor, "3.OG"},
    {Kind::Remark, "Forstweg \xE2\x80\x93 Markierung"},
    {Kind::Remark, "a - b"},
    {Kind::Remark, "x . y"},
    {Kind::Exponent, "1e2", 100.0},
    {Kind::Exponent, "1e400", std::numeric_limits<double>::infinity()},
    {Kind::Exponent, "5E3", 5000.0},
    {Kind::Glued, "32UMV1234512345-7.5"},
    {Kind::Glued, "32UMV1234512345.5"},
    {Kind::Glued, "3546 NW12-7.5"},
    // Whatever is glued behind a notation glues it: a mark, a letter beyond ASCII.
    {Kind::Glued, "32UMV1234512345%"},
    {Kind::Glued, "32UMV1234512345:"},
    {Kind::Glued, "32UMV1234512345\xC3\xA9"},
    {Kind::Glued, "3546 NW12%"},
    {Kind::Glued, "3546 NW12\xC3\xA9"},
};
inline bool gluedWithBlank(const Word& w) {
  return w.kind == Kind::Glued && w.text.find(' ') != std::string_view::npos;
}

// Where the word stands: on a line of its own in front of the points, on the first point's line
// in front of its values, between its x and y (3D notations: between the notation and its
// height), behind its last value, or on a line of its own between the two points. A notation with
// glued text stands in the first point's place, alone (`Alone`) or with a number behind it
// (`Behind`).
enum class Place { Alone, InFront, Between, Behind, BetweenPoints };
inline const char* nameOf(Place p) {
  constexpr const char* names[] = {"alone on a line", "in front of the values", "between the values",
                                   "behind the values", "on a line between points"};
  return names[static_cast<int>(p)];
}

struct Case {
  Reader reader = Reader::ValuesAcrossSeparator;
  bool threeD = false;
  std::string separator = ";";
  std::string_view lineEnd = "\n";
  Place place = Place::Alone;
  std::size_t word = 0;  // in kWords
};

// The two points each source holds: values, compact notations and sheets with their quadrant.
inline constexpr std::string_view kPointValues[2][3] = {{"612345.678", "5712345.25", "87.5"},
                                                        {"612346.5", "5712346.5", "99.125"}};
inline constexpr double kPointValueOf[2][3] = {{612345.678, 5712345.25, 87.5}, {612346.5, 5712346.5, 99.125}};
inline constexpr std::string_view kPointCompact[2] = {"32UMU1234567890", "33UUP0987654321"};
inline constexpr std::string_view kPointWithBlank[2] = {"3546 NW412", "3547 SO"};
inline constexpr std::string_view kPointHeight[2] = {"12.5", "7"};
inline constexpr double kPointHeightOf[2] = {12.5, 7.0};

// Whether the word's kind and place make a case for the reader: a notation with glued text only
// in a source of its system's notations, and only in its two places; a word between a notation
// and its height only in 3D.
inline bool makesCase(const Case& c) {
  const Word& w = kWords[c.word];
  if (w.kind == Kind::Glued) {
    if (ofValues(c.reader) || gluedWithBlank(w) != withBlank(c.reader)) return false;
    return c.place == Place::Alone || c.place == Place::Behind;
  }
  if (!ofValues(c.reader) && c.place == Place::Between && !c.threeD) return false;
  return true;
}

// What parts the word from the values on their line: the separator, or a blank where values are
// found by width, in columns or by a notation's blank.
inline std::string gapOf(const Case& c) { return bySeparator(c.reader) ? c.separator : std::string(" "); }

// The blank-parted words of `text` (a run of blanks counts once).
inline int wordsIn(std::string_view text) {
  int n = 0;
  bool inWord = false;
  for (const char ch : text) {
    const bool blank = ch == ' ';
    if (!blank && !inWord) ++n;
    inWord = !blank;
  }
  return n;
}
inline int charactersIn(std::string_view text) {
  int n = 0;
  for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The line of point k (0 or 1), with the word at its place when `withWord`.
inline std::string pointLine(const Case& c, int k, bool withWord) {
  const Word& w = kWords[c.word];
  const std::string gap = gapOf(c);
  const std::string_view word = withWord ? w.text : std::string_view();
  std::string line;
  if (withWord && c.place == Place::InFront) line = std::string(word) + gap;
  if (ofValues(c.reader)) {
    line += kPointValues[k][0];
    if (withWord && c.place == Place::Between) line += gap + std::string(word);
    line += gap + std::string(kPointValues[k][1]);
    if (c.threeD) line += gap + std::string(kPointValues[k][2]);
    if (withWord && c.place == Place::Behind) line += gap + std::string(word);
    return line;
  }
  const bool glued = w.kind == Kind::Glued && k == 0 && withWord;
  line += glued ? w.text : withBlank(c.reader) ? kPointWithBlank[k] : kPointCompact[k];
  const std::string_view height = glued ? (c.place == Place::Behind ? "3" : "") : c.threeD ? kPointHeight[k] : "";
  const bool across = acrossLines(c.reader);
  if (bySeparator(c.reader)) {
    // Across lines the separator ends every notation; one point a line it parts the fields.
    if (across || !height.empty() || (withWord && !glued && c.place != Place::InFront)) line += c.separator;
    if (withWord && !glued && c.place == Place::Between) line += std::string(word) + c.separator;
    line += height;
    if (withWord && !glued && c.place == Place::Behind) {
      // Across lines a word behind the point stands behind a blank (behind the separator in 2D):
      // behind a separator of its own it would be a notation with nothing else on its line.
      if (!across && c.threeD) line += c.separator;
      if (across && c.threeD) line += " ";
      line += word;
    }
    return line;
  }
  if (withWord && !glued && c.place == Place::Between) line += " " + std::string(word);
  if (!height.empty()) line += " " + std::string(height);
  if (withWord && !glued && c.place == Place::Behind) line += " " + std::string(word);
  return line;
}

inline std::string sourceOf(const Case& c) {
  const Word& w = kWords[c.word];
  std::vector<std::string> lines;
  const bool onItsOwn = w.kind != Kind::Glued && (c.place == Place::Alone || c.place == Place::BetweenPoints);
  // One point a line, a word in front of the values stands in front of every point's, as a column.
  const bool column = c.place == Place::InFront && !acrossLines(c.reader) && w.kind != Kind::Glued;
  if (onItsOwn && c.place == Place::Alone) lines.emplace_back(w.text);
  lines.push_back(pointLine(c, 0, !onItsOwn));
  if (onItsOwn && c.place == Place::BetweenPoints) lines.emplace_back(w.text);
  lines.push_back(pointLine(c, 1, column));
  std::string s;
  for (const std::string& line : lines) s += line + std::string(c.lineEnd);
  return s;
}

inline vdm::filetrans::FileOptions optionsOf(const Case& c) {
  vdm::filetrans::FileOptions o;
  o.sourceSeparator = c.separator;
  o.threeD = c.threeD;
  o.readPosition = 1;
  if (c.reader == Reader::ValuesAcrossWidth || c.reader == Reader::ValuesLineColumn)
    o.widthX = o.widthY = o.widthH = 99;
  // One point a line, the values (or the notation) begin behind the word in front of them: the
  // field behind it, or in columns and by a notation's blank the character behind it.
  const Word& w = kWords[c.word];
  if (c.place == Place::InFront && !acrossLines(c.reader) && w.kind != Kind::Glued) {
    if (bySeparator(c.reader)) {
      o.readPosition = 1 + (c.separator == " " ? wordsIn(w.text) : 1);
    } else {
      o.readPosition = charactersIn(w.text) + 2;
    }
  }
  return vdm::test::optionsFor(c.reader, o);
}

// What a case may give: one of several lists of expected answers (the rules leave some choices
// open: a word may pass or be named alone), or, for a number among values, every value in a written
// point in the order the values stand or named.
struct Judgement {
  std::vector<std::vector<Expected>> ways;
  std::vector<double> inOrder = {};
};

inline Expected written(const Case& c, int k, long line) {
  Expected e;
  if (ofValues(c.reader)) {
    e = {Expected::Is::Written, {}, c.threeD ? kPointValueOf[k][2] : 0.0, kPointValueOf[k][0], kPointValueOf[k][1]};
  } else {
    e = {Expected::Is::Written, std::string(withBlank(c.reader) ? kPointWithBlank[k] : kPointCompact[k]),
         c.threeD ? kPointHeightOf[k] : 0.0};
  }
  e.line = line;
  return e;
}
inline Expected refusedAt(long line, std::vector<int> reasons) {
  Expected e{Expected::Is::Refused, {}};
  e.line = line;
  e.reasons = std::move(reasons);
  return e;
}
// A word on a line of its own one point a line, or alone across lines by a notation reader: passed
// over, named at its line, or written as a notation of its own text.
inline Expected textAt(const Case& c, long line) {
  std::string_view text = kWords[c.word].text;
  // A quoted field loses its quotes.
  if (text.size() > 1 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  Expected e{Expected::Is::Text, std::string(text)};
  e.line = line;
  return e;
}

inline Judgement judgementOf(const Case& c) {
  using namespace vdm::filetrans;
  const Word& w = kWords[c.word];
  const Is is = isOf(w.kind);
  const bool across = acrossLines(c.reader);
  const bool blankOrTab = blankSeparator(c.separator) || !bySeparator(c.reader);
  const bool onItsOwn = c.place == Place::Alone || c.place == Place::BetweenPoints;
  // The lines of the two points, one point a line (across lines a place is counted by the judge).
  const long firstLine = across ? 0 : (c.place == Place::Alone && is != Is::Glued ? 2 : 1);
  const long secondLine = across ? 0 : firstLine + (c.place == Place::BetweenPoints ? 2 : 1);
  const long wordLine = across ? 0 : (c.place == Place::Alone ? 1 : 2);
  const Expected p1 = written(c, 0, firstLine), p2 = written(c, 1, secondLine);
  const std::vector<int> notANumber = {kTextPointNotANumber, kTextNotANumber, kTextValueAmbiguous, kTextValueSign,
                                       kTextHeightNotANumber};
  const std::vector<int> missing = {kTextValueMissing, kTextLineTooFewFields, kTextTooFewFields,
                                    kTextNotANumber,   kTextPointNotANumber,  kTextHeightNotANumber};
  Judgement j;
  // The ways with the word's own outcomes (each list of zero or one answers) in front of,
  // between or behind the two points.
  const auto around = [&](const std::vector<std::vector<Expected>>& word, int at) {
    for (const std::vector<Expected>& own : word) {
      std::vector<Expected> way;
      if (at > 0) way.push_back(p1);
      if (at > 1) way.push_back(p2);
      way.insert(way.end(), own.begin(), own.end());
      if (at <= 0) way.push_back(p1);
      if (at <= 1) way.push_back(p2);
      j.ways.push_back(way);
    }
  };
  const int wordAt = c.place == Place::Alone || c.place == Place::InFront ? 0 : 1;

  if (is == Is::Glued) {
    // Text glued to a notation may be a number: the notation has two readings and is refused,
    // never lost. One point a line by separator its field may be written whole as the notation's
    // text, which the transformation then names.
    const double h = c.place == Place::Behind ? 3.0 : 0.0;
    j.ways.push_back(
        {refusedAt(1, {across ? kTextNotationValueBehind : kTextValueAmbiguous, kTextHeightNotANumber}), p2});
    if (!across && bySeparator(c.reader)) {
      j.ways.push_back({refusedAt(1, {}), p2});
      // In 2D a field behind the notation's is no height.
      Expected whole{Expected::Is::Written, std::string(w.text), c.threeD ? h : 0.0};
      whole.line = 1;
      j.ways.push_back({whole, p2});
    }
    return j;
  }

  if (ofValues(c.reader)) {
    if (across && is == Is::Number) {
      // A number is a value: every value in a written point in the order they stand, or named.
      const auto add = [&](int k) {
        for (int v = 0; v < (c.threeD ? 3 : 2); ++v) {
          if (k == 0 && v == 1 && c.place == Place::Between) j.inOrder.push_back(w.value);
          j.inOrder.push_back(kPointValueOf[k][v]);
        }
      };
      if (c.place == Place::Alone || c.place == Place::InFront) j.inOrder.push_back(w.value);
      add(0);
      if (c.place == Place::Behind || c.place == Place::BetweenPoints) j.inOrder.push_back(w.value);
      add(1);
      return j;
    }
    if (across) {
      // Text passes; a word that starts like a number is refused alone at the blank, the tab and
      // by width, and may pass at another separator; it takes no value with it.
      const std::vector<int> alone = {kTextPointNotANumber, kTextNotANumber, kTextValueApart, kTextValueAloneMayShift};
      std::vector<std::vector<Expected>> word;
      if (is == Is::Text || !blankOrTab) word.push_back({});
      if (is == Is::NumberLike) word.push_back({refusedAt(0, alone)});
      if (c.place == Place::Between) {
        around(word, 0);
        around(word, 1);
        // Or the point is refused with its x, the word and its y, named once.
        j.ways.push_back({refusedAt(0, notANumber), p2});
      } else {
        around(word, wordAt);
      }
      return j;
    }
    // One point a line: a line of its own is passed over or named at its line (a number alone
    // misses its partner); in front of the values it is a column the read position passes; behind
    // them a field no value is read from; between them it is y.
    if (onItsOwn) {
      std::vector<int> alone = missing;
      if (w.value == std::numeric_limits<double>::infinity()) alone.push_back(kTextValueRange);
      const Expected own = is == Is::Number ? refusedAt(wordLine, alone) : textAt(c, wordLine);
      around({{own}}, wordAt);
    } else if (c.place == Place::InFront || c.place == Place::Behind) {
      j.ways.push_back({p1, p2});
    } else if (is == Is::Number && w.value != std::numeric_limits<double>::infinity()) {
      Expected e{Expected::Is::Written, {}, c.threeD ? kPointValueOf[0][1] : 0.0, kPointValueOf[0][0], w.value};
      e.line = 1;
      j.ways.push_back({e, p2});
    } else {
      j.ways.push_back({refusedAt(1, is == Is::Number ? std::vector<int>{kTextValueRange} : notANumber), p2});
    }
    return j;
  }

  // Notations. A word that may be a number and is no notation is named across lines where it
  // stands in no point.
  const std::vector<int> apart = w.value == std::numeric_limits<double>::infinity()
                                     ? std::vector<int>{kTextNumberApart, kTextValueRange}
                                     : std::vector<int>{kTextNumberApart};
  const bool byWidth = !bySeparator(c.reader);
  // One point a line by width the height's field runs from the first word that may be a number to
  // the line's end: a word that may be a number behind the height, or a height word the word
  // between gives more words, refuses the point for its height.
  if (!across && byWidth && (c.place == Place::Between || c.place == Place::Behind) &&
      (is != Is::Text || w.kind == Kind::Name)) {
    j.ways.push_back({refusedAt(1, {kTextHeightNotANumber, kTextValueAmbiguous, kTextValueRange}), p2});
  }
  if (onItsOwn) {
    if (across && is != Is::Text) {
      around({{refusedAt(0, apart)}}, wordAt);
    } else {
      around({{textAt(c, wordLine)}}, wordAt);
    }
    return j;
  }
  if (c.place == Place::InFront) {
    if (!across) {
      j.ways.push_back({p1, p2});
    } else if (is == Is::Text) {
      around({{}}, 0);
      // A name's digits may be named as a number apart, taking nothing.
      if (w.kind == Kind::Name) around({{refusedAt(0, {kTextNumberApart})}}, 0);
    } else {
      around({{refusedAt(0, apart)}}, 0);
    }
    return j;
  }
  const std::vector<int> twoReadings = w.value == std::numeric_limits<double>::infinity()
                                           ? std::vector<int>{kTextValueAmbiguous, kTextValueRange}
                                           : std::vector<int>{kTextValueAmbiguous};
  if (c.place == Place::Between) {
    // 3D: between the notation and its height.
    if (!byWidth) {
      // By separator the word is the height's field, whatever it holds. One point a line the
      // height field ends at the next separator: a number there is the height.
      if (is == Is::Number && !across) {
        if (w.value == std::numeric_limits<double>::infinity()) {
          j.ways.push_back({refusedAt(1, {kTextValueRange}), p2});
        } else {
          Expected e = p1;
          e.h = w.value;
          j.ways.push_back({e, p2});
        }
      } else if (is == Is::Number) {
        j.ways.push_back({refusedAt(1, twoReadings), p2});
      } else {
        j.ways.push_back(
            {refusedAt(1, {kTextHeightNotANumber, kTextValueAmbiguous, kTextValueSign, kTextHeightDecimalMark}), p2});
      }
      return j;
    }
    // By width or by a notation's blank the height is the first word behind the notation that may
    // be a number: text is passed over; a word that starts like a number and is none refuses the
    // point; a number is the height, and the one behind it gives it two readings.
    if (is == Is::Text) {
      j.ways.push_back({p1, p2});
      if (w.kind == Kind::Name) j.ways.push_back({refusedAt(1, {kTextValueAmbiguous, kTextHeightNotANumber}), p2});
    } else if (is == Is::NumberLike) {
      j.ways.push_back({refusedAt(1, {kTextHeightNotANumber}), p2});
    } else {
      j.ways.push_back({refusedAt(1, twoReadings), p2});
      // One point a line the rest of the line behind the height may be left unread.
      if (!across && w.value != std::numeric_limits<double>::infinity()) {
        Expected e = p1;
        e.h = w.value;
        j.ways.push_back({e, p2});
      }
    }
    return j;
  }
  // Behind the point on its line: text passes; a word that may be a number gives the notation
  // two readings (across lines; one point a line by width it may be left unread).
  if (!across && !byWidth) {
    j.ways.push_back({p1, p2});
    return j;
  }
  // Across lines in 2D the word behind the notation may be its height: the notation has two readings.
  std::vector<int> behind = twoReadings;
  if (across && !c.threeD) behind[0] = kTextNotationValueBehind;
  if (is == Is::Text) {
    j.ways.push_back({p1, p2});
    if (w.kind == Kind::Name) j.ways.push_back({refusedAt(1, {behind[0]}), p2});
    return j;
  }
  j.ways.push_back({refusedAt(1, behind), p2});
  if (!across) j.ways.push_back({p1, p2});
  return j;
}

// Whether the reader's answers are one of the ways the case may be read.
inline bool judged(const Case& c, const Judgement& j, const std::vector<Answer>& answers,
                   const vdm::filetrans::RunTexts& texts) {
  if (!j.inOrder.empty()) return accountedFor(j.inOrder, c.threeD ? 3 : 2, answers);
  for (const std::vector<Expected>& way : j.ways) {
    if (agree(way, answers, acrossLines(c.reader), texts)) return true;
  }
  return false;
}

// The separators each reader is read at: every one the file dialog takes where it finds the
// values by separator (`§` stands for the two-byte ones by `¦`), else none.
inline constexpr std::string_view kWordSeparators[] = {" ", "\t", ";", ",", "|", "\xC2\xA6"};
inline constexpr Reader kAllReaders[] = {
    Reader::ValuesLineSeparator,   Reader::ValuesLineColumn,   Reader::ValuesCsv,
    Reader::ValuesAcrossSeparator, Reader::ValuesAcrossWidth,  Reader::NotationLineSeparator,
    Reader::NotationLineColumn,    Reader::NotationCsv,        Reader::NotationAcrossSeparator,
    Reader::NotationAcrossWidth,   Reader::BlankLineSeparator, Reader::BlankLineBlank,
    Reader::BlankAcrossSeparator,  Reader::BlankAcrossBlank};

// Every case: each reader at each of its separators, 2D and 3D, each kind in each place. The
// words of a kind and the line ends take turns over the separators and dimensions, so that each
// word and each line end stands in each place of each reader's cases.
// The group of a case: its reader, its word's kind and its place.
inline std::string groupOf(const Case& c) {
  return std::string(vdm::test::nameOf(c.reader)) + ", " + nameOf(kWords[c.word].kind) + " " + nameOf(c.place);
}

// The groups the readers do not yet read as the rules say. Their cases are not judged; a group
// read wholly as the rules say leaves the list (the unit test fails while it is on it).
inline const std::vector<std::string>& openGroups() {
  static const std::vector<std::string> open = {
#include "open_word_groups.inc"
  };
  return open;
}

inline bool stillOpen(const Case& c) {
  const std::vector<std::string>& open = openGroups();
  return std::find(open.begin(), open.end(), groupOf(c)) != open.end();
}

// Every case of the open groups, every word of a kind with both line ends: an open group leaves
// the list only when none of them is read otherwise than the rules say.
inline std::vector<Case> everyOpenCase() {
  std::vector<Case> out;
  for (const Reader reader : kAllReaders) {
    const std::vector<std::string_view> separators =
        bySeparator(reader) ? std::vector<std::string_view>(std::begin(kWordSeparators), std::end(kWordSeparators))
                            : std::vector<std::string_view>{";"};
    for (const std::string_view separator : separators) {
      for (const bool threeD : {false, true}) {
        for (const char* lineEnd : {"\n", "\r\n"}) {
          for (std::size_t word = 0; word < std::size(kWords); ++word) {
            for (int p = 0; p < 5; ++p) {
              const Case c{reader, threeD, std::string(separator), lineEnd, static_cast<Place>(p), word};
              if (makesCase(c) && stillOpen(c)) out.push_back(c);
            }
          }
        }
      }
    }
  }
  return out;
}

inline std::vector<Case> everyCase() {
  std::vector<Case> out;
  constexpr Kind kinds[] = {Kind::Code,  Kind::Name,   Kind::Quoted,   Kind::Date, Kind::Time,
                            Kind::Floor, Kind::Remark, Kind::Exponent, Kind::Glued};
  for (const Reader reader : kAllReaders) {
    const std::vector<std::string_view> separators =
        bySeparator(reader) ? std::vector<std::string_view>(std::begin(kWordSeparators), std::end(kWordSeparators))
                            : std::vector<std::string_view>{";"};
    std::size_t turn = 0;
    for (const std::string_view separator : separators) {
      for (const bool threeD : {false, true}) {
        ++turn;
        for (const Kind kind : kinds) {
          std::vector<std::size_t> words;
          for (std::size_t k = 0; k < std::size(kWords); ++k) {
            if (kWords[k].kind == kind) words.push_back(k);
          }
          for (int p = 0; p < 5; ++p) {
            Case c{reader,
                   threeD,
                   std::string(separator),
                   (turn + p) % 2 == 0 ? "\n" : "\r\n",
                   static_cast<Place>(p),
                   words[(turn + p) % words.size()]};
            // A notation with glued text of the reader's own system.
            if (kind == Kind::Glued) {
              for (const std::size_t k : words) {
                c.word = k;
                if (makesCase(c)) break;
              }
            }
            if (makesCase(c)) out.push_back(c);
          }
        }
      }
    }
  }
  return out;
}

}  // namespace wordkinds

}  // namespace notationtokens
