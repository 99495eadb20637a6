// What every reader of coordinate text holds on any bytes, stated as facts of the source and of the
// reader's answers, with no second reading of the reader's search (which value or notation a
// source holds the sources built of the generator's tokens say, fuzz/token_cases.h):
// - it ends: every call moves on, so the calls end within the source's size;
// - each refused point is one protocol line, which names its place (one point a line the line's
//   number, across lines the point's number among the points read and refused), and no line is
//   written for anything else: the end line's counts of written and named points are what the
//   reader wrote and named;
// - every written word stands in the source: a notation's words stand in it (one point a line in
//   its own line), a value is the one reading, by the number grammar of one field
//   (tests/support/field_oracle.h), of a text of the source that begins and ends at a word's edge;
// - across lines every number word of the source lies in a written point or is named (see
//   everyNumberWordWrittenOrNamed for what "named" covers), and a number alone on its line at a
//   separator is named for the reason the README gives it (everyNumberAloneNamedForItsReason);
// - across lines a plain number standing alone, by a rule of the fact's own, is never noted as
//   text in the reader's word ledger (plainNumberNeverText).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/field_oracle.h"
#include "../tests/support/ledger_check.h"
#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/runfiles.h"
#include "filetrans/textstream.h"
#include "memory_source.h"
#include "token_cases.h"

namespace fuzzsource {

// Every protocol line a reader writes: how many, and the last.
class Protocol : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string& line) override {
    ++count;
    last = line;
  }
  std::size_t count = 0;
  std::string last;
};

// Separators of one or more characters, the decimal mark's twins among them; "0" is refused with
// either mark, as are "," with the decimal comma and "." with the decimal point.
inline constexpr const char* kSeparators[] = {";",  " ",  "\t", ",",   "::", "; ", ".", "|",
                                              ", ", ". ", "||", " | ", "/",  "x",  "0", "\t;"};

// Opens the source held at `path` with the run's own code for a text source (a byte-order mark
// passed over, a source of wide characters refused), with a small read buffer. Gives where the
// first line begins (behind a UTF-8 byte-order mark, which is no part of any line), or -1 when the
// run refuses the source: an empty one, or one of wide characters.
inline std::int64_t openAsARun(vdm::filetrans::SourceFile& source, const std::string& path, std::string_view bytes,
                               std::size_t bufferBytes = 4096) {
  using Open = vdm::filetrans::SourceFile::Open;
  findingOf(bytes);
  std::string reason;
  switch (source.open(path, true, reason, bufferBytes)) {
    case Open::Ok:
      break;
    case Open::Empty:
      require(bytes.empty(), "only an empty source opens as empty");
      return -1;
    case Open::WideText:
      return -1;
    default:
      failed("a source in memory opens");
  }
  const std::int64_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  require(source.startPosition() == start && source.file().position() == start,
          "the first line begins behind a UTF-8 byte-order mark, at the source's start otherwise");
  return start;
}

// The lines of a source: each ends at CR, LF or CR LF, and a last line needs no line end.
using oracle::Line;
using oracle::linesOf;

// Reads a source one record a call: every call must read exactly the next line of the source (from
// `start` on), and the source must end behind its last line. `read(line)` reads one record, the
// line's number given as its counter, and gives the reader's code; `judge(line, number, code)`
// holds that record to its line. `file` is the reader's source.
template <class Read, class Judge>
void everyLineOnce(std::string_view bytes, std::int64_t start, vdm::LargeFile& file, Read read, Judge judge) {
  const std::string_view source = bytes.substr(static_cast<std::size_t>(start));
  const std::vector<Line> lines = linesOf(source);
  for (std::size_t k = 0;; ++k) {
    const int code = read(static_cast<long>(k + 1));
    if (code == vdm::filetrans::kSourceEnd) {
      require(k == lines.size(), "the source ends behind its last line, not before");
      return;
    }
    require(k < lines.size(), "a record is read only where a line stands");
    require(file.position() == start + static_cast<std::int64_t>(lines[k].next), "every call reads exactly one line");
    judge(source.substr(lines[k].begin, lines[k].end - lines[k].begin), static_cast<long>(k + 1), code);
  }
}

// One answer's protocol: a refused point wrote one line, the one it hands back, naming `place`;
// any other answer wrote none.
inline void oneLinePerRefusal(int code, const std::string& error, std::size_t linesBefore, const Protocol& protocol,
                              long place) {
  using namespace vdm::filetrans;
  const bool refused = code == kReadError || code == kErrorCopied;
  require(protocol.count == linesBefore + (refused ? 1 : 0),
          "a refused point writes one protocol line, any other answer none");
  if (refused) {
    require(error == protocol.last, "a refused point hands back the protocol line it wrote");
    require(notationtokens::placeNamed(error) == place, "a refused point's protocol line names its place");
  }
}

// Adds one answer of the reader to what a failed fact prints: its code, and the point written or
// the protocol line of a refused one.
inline void recordAnswer(int code, const vdm::filetrans::PointValues& point, const std::string& error) {
  char text[160];
  std::snprintf(text, sizeof text, " [%d: %.17g %.17g %.17g", code, point.x, point.y, point.h);
  std::string& answers = finding().answers;
  answers += text;
  if (!point.notation.empty()) answers += " \"" + point.notation + "\"";
  if (!error.empty()) answers += " \"" + error + "\"";
  answers += "]";
}

// A blank of a line at `at` (blank, tab, no-break, thin or narrow no-break space, code page 1252's
// lone 0xA0): its length, 0 when none stands there.
inline std::size_t blankAt(std::string_view t, std::size_t at) {
  if (at >= t.size()) return 0;
  if (t[at] == ' ' || t[at] == '\t' || t[at] == '\xA0') return 1;
  for (const std::string_view w : {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"}) {
    if (t.substr(at, w.size()) == w) return w.size();
  }
  return 0;
}
inline bool lineBreakAt(std::string_view t, std::size_t at) { return t[at] == '\r' || t[at] == '\n'; }

// Whether the text stands in `source` with each of its blanks standing for any blank: its words,
// cut at blanks, stand in the source in their order (a doubled quote of the source may stand for
// one quote of the text).
inline bool wordsStandIn(std::string_view text, std::string_view source) {
  std::size_t from = 0;
  for (std::size_t k = 0; k < text.size();) {
    if (blankAt(text, k) > 0) {
      k += blankAt(text, k);
      continue;
    }
    std::size_t e = k;
    while (e < text.size() && blankAt(text, e) == 0) ++e;
    const std::string word(text.substr(k, e - k));
    std::string doubled;
    for (const char c : word) doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
    std::size_t at = source.find(word, from);
    if (at == std::string_view::npos) at = source.find(doubled, from);
    if (at == std::string_view::npos) return false;
    from = at + 1;
    k = e;
  }
  return true;
}
// The same, or with every quote left out of both: CSV's quotes open, close and double inside a
// field in ways a word's own quotes do not show.
inline bool standsIn(std::string_view text, std::string_view source) {
  if (wordsStandIn(text, source)) return true;
  const auto unquoted = [](std::string_view t) {
    std::string out;
    for (const char c : t) {
      if (c != '"') out += c;
    }
    return out;
  };
  return wordsStandIn(unquoted(text), unquoted(source));
}

// Behind the quote that closes the one at `from`: the next quote on its line that no quote follows
// (two in a row are one of the text's); `from` where none closes it.
inline std::size_t quotedEnd(std::string_view source, std::size_t from) {
  for (std::size_t k = from + 1; k < source.size() && !lineBreakAt(source, k); ++k) {
    if (source[k] != '"') continue;
    if (k + 1 < source.size() && source[k + 1] == '"') {
      ++k;
      continue;
    }
    return k + 1;
  }
  return from;
}

// The text with each blank of any width (blankAt()) written as one space.
inline std::string blanksAsSpaces(std::string_view t) {
  std::string out;
  for (std::size_t k = 0; k < t.size();) {
    if (const std::size_t n = blankAt(t, k)) {
      out += ' ';
      k += n;
    } else {
      out += t[k++];
    }
  }
  return out;
}

// The words of a source: runs cut at blanks, line breaks and the separator (by width, where no
// separator parts fields, at semicolons and, with the decimal point, at commas not glued to a digit
// behind them); a word that opens with a quote runs at least to the quote that closes it on its
// line, whatever blanks and separators stand inside (`"P 1"`, `"<U+00A0>12.5"` are one word). Each
// has its one reading by the number grammar of one field (NaN where it has none), a quoted one
// with every blank inside read as a space, since no blank's width changes a number. A number is
// read whole or not at all: a name in front of it or a text behind it stands apart from it by a
// blank or a byte of the separator, so a mark glued to its digits (`12%`, `#12`, `(12)`, `12.5m`,
// `X=12`) leaves the word no reading, and a reader that writes such a word's digits is flagged.
// `bare` where it reads as one number alone (quotes around it allowed), `text` where a word of a
// name (one that holds a run of letters, digits and underscores that begins with a letter) stands
// in front of it in its field (since its line's start or the separator), as a name's digits do
// (`Pkt 12`, `#P0 600`).
// A word longer than kLongestNumberWord bytes (a reading of it all would cost too much) is no bare
// number here. By width it may read as any number that stands in it, a text of at most
// kLongestNumberText bytes from a digit or up to a few bytes in front of one (a sign, a mark, a
// quote) with no letter or digit in front, since a width cuts such a word anywhere; elsewhere only
// as a number that stands at its edges or at a byte of the separator inside it, its marks aside.
// Only a word longer than a point's reach is named whatever it holds.
inline constexpr std::size_t kLongestNumberWord = 256;
inline constexpr std::size_t kLongestNumberText = 64;
struct Word {
  std::size_t begin, end;
  double value;
  bool bare;
  bool text;
  std::vector<double> inLongWord;  // the numbers that stand in a word longer than kLongestNumberWord
  bool readsAs(double v) const {
    return value == v || std::find(inLongWord.begin(), inLongWord.end(), v) != inLongWord.end();
  }
};

// The numbers that stand in a long word `w`, each read alone by the number grammar: `anywhere` (a
// width may cut the word at any byte), or only from an edge of the word or a byte of `marks` to
// another such edge.
inline std::vector<double> numbersIn(std::string_view w, bool decimalComma, std::string_view marks, bool anywhere) {
  std::vector<double> values;
  const auto edgeAt = [&](std::size_t k) {
    return anywhere || k == 0 || k == w.size() || marks.find(w[k]) != std::string_view::npos ||
           marks.find(w[k - 1]) != std::string_view::npos;
  };
  for (std::size_t d = 0; d < w.size(); ++d) {
    if (!oracle::digit(w[d]) || (d > 0 && oracle::digit(w[d - 1]))) continue;
    // A sign (U+2212 three bytes), a mark and a quote may stand in front of the digits.
    for (std::size_t i = d >= 6 ? d - 6 : 0; i <= d; ++i) {
      if (i > 0 && (oracle::digit(w[i - 1]) || oracle::letter(w[i - 1]))) continue;
      if (!edgeAt(i)) continue;
      for (std::size_t j = d + 1; j <= w.size() && j <= i + kLongestNumberText; ++j) {
        if (!edgeAt(j)) continue;
        for (const oracle::Reading& r : oracle::readings(w.substr(i, j - i), decimalComma, marks, false, false)) {
          values.push_back(r.value);
        }
      }
    }
  }
  return values;
}
inline std::vector<Word> wordsOf(std::string_view source, std::string_view separator, bool byWidth, bool decimalComma) {
  const auto cutAt = [&](std::size_t at) -> std::size_t {
    if (lineBreakAt(source, at)) return 1;
    if (const std::size_t n = blankAt(source, at)) return n;
    if (byWidth) {
      if (source[at] == ';') return 1;
      if (source[at] == ',' && !decimalComma) return at + 1 >= source.size() || !oracle::digit(source[at + 1]) ? 1 : 0;
      return 0;
    }
    return !separator.empty() && source.substr(at, separator.size()) == separator ? separator.size() : 0;
  };
  const std::string_view marks = byWidth ? std::string_view(" ;,\t") : separator;
  std::vector<Word> words;
  bool letterInField = false;
  for (std::size_t at = 0; at < source.size();) {
    if (const std::size_t n = cutAt(at)) {
      if (lineBreakAt(source, at) || blankAt(source, at) == 0) letterInField = false;
      at += n;
      continue;
    }
    std::size_t e = at;
    if (source[at] == '"') e = quotedEnd(source, at);
    while (e < source.size() && cutAt(e) == 0) ++e;
    // Read with each blank inside as a space: a quoted number reads the same whatever its width.
    const std::string spaced = blanksAsSpaces(source.substr(at, e - at));
    const std::string_view w = spaced;
    Word word{at, e, std::numeric_limits<double>::quiet_NaN(), false, letterInField, {}};
    if (w.size() <= kLongestNumberWord) {
      if (const std::optional<double> v = oracle::only(oracle::readings(w, decimalComma, marks, true, true))) {
        word.value = *v;
      }
      word.bare = oracle::only(oracle::readings(w, decimalComma, marks, false, false)).has_value();
    } else {
      word.inLongWord = numbersIn(w, decimalComma, marks, byWidth);
    }
    // A word is a name's as the number rule sees names: it holds a run of letters, digits and
    // underscores that begins with a letter, whatever stands in front of that run (`#P0`, `"Pkt"`,
    // `(P0)`). A word that begins with a letter beyond ASCII (`Übergang`) is a name's word too,
    // unless it reads as a number, and so is one whose run begins with such a letter behind a mark
    // (`[é`, by the oracle's own blocks of letters), or with a byte beyond ASCII that starts no
    // UTF-8 character (it may be a letter of code page 1252: `(Ü`).
    const auto letterRun = [&] {
      // Character by character: a byte inside a UTF-8 character starts none.
      for (std::size_t k = 0, n = 1; k < w.size(); k += n) {
        n = std::max<std::size_t>(1, oracle::utf8Length(w, k));
        const bool codePage = static_cast<unsigned char>(w[k]) >= 0x80 && oracle::utf8Length(w, k) == 0;
        const bool letter = oracle::letter(w[k]) || (k > 0 && (oracle::letterBytes(w, k) > 0 || codePage));
        if (letter && (k == 0 || !oracle::wordChar(w[k - 1]))) return true;
      }
      return false;
    };
    const bool wideLetter = static_cast<unsigned char>(w[0]) >= 0x80 && !word.bare && std::isnan(word.value);
    letterInField = letterInField || letterRun() || wideLetter;
    words.push_back(word);
    at = e;
  }
  return words;
}

// Whether `v` is the reading of a whole number that stands in `line`: a text of at most 64 bytes
// that reads as one number alone (quotes around it allowed, digits grouped by blanks too), or a
// longer one up to the blank or the separator that ends its word. It begins at the line's start,
// behind a blank or a byte of the separator, and ends at the line's end, in front of a blank or
// such a byte: a number is read whole, so a mark glued to its digits (`12%`, `#12`) leaves no
// reading of them; with `cutAnywhere` (a width that may cut a word) it ends anywhere. A semicolon, and with the decimal
// point a comma, part words as the separator does: in columns and by a notation's blank they end every word. The
// separator is judged first, as the readers part a line at it before they read a field: at the separator `e` the line
// `1e6` holds 1 and 6.
inline bool readingIn(double v, std::string_view line, std::string_view separator, bool decimalComma,
                      bool cutAnywhere = false) {
  const auto parts = [&](char c) {
    return c == ';' || (c == ',' && !decimalComma) || separator.find(c) != std::string_view::npos;
  };
  const auto edgeInFront = [&](std::size_t at) {
    if (at == 0 || parts(line[at - 1])) return true;
    for (std::size_t n = 1; n <= 3 && n <= at; ++n) {
      if (blankAt(line, at - n) == n) return true;
    }
    return false;
  };
  const auto edgeBehind = [&](std::size_t at) {
    return cutAnywhere || at == line.size() || parts(line[at]) || blankAt(line, at) > 0 || lineBreakAt(line, at);
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!(oracle::digit(c) || c == '-' || c == '+' || c == '.' || c == ',' || c == '"' || c == '\xE2')) continue;
    if (!edgeInFront(i)) continue;
    for (std::size_t j = i + 1; j <= line.size() && j <= i + 64; ++j) {
      if (!edgeBehind(j)) continue;
      for (const oracle::Reading& r : oracle::readings(line.substr(i, j - i), decimalComma, separator, false, false)) {
        if (r.value == v) return true;
      }
    }
    // A longer number, up to the blank or the separator that ends its word at most.
    std::size_t k = i;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t' &&
           (separator.empty() || line.substr(k, separator.size()) != separator)) {
      ++k;
    }
    for (std::size_t j = i + 65; j <= k; ++j) {
      if (!edgeBehind(j)) continue;
      for (const oracle::Reading& r : oracle::readings(line.substr(i, j - i), decimalComma, separator, false, false)) {
        if (r.value == v) return true;
      }
    }
  }
  return false;
}

// A line reader's answer to line `number`: one of the answers a line may get, one protocol line
// exactly when refused, naming the line; a point's notation stands in its line, and with
// `valuesWhole` (no width or read position that may cut a word) its values are readings of texts
// of its line.
inline void judgeLineAnswer(std::string_view line, long number, int code, const vdm::filetrans::PointValues& point,
                            const std::string& error, std::size_t linesBefore, const Protocol& protocol,
                            const vdm::filetrans::FileOptions& o, bool notation, bool valuesWhole) {
  using namespace vdm::filetrans;
  recordAnswer(code, point, error);
  require(code == kPointRead || code == kReadError || code == kErrorCopied || code == kSkipped ||
              code == kOutsideCopied || code == kOutsideSkipped,
          "a line gets one of the answers a line may get");
  oneLinePerRefusal(code, error, linesBefore, protocol, number);
  if (code != kPointRead) return;
  require(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.h), "a written point is finite");
  const std::string_view sep = o.sourceSeparator;
  if (notation) require(!point.notation.empty() && standsIn(point.notation, line), "a notation stands in its line");
  if (!valuesWhole) return;
  if (!notation) {
    require(readingIn(point.x, line, sep, o.decimalCommaSource), "x is the reading of a number of its line");
    require(readingIn(point.y, line, sep, o.decimalCommaSource), "y is the reading of a number of its line");
  }
  if (o.threeD && point.h != 0.0) {
    // A notation's height found by a width may be cut out of its word.
    const bool cut = notation && (o.widthX > 0 || o.widthH > 0);
    require(readingIn(point.h, line, sep, o.decimalCommaSource, cut),
            "a height is the reading of a number of its line");
  }
}

// One answer of a reader across lines: a point written (read, or outside the value window) with its
// values in the order they stand in the source, or a point refused.
struct StreamAnswer {
  bool written = false;
  double values[3] = {0.0, 0.0, 0.0};
  std::string error;  // a refused point's protocol line
};

// Reads a stream to its end: every call moves on, so the calls end within the stream's size; each
// refused point is one protocol line naming its number among the points read and refused; a
// written notation stands in the stream, a written value is the one reading of a word of it (with
// `valuesWhole`: a width may cut a word otherwise). Gives the answers in order.
template <class Read>
std::vector<StreamAnswer> streamAnswers(std::string_view stream, const vdm::filetrans::FileOptions& o,
                                        const std::vector<Word>& words, bool notation, bool valuesWhole,
                                        Protocol& protocol, Read read) {
  using namespace vdm::filetrans;
  std::vector<StreamAnswer> answers;
  long places = 0;
  const auto wordReads = [&](double v) {
    for (const Word& w : words) {
      if (w.readsAs(v)) return true;
    }
    return false;
  };
  for (std::size_t call = 0;; ++call) {
    require(call <= stream.size() + 2, "every call moves on, so the calls end within the stream's size");
    PointValues point;
    std::string error;
    const std::size_t before = protocol.count;
    const int code = read(point, error);
    recordAnswer(code, point, error);
    require(code == kPointRead || code == kReadError || code == kErrorCopied || code == kSkipped ||
                code == kOutsideSkipped || code == kSourceEnd,
            "a read across lines gets one of the answers a stream may give");
    if (code != kSkipped && code != kSourceEnd) ++places;
    oneLinePerRefusal(code, error, before, protocol, places);
    if (code == kSourceEnd) return answers;
    // A point outside the value window, left out as the user asked, accounts for the words around
    // it as a refused point does.
    if (code == kReadError || code == kErrorCopied || code == kOutsideSkipped) answers.push_back({false, {}, error});
    if (code != kPointRead) continue;
    require(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.h), "a written point is finite");
    if (notation) {
      require(!point.notation.empty() && standsIn(point.notation, stream), "a notation stands in the stream");
      if (o.threeD && point.h != 0.0) require(wordReads(point.h), "a height is the one reading of a word");
      continue;
    }
    if (valuesWhole) {
      require(wordReads(point.x), "x is the one reading of a word of the stream");
      require(wordReads(point.y), "y is the one reading of a word of the stream");
      if (o.threeD) require(wordReads(point.h), "the height is the one reading of a word of the stream");
    }
    answers.push_back({true, {o.swappedSource ? point.y : point.x, o.swappedSource ? point.x : point.y, point.h}, {}});
  }
}

// Across lines, every number word of the stream (a word that reads as one number alone, not
// behind a word that begins with a letter in its field) lies in a written point or is named. A
// written point's values are words of the stream in their order: its first value any word behind
// the point before it that reads as it, each further value the first word behind that reads as it
// (a refused point's words may read as the values of a point behind it, `1 2x` refused in front of
// `1 2` read, so the first value is not the first word that reads as it). A word that goes into no
// written point is named when the reader refused a point after the written point in front of it
// and before the one behind it (or the stream's ends): the only span of a refused point the answers
// show. The fact holds when some such matching of every written point leaves no word unnamed.
inline void everyNumberWordWrittenOrNamed(const std::vector<Word>& words, const std::vector<StreamAnswer>& answers,
                                          std::size_t perPoint) {
  const auto loose = [&](std::size_t j) { return words[j].bare && !words[j].text; };
  // Where the words of the points matched so far may end, each at most once.
  std::vector<bool> reached(words.size() + 1, false);
  reached[0] = true;
  bool namedSince = false;
  for (const StreamAnswer& a : answers) {
    if (!a.written) {
      namedSince = true;
      continue;
    }
    std::vector<bool> next(words.size() + 1, false);
    // Where a point's words end depends on its first word alone: each is tried once.
    std::vector<bool> tried(words.size(), false);
    for (std::size_t at = 0; at < words.size(); ++at) {
      if (!reached[at]) continue;
      // The first value at any word from `at` on up to the first loose word, unless one is named.
      for (std::size_t first = at; first < words.size(); ++first) {
        if (tried[first]) {
          if (!namedSince && loose(first)) break;
          continue;
        }
        tried[first] = true;
        if (words[first].readsAs(a.values[0])) {
          std::size_t k = first + 1;
          bool whole = true;
          for (std::size_t v = 1; v < perPoint && whole; ++v) {
            std::size_t j = k;
            while (j < words.size() && !words[j].readsAs(a.values[v])) ++j;
            for (std::size_t u = k; u < j && whole; ++u) whole = namedSince || !loose(u);
            whole = whole && j < words.size();
            k = j + 1;
          }
          if (whole) next[k] = true;
        }
        if (!namedSince && loose(first)) break;
      }
      // With a point named in front every word behind the first place is tried from there.
      if (namedSince) break;
    }
    reached = std::move(next);
    namedSince = false;
  }
  for (std::size_t at = 0; at <= words.size(); ++at) {
    if (!reached[at]) continue;
    std::size_t j = at;
    while (j < words.size() && (namedSince || !loose(j))) ++j;
    if (j == words.size()) return;
  }
  // The words and the answers, so that a finding reads without a debugger.
  std::fprintf(stderr, "finding: number words (in a text: t):");
  for (const Word& w : words) {
    if (w.bare) std::fprintf(stderr, " %.17g%s", w.value, w.text ? "t" : "");
  }
  std::fprintf(stderr, "\nanswers:");
  for (const StreamAnswer& a : answers) {
    if (a.written) {
      std::fprintf(stderr, " [%.17g %.17g %.17g]", a.values[0], a.values[1], a.values[2]);
    } else {
      std::fprintf(stderr, " [named]");
    }
  }
  std::fprintf(stderr, "\n");
  failed("every number word lies in a written point or is named, whatever words the points are matched to");
}

// Across lines at a separator other than the blank and the tab, a number alone on its line that no
// separator pairs with another and that nothing in front of it takes is named as a refused point
// of its own, for the reason the README gives it: in a source of values (2D: in 3D such a number
// may stand between y and the height's separator) "A value stands apart from every point ...", in a
// source of notations "A number stands apart from every notation ...". Such a number is a word that
// reads as one number alone with no name in its field and no quote; the nearest text in front of
// its line and behind it (blanks and line breaks passed over) is no separator; the word in front
// of it, where one stands, is a number of the same kind among values, and in a source of notations
// holds a letter or a digit (a sign alone in front takes the number behind it). In a source of
// notations it holds more than digits, as four digits may be a map sheet. The fact holds when the
// answers name at least as many points for that reason as there are such numbers.
inline void everyNumberAloneNamedForItsReason(std::string_view stream, const std::vector<Word>& words,
                                              const std::vector<StreamAnswer>& answers, std::string_view separator,
                                              bool notation) {
  const std::size_t first = separator.find_first_not_of(" \t");
  if (first == std::string_view::npos || stream.size() >= (std::size_t{1} << 20)) return;
  // The separator as it stands beside blanks: the blanks at its ends belong to the runs around it.
  const std::string_view core = separator.substr(first, separator.find_last_not_of(" \t") + 1 - first);
  const auto blankOrBreak = [&](std::size_t at) { return lineBreakAt(stream, at) || blankAt(stream, at) > 0; };
  const auto quiet = [](const Word& w) { return w.bare && !w.text && !std::isnan(w.value); };
  std::size_t alone = 0;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const Word& w = words[k];
    const std::string_view text = stream.substr(w.begin, w.end - w.begin);
    if (!quiet(w) || text.find('"') != std::string_view::npos) continue;
    if (notation && text.find_first_not_of("0123456789") == std::string_view::npos) continue;
    // Only blanks beside it on its line.
    std::size_t from = w.begin;
    while (from > 0 && !lineBreakAt(stream, from - 1) && blankAt(stream, from - 1) > 0) --from;
    if (from > 0 && !lineBreakAt(stream, from - 1)) continue;
    std::size_t to = w.end;
    while (to < stream.size() && !lineBreakAt(stream, to) && blankAt(stream, to) > 0) to += blankAt(stream, to);
    if (to < stream.size() && !lineBreakAt(stream, to)) continue;
    // No separator in front of its line or behind it.
    std::size_t before = from;
    while (before > 0 && blankOrBreak(before - 1)) --before;
    if (stream.substr(0, before).ends_with(core)) continue;
    std::size_t behind = to;
    while (behind < stream.size() && blankOrBreak(behind)) ++behind;
    if (stream.substr(behind).starts_with(core)) continue;
    if (k > 0) {
      const Word& prior = words[k - 1];
      const std::string_view priorText = stream.substr(prior.begin, prior.end - prior.begin);
      const bool alnum =
          std::any_of(priorText.begin(), priorText.end(), [](char c) { return oracle::digit(c) || oracle::letter(c); });
      if (notation ? !alnum : !quiet(prior) || priorText.find('"') != std::string_view::npos) continue;
    }
    ++alone;
  }
  if (alone == 0) return;
  const int reason = notation ? vdm::filetrans::kTextNumberApart : vdm::filetrans::kTextValueApart;
  const auto named = static_cast<std::size_t>(std::count_if(answers.begin(), answers.end(), [&](const StreamAnswer& a) {
    return !a.written && notationtokens::says(a.error, reason, runTexts());
  }));
  if (named >= alone) return;
  std::fprintf(stderr, "finding: %zu numbers alone on their lines, %zu points named for standing apart\n", alone,
               named);
  failed(notation ? "a number alone on its line is named as standing apart from every notation"
                  : "a value alone on its line is named as standing apart from every point");
}

// Whether `w` is a plain number by this fact's own small rule, which asks nothing of the program's
// classifier or number grammar: an optional sign, digits, and at most one decimal mark with digits
// on both sides of it ("12", "-7", "612346.5"; not "12%", "#12", "1e2", "12.03.2024").
inline bool plainNumber(std::string_view w, char decimalMark) {
  std::size_t k = !w.empty() && (w[0] == '+' || w[0] == '-') ? 1 : 0;
  const auto digitsFrom = [&](std::size_t& at) {
    const std::size_t from = at;
    while (at < w.size() && w[at] >= '0' && w[at] <= '9') ++at;
    return at > from;
  };
  if (!digitsFrom(k)) return false;
  if (k < w.size() && w[k] == decimalMark) {
    ++k;
    if (!digitsFrom(k)) return false;
  }
  return k == w.size();
}

// Across lines, a plain number (plainNumber()) that stands alone between blanks, separators and
// line ends, with nothing but plain numbers in front of it in its field (since its line's start or
// the separator in front: a name's digits, "Pkt 12", are the name's) and no quote left open in
// front of it, is a value: the reader writes it in a point or names it, and never notes it passed
// as text. `bytes` is the whole file, its text from `start` on; `separator` empty where blanks part
// the values (by the blank or by width). Words are cut and judged by the rule above alone, so that
// a classifier that takes a glued mark, or a cut that reads a carriage return as a letter, cannot
// bend the fact that judges them.
inline void plainNumberNeverText(std::string_view bytes, std::int64_t start, std::string_view separator,
                                 bool decimalComma, const vdm::test::LedgerCheck& ledger) {
  const char mark = decimalComma ? ',' : '.';
  bool onlyNumbers = true;  // every word in front of here in the field is a plain number
  bool quoteOpen = false;
  for (auto at = static_cast<std::size_t>(start); at < bytes.size();) {
    if (lineBreakAt(bytes, at)) {
      onlyNumbers = true;
      ++at;
      continue;
    }
    if (!separator.empty() && bytes.substr(at, separator.size()) == separator) {
      if (separator.find_first_not_of(" \t") != std::string_view::npos) onlyNumbers = true;
      at += separator.size();
      continue;
    }
    if (const std::size_t n = blankAt(bytes, at)) {
      at += n;
      continue;
    }
    std::size_t end = at;
    while (end < bytes.size() && !lineBreakAt(bytes, end) && blankAt(bytes, end) == 0 &&
           (separator.empty() || bytes.substr(end, separator.size()) != separator)) {
      ++end;
    }
    const std::string_view word = bytes.substr(at, end - at);
    const bool plain = plainNumber(word, mark);
    if (plain && onlyNumbers && !quoteOpen &&
        ledger.notedAs(static_cast<std::int64_t>(at), static_cast<std::int64_t>(end), vdm::filetrans::WordFate::Text)) {
      std::fprintf(stderr, "finding: the plain number \"%.*s\" at byte %zu stands alone and is noted as text\n",
                   static_cast<int>(std::min<std::size_t>(word.size(), 60)), word.data(), at);
      failed("a plain number that stands alone is written in a point or named, never passed as text");
    }
    onlyNumbers = onlyNumbers && plain;
    if (std::count(word.begin(), word.end(), '"') % 2 != 0) quoteOpen = !quoteOpen;
    at = end;
  }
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
