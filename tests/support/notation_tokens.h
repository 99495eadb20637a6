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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/contract.h"
#include "filetrans/csvreader.h"
#include "filetrans/fileoptions.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"
#include "helpers/linereader.h"

namespace notationtokens {

// The nine readers of notations: a line a point or across lines; found by the separator, by width
// (the first digit) or by the notation's blank; compact notations or notations with a blank.
enum class Reader {
  LineSeparator,
  LineColumn,
  Csv,
  BlankLineSeparator,
  BlankLineBlank,
  BlockSeparator,
  BlockWidth,
  BlankBlockSeparator,
  BlankBlockBlank,
  // Values across lines, paired in the order they stand: by separator, and by width.
  ValuesBySeparator,
  ValuesByWidth,
};
inline constexpr Reader kReaders[] = {Reader::LineSeparator,      Reader::LineColumn,          Reader::Csv,
                                      Reader::BlankLineSeparator, Reader::BlankLineBlank,      Reader::BlockSeparator,
                                      Reader::BlockWidth,         Reader::BlankBlockSeparator, Reader::BlankBlockBlank};

inline const char* nameOf(Reader r) {
  switch (r) {
    case Reader::LineSeparator:
      return "lines by separator";
    case Reader::LineColumn:
      return "lines in columns";
    case Reader::Csv:
      return "CSV";
    case Reader::BlankLineSeparator:
      return "lines, notation with a blank, by separator";
    case Reader::BlankLineBlank:
      return "lines, notation with a blank, by its blank";
    case Reader::BlockSeparator:
      return "across lines by separator";
    case Reader::BlockWidth:
      return "across lines by width";
    case Reader::BlankBlockSeparator:
      return "across lines, notation with a blank, by separator";
    case Reader::BlankBlockBlank:
      return "across lines, notation with a blank, by its blank";
    case Reader::ValuesBySeparator:
      return "values across lines by separator";
    case Reader::ValuesByWidth:
      return "values across lines by width";
  }
  return "";
}
inline bool acrossLines(Reader r) {
  return r == Reader::BlockSeparator || r == Reader::BlockWidth || r == Reader::BlankBlockSeparator ||
         r == Reader::BlankBlockBlank || r == Reader::ValuesBySeparator || r == Reader::ValuesByWidth;
}
inline bool bySeparator(Reader r) {
  return r == Reader::LineSeparator || r == Reader::Csv || r == Reader::BlankLineSeparator ||
         r == Reader::BlockSeparator || r == Reader::BlankBlockSeparator || r == Reader::ValuesBySeparator;
}
inline bool ofValues(Reader r) { return r == Reader::ValuesBySeparator || r == Reader::ValuesByWidth; }
inline bool withBlank(Reader r) {
  return r == Reader::BlankLineSeparator || r == Reader::BlankLineBlank || r == Reader::BlankBlockSeparator ||
         r == Reader::BlankBlockBlank;
}

// The notations each kind of reader is given: a grid square of letters and digits, and a map
// sheet with its quadrant behind one blank.
inline constexpr std::string_view kCompact[] = {"32UMU1234567890", "33UUP0987654321", "31UDQ4812"};
inline constexpr std::string_view kWithBlank[] = {"3546 NW", "3547 SO", "4711 NO"};

// What a word behind a notation is, with one decimal mark: a height of that value, a word that may
// be a number and is none (the point is refused for its height), or a word that cannot begin a
// number (a letter first), which is no height.
enum class Kind { Height, Refused, NoHeight };
struct Meaning {
  Kind kind;
  double value = 0.0;
};
// The one table of height words, the decimal point and the decimal comma side by side: every
// expectation of a height comes from here. A height is a whole word read by the number grammar, its
// exponent included (`1e2` is 100); a sign alone, a number beyond a double and the other decimal
// mark are refused; a point with the decimal comma groups digits or is the mark, so `1.000` has two
// readings; a word with a letter first (`x5`, `P5`, `abc`) is no height, and where no other word is
// one the point is refused for it.
struct HeightWord {
  std::string_view word;
  Meaning withPoint, withComma;
};
inline constexpr HeightWord kHeightWords[] = {
    {"123.4", {Kind::Height, 123.4}, {Kind::Height, 123.4}},
    {"1e2", {Kind::Height, 100.0}, {Kind::Height, 100.0}},
    {"-7.5", {Kind::Height, -7.5}, {Kind::Height, -7.5}},
    {"1e400", {Kind::Refused}, {Kind::Refused}},
    {"-", {Kind::Refused}, {Kind::Refused}},
    {"x5", {Kind::NoHeight}, {Kind::NoHeight}},
    {"P5", {Kind::NoHeight}, {Kind::NoHeight}},
    {"abc", {Kind::NoHeight}, {Kind::NoHeight}},
    {"5,5", {Kind::Refused}, {Kind::Height, 5.5}},
    {"1.000", {Kind::Height, 1.0}, {Kind::Refused}},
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
// word that is none passed over: `P5 123.4` is 123.4, and a text with no such word is refused.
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
    return parts;
  }();
  return bySeparator ? single : words;
}

// The blanks of every width: beside a separator, between a notation and its height, and between
// two notations across lines.
inline constexpr std::string_view kBlanks[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "  "};
inline constexpr std::string_view kLineBreaks[] = {"\n", "\r\n"};
// What may end a source: nothing, a line break, blanks in front of one, a tab.
inline constexpr std::string_view kEnds[] = {"", "\n", "\r\n", " \n", "\t"};
inline bool lineBreak(std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; }

// Values across lines: eastings and northings with three decimals, which no blank in front of
// them or behind them can group with another value. In 2D they pair in the order they stand,
// whatever parts them: a value alone on its line pairs with the next line's first.
inline constexpr std::string_view kValues[] = {"796987.274",  "5827473.090", "691602.325",
                                               "5334778.894", "612345.678",  "5712345.250"};
inline constexpr double kValueOf[] = {796987.274, 5827473.090, 691602.325, 5334778.894, 612345.678, 5712345.250};

// One notation of a source and what stands behind it up to the next one.
struct Record {
  std::string_view notation;
  // By separator: whether the separator follows the notation (blanks `before` in front of it,
  // `after` behind it). Found by width or by the blank, `after` parts the height's words.
  bool separator = false;
  std::string_view before, after;
  std::vector<std::string_view> height;
};

struct Case {
  Reader reader = Reader::LineSeparator;
  bool threeD = false;
  bool decimalComma = false;
  std::string separator = ";";
  std::vector<Record> records;
  // What stands between record k and k+1 (a blank or a line break), and behind the last one.
  std::vector<std::string_view> between;
  std::string_view end;
  // A source of values: the indices of kValues in order, `between` parting them.
  std::vector<std::size_t> values = {};
};

inline std::string sourceOf(const Case& c) {
  std::string s;
  if (ofValues(c.reader)) {
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      s += kValues[c.values[k]];
      s += k + 1 < c.values.size() ? c.between[k] : c.end;
    }
    return s;
  }
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    const Record& r = c.records[k];
    s += r.notation;
    if (bySeparator(c.reader)) {
      if (r.separator) {
        s += std::string(r.before) + c.separator + std::string(r.after);
        if (!r.height.empty()) s += r.height.front();
      }
    } else {
      for (const std::string_view w : r.height) s += std::string(r.after) + std::string(w);
    }
    s += k + 1 < c.records.size() ? c.between[k] : c.end;
  }
  return s;
}

// What the reading rules make of a notation.
struct Expected {
  enum class Is { Written, Refused, WrittenOrRefused };
  Is is = Is::Written;
  std::string_view notation;
  double h = 0.0;
  double x = 0.0, y = 0.0;
};

// The height a record's words hold, nothing where the point is refused for them. Across lines a
// notation with nothing behind it has no height and keeps 0; a line a point, a notation without a
// height field is refused as a line with a value missing.
inline std::optional<double> heightOf(const Case& c, const Record& r) {
  if (r.height.empty()) {
    if (acrossLines(c.reader)) return 0.0;
    return std::nullopt;
  }
  if (bySeparator(c.reader)) {
    const Meaning m = meaningOf(r.height.front(), c.decimalComma);
    if (m.kind == Kind::Height) return m.value;
    return std::nullopt;
  }
  for (const std::string_view w : r.height) {
    const Meaning m = meaningOf(w, c.decimalComma);
    if (m.kind == Kind::Height) return m.value;
    if (m.kind == Kind::Refused) return std::nullopt;
  }
  return std::nullopt;
}

inline std::vector<Expected> expectedOf(const Case& c) {
  std::vector<Expected> out;
  for (std::size_t k = 0; ofValues(c.reader) && k + 1 < c.values.size(); k += 2) {
    out.push_back({Expected::Is::Written, {}, 0.0, kValueOf[c.values[k]], kValueOf[c.values[k + 1]]});
  }
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    const Record& r = c.records[k];
    Expected e{Expected::Is::Written, r.notation, 0.0};
    if (c.threeD) {
      const std::optional<double> h = heightOf(c, r);
      if (h) {
        e.h = *h;
      } else {
        e.is = Expected::Is::Refused;
      }
    }
    const bool last = k + 1 == c.records.size();
    const bool blankSeparator = c.separator == " " || c.separator == "\t";
    // A line a point: a notation without its separator is a line with a field missing, read only
    // in 2D, where the line holds nothing else.
    // Across lines the line break parts notations wherever a blank does, and the source's end
    // closes the last one. With another separator a notation alone on its line has none behind it:
    // it is read, or named, never dropped.
    if (bySeparator(c.reader) && !r.separator && acrossLines(c.reader) && !last && !blankSeparator &&
        e.is == Expected::Is::Written) {
      e.is = Expected::Is::WrittenOrRefused;
    }
    // A sheet's quadrant behind its blank where the blank is the separator: read with its
    // quadrant, or refused for the clash, never written as another sheet.
    if (withBlank(c.reader) && bySeparator(c.reader) && c.separator == " " && e.is == Expected::Is::Written) {
      e.is = Expected::Is::WrittenOrRefused;
    }
    out.push_back(e);
  }
  return out;
}

// One answer of a reader: a point read (its notation and height) or a point refused and named.
struct Answer {
  bool read = false;
  std::string notation;
  double h = 0.0;
  bool named = false;
  double x = 0.0, y = 0.0;
};

inline vdm::filetrans::FileOptions optionsOf(const Case& c) {
  vdm::filetrans::FileOptions o;
  o.sourceSeparator = c.separator;
  o.decimalCommaSource = c.decimalComma;
  o.threeD = c.threeD;
  o.readPosition = 1;
  o.notationSource = ofValues(c.reader) ? 0 : 1;
  // Widths wider than any value: by width a blank or a line break ends each.
  if (c.reader == Reader::ValuesByWidth) o.widthX = o.widthY = o.widthH = 99;
  if (c.reader == Reader::Csv) o.source = vdm::filetrans::SourceFormat::Csv;
  return o;
}

// Runs the case's reader over its source held in memory: its answers, points passed over left
// out, up to the end of the source; nothing when the reader does not end within a call a byte.
inline std::optional<std::vector<Answer>> answersOf(const Case& c, const vdm::filetrans::RunTexts& texts) {
  using namespace vdm::filetrans;
  static const int fd = ::memfd_create("notation_tokens", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const std::string bytes = sourceOf(c);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    return std::nullopt;
  }
  vdm::LargeFile file;
  if (!file.open(path, 4096)) return std::nullopt;
  const FileOptions o = optionsOf(c);
  RecordTexts record;
  struct NoSink : ErrorSink {
    void errorLine(const std::string&) override {}
  } sink;
  std::unique_ptr<PointReader> reader;
  // Reads of a few bytes: the words and line breaks stand at any place of a read.
  constexpr std::size_t kReadBytes = 5;
  switch (c.reader) {
    case Reader::LineSeparator:
      reader = std::make_unique<TextLineSeparatorReader>(file, o, texts, record, sink, true);
      break;
    case Reader::LineColumn:
      reader = std::make_unique<TextLineColumnReader>(file, o, texts, record, sink, true);
      break;
    case Reader::Csv:
      reader = std::make_unique<CsvPointReader>(file, o, texts, record, sink, true);
      break;
    case Reader::BlankLineSeparator:
    case Reader::BlankLineBlank:
      reader = std::make_unique<BlankNotationLineReader>(file, o, texts, record, sink,
                                                         c.reader == Reader::BlankLineSeparator);
      break;
    case Reader::BlockSeparator:
    case Reader::BlockWidth:
      reader = std::make_unique<BlockReader>(file, 0, o, texts, sink,
                                             c.reader == Reader::BlockSeparator ? BlockReader::Kind::NotationBySeparator
                                                                                : BlockReader::Kind::NotationByWidth,
                                             kReadBytes);
      break;
    case Reader::BlankBlockSeparator:
    case Reader::BlankBlockBlank:
      reader = std::make_unique<BlankNotationBlockReader>(file, 0, o, texts, sink,
                                                          c.reader == Reader::BlankBlockSeparator, kReadBytes);
      break;
    case Reader::ValuesBySeparator:
    case Reader::ValuesByWidth:
      reader =
          std::make_unique<BlockReader>(file, 0, o, texts, sink,
                                        c.reader == Reader::ValuesBySeparator ? BlockReader::Kind::NumbersBySeparator
                                                                              : BlockReader::Kind::NumbersByWidth,
                                        kReadBytes);
      break;
  }
  std::vector<Answer> answers;
  for (std::size_t call = 0; call <= bytes.size() + 2; ++call) {
    PointValues p;
    std::string error;
    const int code = reader->read(p, error, static_cast<long>(call + 1));
    if (code == kSourceEnd) return answers;
    if (code == kPointRead) {
      answers.push_back({true, p.notation, p.h, false, p.x, p.y});
    } else if (code == kReadError || code == kErrorCopied) {
      answers.push_back({false, {}, 0.0, !error.empty()});
    }
  }
  return std::nullopt;
}

// Whether the answers are the expected list, one answer a notation in order: a notation written is
// the same notation with the height its word holds, a refused one is named.
inline bool agree(const std::vector<Expected>& expected, const std::vector<Answer>& answers) {
  if (expected.size() != answers.size()) return false;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Expected& e = expected[k];
    const Answer& a = answers[k];
    const bool written = a.read && a.notation == e.notation && a.h == e.h && a.x == e.x && a.y == e.y;
    const bool refused = !a.read && a.named;
    switch (e.is) {
      case Expected::Is::Written:
        if (!written) return false;
        break;
      case Expected::Is::Refused:
        if (!refused) return false;
        break;
      case Expected::Is::WrittenOrRefused:
        if (!written && !refused) return false;
        break;
    }
  }
  return true;
}

// Whether a notation that is not the source's last stands without its separator behind it.
inline bool notationWithoutSeparator(const Case& c) {
  for (std::size_t k = 0; k + 1 < c.records.size(); ++k) {
    if (bySeparator(c.reader) && !c.records[k].separator) return true;
  }
  return false;
}
inline bool holdsWord(const Case& c, std::string_view word) {
  for (const Record& r : c.records) {
    for (const std::string_view w : r.height) {
      if (w == word) return true;
    }
  }
  return false;
}

// What may part two values across lines: at the blank separator and by width blanks, tabs and line
// breaks; at the tab separator tabs and line breaks; at the separator ";" the separator inside a
// point and a blank, a tab or a line break between two points.
inline std::vector<std::string_view> valueGaps(Reader reader, std::string_view separator, bool inPair) {
  if (reader == Reader::ValuesByWidth || separator == " ") return {" ", "\t", "  ", "\n", "\r\n", " \r\n"};
  if (separator == "\t") return {"\t", "\n", "\r\n", "\t\r\n"};
  if (inPair) return {";", "; ", " ;"};
  return {" ", "\t", "\n", "\r\n"};
}

// What the rules allow to stand together, so that a case means one thing. With the blank as
// separator, or a notation found by its blank, a blank between two records could make one
// notation's height of the next one's first run: across lines a notation that has no height, or
// that is found by its blank, ends at a line break. A notation without its separator ends at a
// line break or the source's end too, as a line holds one notation where the separator is missing.
inline bool meansOneThing(const Case& c) {
  for (std::size_t k = 0; k + 1 < c.records.size(); ++k) {
    const Record& r = c.records[k];
    if (lineBreak(c.between[k])) continue;
    if (!acrossLines(c.reader)) return false;
    if (c.reader == Reader::BlankBlockBlank) return false;
    if (bySeparator(c.reader) && !r.separator) return false;
    if (bySeparator(c.reader) && c.threeD && r.height.empty()) return false;
  }
  // CSV keeps the blanks at a field's end in a notation.
  if (c.reader == Reader::Csv && c.end.find_first_of(" \t") != std::string_view::npos) return false;
  for (const Record& r : c.records) {
    // CSV keeps a blank in front of the separator in the notation's field, as a space; a tab beside
    // the tab separator is a separator of its own.
    if (c.reader == Reader::Csv && r.separator && !r.before.empty()) return false;
    if (bySeparator(c.reader) && c.separator == "\t" && r.separator && (r.before == "\t" || r.after == "\t")) {
      return false;
    }
    if (!bySeparator(c.reader) && !r.height.empty() && r.after.empty()) return false;
    if (bySeparator(c.reader) && !r.separator && !r.height.empty()) return false;
    if (!c.threeD && !r.height.empty()) return false;
  }
  return true;
}

}  // namespace notationtokens
