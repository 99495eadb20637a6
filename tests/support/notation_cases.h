// The generator of word cases for the readers of notations and for the column reader: each source
// is built from the tokens it chose (four points, one a line, and one word of a kind in one place at
// one of them), and beside each word it writes that word's fate, taken from one table of kind ×
// place for notations (the column reader's fates are the lines' row of the values' table, but for
// text inside the columns): in point i, refused at answer i with one of the reasons the cell names,
// or text. The reader's answers and
// its word ledger are both held to what the generator wrote; nothing here asks the program what a
// word is. Shares the blanks, line ends, code page and the judge of lines with word_cases.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_grid.h"
#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "helpers/fieldseparator.h"
#include "ledger_check.h"
#include "point_answers.h"
#include "reader_factory.h"
#include "word_cases.h"

namespace notationcases {

using casegrid::Answer;
using casegrid::ascii;
using casegrid::inCodePage;
using casegrid::kInnerBlanks;
using casegrid::kLineEnds;
using casegrid::OpenCell;
using casegrid::Reply;
using pointanswers::placeNamed;
using vdm::test::ExpectedWord;
using Reader = vdm::test::ReaderKind;

// The kinds of words beside notations. Text: a code, a name with its digits (ASCII, beyond ASCII,
// CJK), a quoted name with a blank and digits, a remark with a lone mark inside. A remark ending in
// a mark, a lone sign. A number. A number-like word (a date, a time, a floor, a mark or a unit
// glued to digits). A notation with text glued to it that a number may start with, and one with a
// quote glued behind it that no quote opened.
enum class Kind { Code, Name, Quoted, Remark, RemarkMark, Sign, Number, NumberLike, Glued, QuoteGlued };
inline constexpr Kind kKinds[] = {Kind::Code, Kind::Name,   Kind::Quoted,     Kind::Remark, Kind::RemarkMark,
                                  Kind::Sign, Kind::Number, Kind::NumberLike, Kind::Glued,  Kind::QuoteGlued};
inline const char* nameOf(Kind k) {
  constexpr const char* names[] = {
      "code",        "name",   "quoted name",      "remark",         "remark ending in a mark",
      "parted sign", "number", "number-like word", "glued notation", "notation with a quote glued"};
  return names[static_cast<int>(k)];
}

// What may be glued to a notation, by character class: every printable ASCII character that is no
// letter, digit or blank, but the quote (a kind of its own), the semicolon (it parts a notation's
// words as a blank does) and `_` (the generator's blank between a word's parts); and characters beyond
// ASCII: a letter, a unit, a fraction, a superscript digit, a currency sign, a CJK letter.
inline const std::vector<std::string>& glueCharacters() {
  static const std::vector<std::string> glue = [] {
    std::vector<std::string> out;
    for (char c = 0x21; c < 0x7F; ++c) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (!alnum && c != '"' && c != ';' && c != '_') out.emplace_back(1, c);
    }
    for (const char* beyond : {"\xC3\xA9", "\xC2\xB0", "\xC2\xBD", "\xC2\xB2", "\xE2\x82\xAC", "\xE6\x9D\xB1"})
      out.emplace_back(beyond);
    return out;
  }();
  return glue;
}

// Words built from a notation and each glue character: glued behind it (alone, and in front of a
// number: what may be its height), or, for a compact notation, each ASCII one in front of it.
inline const std::vector<std::string>& gluedWords(bool sheets, bool inFront) {
  static const auto make = [](std::string_view notation, bool front) {
    std::vector<std::string> out;
    for (const std::string& g : glueCharacters()) {
      if (front) {
        // A letter beyond ASCII in front begins a name; a mark makes a word that starts like a
        // number or holds a digit outside a name.
        if (static_cast<unsigned char>(g[0]) < 0x80) out.push_back(g + std::string(notation));
      } else {
        out.push_back(std::string(notation) + g);
        out.push_back(std::string(notation) + g + "12.5");
      }
    }
    return out;
  };
  static const std::vector<std::string> compact = make("32UMV1234512345", false);
  static const std::vector<std::string> sheet = make("3546 NW12", false);
  static const std::vector<std::string> front = make("32UMV1234512345", true);
  return inFront ? front : sheets ? sheet : compact;
}

// The words of each kind, in UTF-8; `_` stands for the blank the case puts between a word's parts.
// A glued notation is one of the reader's own system. `turn` rotates the words built from character
// classes, so that each reader meets others first: each cell takes its words in turn from the first.
inline std::vector<std::string_view> samplesOf(Kind k, bool sheets, std::size_t turn = 0) {
  const auto rotated = [&](std::vector<std::string_view> fixed, const std::vector<std::string>& built) {
    for (std::size_t i = 0; i < built.size(); ++i) fixed.push_back(built[(i + turn * 7) % built.size()]);
    return fixed;
  };
  switch (k) {
    case Kind::Code:
      // In code page 1252 the last byte of `Maß` would begin a character of two bytes in UTF-8:
      // the no-break space behind it is a blank all the same (the last word of a kind is the one
      // the sources with that blank meet on a line further on). Infinity and not-a-number written
      // out are words of letters beside notations too.
      return {"GR", "BM", "inf", "NaN", "Infinity", "Ma\xC3\x9F"};
    case Kind::Name:
      return {"Pkt_12",
              "S\xC3\xBC"
              "d_2",
              "\xE6\x9D\xB1\xE4\xBA\xAC_2",
              "Stra\xC3\x9F"
              "e_7",
              "Pkt_1"};
    case Kind::Quoted:
      return {"\"P 1\"", "\"Pkt 12\"", "\"12.03.2024\""};
    case Kind::Remark:
      return {"Weg_\xE2\x80\x93_Steg", "a_-_b"};
    case Kind::RemarkMark:
      return {"Weg_\xE2\x80\x93", "Weg_-"};
    case Kind::Sign:
      return {"-", "\xE2\x88\x92"};
    case Kind::Number:
      return {"5.5", "1e2", "-7"};
    case Kind::NumberLike:
      // A mark glued in front of a compact notation, which begins with digits, makes a word that
      // starts like a number.
      if (sheets) return {"12.03.2024", "10:00:00", "3.OG", "12%", "12.5m"};
      return rotated({"12.03.2024", "10:00:00", "3.OG", "12%", "12.5m"}, gluedWords(false, true));
    case Kind::Glued:
      if (sheets) return rotated({"3546 NW12-7.5"}, gluedWords(true, false));
      return rotated({"32UMV1234512345-7.5", "32UMV1234512345.5"}, gluedWords(false, false));
    case Kind::QuoteGlued:
      if (sheets) return {"3546 NW12\"5\""};
      return {"32UMV1234512345\"5\""};
  }
  return {};
}

inline double numberValue(std::string_view w) {
  if (w == "5.5") return 5.5;
  if (w == "1e2") return 100.0;
  return -7.0;
}

// Where the word stands: on a line of its own in front of the point's line, in front of the
// notation, between the notation and its height (3D), behind the point's last word.
enum class Place { Alone, InFront, Between, Behind };
inline constexpr Place kPlaces[] = {Place::Alone, Place::InFront, Place::Between, Place::Behind};
inline const char* nameOf(Place p) {
  constexpr const char* names[] = {"alone on its line", "in front of the notation",
                                   "between the notation and its height", "behind the point"};
  return names[static_cast<int>(p)];
}

// How a reader finds its notations: across lines at a separator, across lines by width or by a
// sheet's blank, one a line at a separator (CSV too), one a line by a sheet's blank, one a line in
// columns.
enum class Mode { AcrossSeparator, AcrossFound, LineSeparator, LineFound, LineColumn };

// What a word is made of: text, which opens no point; refused alone, a point of its own that takes
// nothing with it; refused with the point it stands in, which takes all its words; its line refused
// with every word on it; a number that is the point's height (the height written behind it kept
// with the record); one a line alone on its line, passed over or named at its line.
enum class Outcome { Text, RefusedAlone, RefusedWithPoint, DamagedLine, Height, PassedOrNamed };
struct Cell {
  Outcome outcome;
  std::vector<int> reasons = {};  // none: any
};

// The one table, kind × place, for every notation reader; `mode` says how the reader finds its
// notations, `sheetFirst` whether a sheet with its quadrant is the notation whatever stands in
// front of it (found by its blank, or at the blank separator), `blankSeparator` whether the blank
// is the separator.
//
// Across lines a word that is no value passes in front of a notation, alone on its line and behind
// the point, and a lone mark with no value right behind it is such text; a number or a number-like
// word that stands in no point is named standing apart from every notation; a notation with glued
// text is a point of its own refused for two readings (at the blank separator in 3D, where nothing
// parts it from the notation behind it, that notation is its height and goes with it; a word glued
// to a sheet's quadrant takes the rest of its line, at every separator and by the blank). Between a
// notation and its height the word behind the separator is the height, whatever it holds: text
// or a glued notation refuses the point for its height, a number behind it gives it two readings,
// a parted sign goes with its digits. Found by width or by a sheet's blank the height is the first
// word that starts like a number: text passes, a glued notation there refuses the point for its
// height and goes with it. A word that may be a number behind the point gives the notation two
// readings.
//
// One a line the fields are taken by their place: a word in the notation's field refuses its line
// (but any word but a glued sheet passes in front of a sheet found by its blank), a number in the
// height's field is the height, any other word there refuses the line; behind the point a field is
// kept with the record, and by a sheet's blank in 3D a word that may be a number there gives the
// height two readings (the height's field runs to the line's end). In columns the notation is the
// word that holds the line's first digit: a word with no digit in front of it passes, any other
// refuses the line; behind the point the rest of the line is kept with the record.
inline Cell cellOf(Kind k, Place p, Mode m, bool sheetFirst, bool threeD, bool blankSeparator, bool sheets = false) {
  using namespace vdm::filetrans;
  const bool text = k == Kind::Code || k == Kind::Name || k == Kind::Quoted || k == Kind::Remark;
  const bool lone = k == Kind::Sign || k == Kind::RemarkMark;
  const bool glued = k == Kind::Glued || k == Kind::QuoteGlued;
  const std::vector<int> twoReadings = {kTextNotationValueBehind, kTextValueAmbiguous, kTextHeightNotANumber,
                                        kTextNotationWithoutSeparator};
  if (m == Mode::LineColumn) {
    // In 3D the height's field runs to the line's end: behind the height only words without a
    // digit or a sign pass.
    const bool noDigit = k == Kind::Code || k == Kind::Remark || lone;
    const bool noDigitNoSign = k == Kind::Code || k == Kind::Remark || k == Kind::RemarkMark;
    if (p == Place::Alone) return {Outcome::PassedOrNamed};
    if (p == Place::InFront) return {noDigit ? Outcome::Text : Outcome::DamagedLine};
    if (p == Place::Behind && (!threeD || noDigitNoSign)) return {Outcome::Text};
    if (p == Place::Behind) {
      return {Outcome::RefusedWithPoint, {kTextHeightNotANumber, kTextValueAmbiguous, kTextNotationValueBehind}};
    }
    if (k == Kind::Code || k == Kind::Remark) return {Outcome::Text};
    if (lone) return {Outcome::RefusedWithPoint, {kTextValueSign, kTextHeightNotANumber}};
    return {Outcome::RefusedWithPoint, {kTextHeightNotANumber, kTextValueAmbiguous, kTextQuoteOpen}};
  }
  if (m == Mode::LineSeparator || m == Mode::LineFound) {
    if (p == Place::Alone) return {Outcome::PassedOrNamed};
    if (p == Place::InFront) return {sheetFirst && !glued ? Outcome::Text : Outcome::DamagedLine};
    if (p == Place::Behind) {
      if (m == Mode::LineFound && threeD && !text && !lone) {
        return {Outcome::RefusedWithPoint, {kTextHeightNotANumber, kTextValueAmbiguous, kTextNotationValueBehind}};
      }
      return {Outcome::Text};
    }
    if (m == Mode::LineSeparator) return {k == Kind::Number ? Outcome::Height : Outcome::DamagedLine};
    if (text) return {Outcome::Text};
    if (lone) return {Outcome::RefusedWithPoint, {kTextValueSign, kTextHeightNotANumber}};
    return {Outcome::RefusedWithPoint, {kTextHeightNotANumber, kTextValueAmbiguous}};
  }
  switch (p) {
    case Place::Alone:
    case Place::InFront:
      if (text || lone) return {Outcome::Text};
      // A word glued to a sheet's quadrant takes the rest of its line, the sheet behind it too.
      if (glued && p == Place::InFront && ((threeD && blankSeparator) || sheets)) {
        std::vector<int> reasons = twoReadings;
        reasons.push_back(kTextPointNotANumber);
        return {Outcome::RefusedWithPoint, reasons};
      }
      if (glued) return {Outcome::RefusedAlone, twoReadings};
      return {Outcome::RefusedAlone, {kTextNumberApart}};
    case Place::Between:
      if (k == Kind::Number) return {Outcome::RefusedWithPoint, {kTextValueAmbiguous}};
      if (lone) return {Outcome::RefusedWithPoint, {kTextValueSign, kTextHeightNotANumber}};
      if (text && m == Mode::AcrossFound) return {Outcome::Text};
      return {Outcome::RefusedWithPoint, {kTextHeightNotANumber}};
    case Place::Behind:
      if (text || lone) return {Outcome::Text};
      if (glued) return {Outcome::RefusedAlone, twoReadings};
      return {Outcome::RefusedWithPoint, {kTextNotationValueBehind, kTextValueAmbiguous}};
  }
  return {Outcome::Text};
}

// The readers of notations: compact ones and sheets with their quadrant, across lines and one a
// line, at separators, by width and by a sheet's blank, and in CSV.
using casegrid::ReaderAt;
inline constexpr ReaderAt kReaders[] = {{Reader::NotationAcrossSeparator, ";"},
                                        {Reader::NotationAcrossSeparator, ","},
                                        {Reader::NotationAcrossSeparator, "|"},
                                        {Reader::NotationAcrossSeparator, "\xC2\xA6"},
                                        {Reader::NotationAcrossSeparator, "\xC2\xA7"},
                                        {Reader::NotationAcrossSeparator, " "},
                                        {Reader::NotationAcrossSeparator, "\t"},
                                        {Reader::NotationAcrossWidth, ""},
                                        {Reader::BlankAcrossSeparator, ";"},
                                        {Reader::BlankAcrossSeparator, "|"},
                                        {Reader::BlankAcrossSeparator, " "},
                                        {Reader::BlankAcrossBlank, ""},
                                        {Reader::NotationLineSeparator, ";"},
                                        {Reader::NotationLineSeparator, " "},
                                        {Reader::BlankLineSeparator, ";"},
                                        {Reader::BlankLineSeparator, " "},
                                        {Reader::BlankLineBlank, ""},
                                        {Reader::NotationCsv, ";"},
                                        {Reader::NotationCsv, ","},
                                        {Reader::NotationLineColumn, ""}};

inline Mode modeOf(Reader r) {
  if (r == Reader::NotationLineColumn) return Mode::LineColumn;
  const bool sep = vdm::test::bySeparator(r);
  if (vdm::test::acrossLines(r)) return sep ? Mode::AcrossSeparator : Mode::AcrossFound;
  return sep ? Mode::LineSeparator : Mode::LineFound;
}
inline bool sheetFirst(const ReaderAt& r) {
  return vdm::test::withBlank(r.reader) && (r.separator == " " || !vdm::test::bySeparator(r.reader));
}
inline std::string readerName(const ReaderAt& r) {
  const std::string_view s = r.separator;
  if (s.empty()) return vdm::test::nameOf(r.reader);
  return std::string(vdm::test::nameOf(r.reader)) + " at \"" +
         std::string(s == "\t"  ? "\\t"
                     : s == " " ? "blank"
                                : s) +
         "\"";
}

using Case = casegrid::CaseOf<Kind, Place>;
inline constexpr std::size_t kPoints = 4;

// The four points: compact notations, sheets with their quadrant, and their heights.
inline constexpr std::string_view kCompact[kPoints] = {"32UMU1234567890", "33UUP0987654321", "31UDQ4812",
                                                       "32UMV5432109876"};
inline constexpr std::string_view kSheets[kPoints] = {"3546 NW412", "3547 SO", "4711 NO1", "3548 SE23"};
// No height has three digits in front of its mark: a number in front of it could group with them.
inline constexpr std::string_view kHeightText[kPoints] = {"12.5", "7", "99.125", "88.25"};
inline constexpr double kHeightOf[kPoints] = {12.5, 7.0, 99.125, 88.25};

inline std::vector<std::string_view> samplesOf(const Case& c) {
  return samplesOf(c.kind, vdm::test::withBlank(kReaders[c.reader].reader), c.reader * 2 + (c.threeD ? 1 : 0));
}

// Whether the case is one: a word between the notation and its height only in 3D; in code page
// 1252 only where the source holds a byte beyond ASCII and every character has a byte there; at the
// blank separator and the tab, and where notations are found by a sheet's blank, a word's parts
// parted by a blank of one byte.
inline bool makesCase(const Case& c) {
  if (c.place == Place::Between && !c.threeD) return false;
  const std::vector<std::string_view> samples = samplesOf(c);
  if (c.sample >= samples.size()) return false;
  const std::string_view word = samples[c.sample];
  const std::string_view separator = kReaders[c.reader].separator;
  // A separator glued to a notation parts it from what is glued.
  if (!separator.empty() && separator != " " && word.find(separator) != std::string_view::npos) return false;
  const bool oneByteBlank = separator == " " || separator == "\t" || separator.empty();
  if (oneByteBlank && c.blank != 0) return false;
  return !c.codePage || casegrid::worthCodePage(word, kInnerBlanks[c.blank], separator, c.noBreak);
}

// One expected answer: a notation written with its height, or a point refused and named at its
// place with one of `reasons`.
struct Want {
  bool written = true;
  std::string notation;
  double h = 0.0;
  std::vector<int> reasons = {};  // none: any
  long line = 0;                  // one a line, the line it names; else its answer's number
  bool ownText = false;           // written as a notation of the word's own text (`notation`)
};
using Reading = casegrid::ReadingOf<Want>;
struct Built {
  std::string source;
  std::vector<Reading> readings;
};

// The source of a case and what the table makes of it.
inline Built build(const Case& c) {
  using Is = ExpectedWord::Is;
  const ReaderAt& r = kReaders[c.reader];
  const Mode mode = modeOf(r.reader);
  const bool bySeparator = mode == Mode::AcrossSeparator || mode == Mode::LineSeparator;
  const bool across = mode == Mode::AcrossSeparator || mode == Mode::AcrossFound;
  const std::string gap = bySeparator ? std::string(r.separator) : std::string(" ");
  const std::string lineEnd = c.lineEnd == 1 ? "\r\n" : "\n";
  const bool finalEnd = c.lineEnd != 2;
  const std::string_view sample = samplesOf(c)[c.sample];
  const bool sheets = vdm::test::withBlank(r.reader);
  const Cell cell = cellOf(c.kind, c.place, mode, sheetFirst(r), c.threeD, r.separator == " ", sheets);
  // Across lines at a separator, the word between a notation and its height shares the height's
  // field; so does a parted sign with the digits behind it everywhere.
  const bool lone = c.kind == Kind::Sign || c.kind == Kind::RemarkMark;
  const std::string wordGap =
      (mode == Mode::AcrossSeparator && c.place == Place::Between) || (lone && c.place == Place::Between)
          ? std::string(" ")
          : gap;

  Built b;
  casegrid::SourceWriter w{b.source, c.codePage, c.noBreak};
  const auto put = [&](std::string_view utf8) { w.put(utf8); };
  const auto token = [&](std::string_view utf8, int role, std::size_t point) { w.token(utf8, role, point); };
  const std::vector<casegrid::Token>& tokens = w.tokens;
  // Every part of the word is refused with it, but for a remark ending in a mark found by width or
  // by a sheet's blank, whose words in front of the mark stay text.
  const bool refusesWord =
      cell.outcome != Outcome::Text && cell.outcome != Outcome::Height && cell.outcome != Outcome::PassedOrNamed;
  const auto word = [&]() {
    const bool whole = c.kind == Kind::Quoted || c.kind == Kind::Glued || c.kind == Kind::QuoteGlued;
    w.word(sample, whole, kInnerBlanks[c.blank], c.at, [&](bool last) {
      const bool textPart = !whole && c.kind == Kind::RemarkMark && !last && across &&
                            !(mode == Mode::AcrossSeparator && c.place == Place::Between);
      return refusesWord && !textPart ? -2 : -1;
    });
  };
  for (std::size_t k = 0; k < kPoints; ++k) {
    const bool here = k == c.at;
    if (here && c.place == Place::Alone) {
      word();
      put(lineEnd);
    }
    if (here && c.place == Place::InFront) {
      word();
      // A glued notation in front of another stands in its field, with no separator of its own.
      put(mode == Mode::AcrossSeparator && (c.kind == Kind::Glued || c.kind == Kind::QuoteGlued) ? " " : gap);
    }
    token(sheets ? kSheets[k] : kCompact[k], 0, k);
    if (mode == Mode::AcrossSeparator) put(r.separator);
    if (c.threeD) {
      if (mode != Mode::AcrossSeparator) put(gap);
      if (here && c.place == Place::Between) {
        word();
        put(wordGap);
      }
      token(kHeightText[k], 1, k);
    }
    if (here && c.place == Place::Behind) {
      // Across lines at a separator in 2D the word stands right behind the notation's separator.
      if (mode != Mode::AcrossSeparator) {
        put(gap);
      } else if (c.threeD) {
        put(" ");
      }
      word();
    }
    if (k + 1 < kPoints || finalEnd) put(lineEnd);
  }

  // The answers in order, the word's own answer in front of its point's where it stands in front
  // of it, and each word's fate; one a line, a word alone on its line is named there or passed.
  // One a line in 2D, a word in the notation's field may be written as a notation of its own text,
  // which the transformation names; in front of the notation, the notation's field is then kept.
  const bool mayBeOwnText =
      !across && !c.threeD && (c.place == Place::Alone || c.place == Place::InFront) && cell.outcome != Outcome::Text;
  const auto reading = [&](bool aloneNamed, bool ownText = false) {
    Reading out;
    long answer = 0;
    for (std::size_t k = 0; k < kPoints; ++k) {
      const bool here = k == c.at;
      const long line = across ? 0 : static_cast<long>(k) + 1 + (c.place == Place::Alone && c.at <= k ? 1 : 0);
      long wordAnswer = -1;
      const bool ownAnswer =
          here && (cell.outcome == Outcome::RefusedAlone || (cell.outcome == Outcome::PassedOrNamed && aloneNamed));
      if (ownAnswer && c.place != Place::Behind) {
        wordAnswer = answer++;
        out.answers.push_back({false, {}, 0.0, cell.reasons, across ? 0 : line - 1});
      }
      if (ownText && here && c.place == Place::Alone) {
        wordAnswer = answer++;
        out.answers.push_back({true, std::string(sample), 0.0, {}, line - 1, true});
      }
      if (ownText && here && c.place == Place::InFront) {
        const long own = answer++;
        out.answers.push_back({true, std::string(sample), 0.0, {}, line, true});
        for (const casegrid::Token& t : tokens) {
          if (t.point == k) out.words.push_back({t.from, t.to, t.role < 0 ? Is::InPoint : Is::Text, own});
        }
        continue;
      }
      const long pointAnswer = answer++;
      const bool refused = here && (cell.outcome == Outcome::RefusedWithPoint || cell.outcome == Outcome::DamagedLine);
      double h = c.threeD ? kHeightOf[k] : 0.0;
      if (here && cell.outcome == Outcome::Height) h = numberValue(sample);
      out.answers.push_back(refused ? Want{false, {}, 0.0, cell.reasons, line}
                                    : Want{true, std::string(sheets ? kSheets[k] : kCompact[k]), h, {}, line});
      if (ownAnswer && c.place == Place::Behind) {
        wordAnswer = answer++;
        out.answers.push_back({false, {}, 0.0, cell.reasons, line});
      }
      if (refused) wordAnswer = pointAnswer;
      for (const casegrid::Token& t : tokens) {
        if (t.point != k) continue;
        if (t.role < 0 && ownText) {
          out.words.push_back({t.from, t.to, Is::InPoint, wordAnswer});
        } else if (t.role == -1 && (cell.outcome != Outcome::PassedOrNamed || !aloneNamed)) {
          out.words.push_back({t.from, t.to, cell.outcome == Outcome::Height ? Is::InPoint : Is::Text, pointAnswer});
        } else if (t.role < 0) {
          out.words.push_back({t.from, t.to, Is::Refused, wordAnswer});
        } else if (refused) {
          out.words.push_back({t.from, t.to, Is::Refused, pointAnswer});
        } else if (t.role == 1 && here && cell.outcome == Outcome::Height) {
          out.words.push_back({t.from, t.to, Is::Text});
        } else {
          out.words.push_back({t.from, t.to, Is::InPoint, pointAnswer});
        }
      }
    }
    return out;
  };
  b.readings.push_back(reading(true));
  if (cell.outcome == Outcome::PassedOrNamed) b.readings.push_back(reading(false));
  if (mayBeOwnText) b.readings.push_back(reading(false, true));
  return b;
}

inline vdm::filetrans::FileOptions optionsOf(const Case& c) {
  const ReaderAt& r = kReaders[c.reader];
  return vdm::test::optionsFor(r.reader, casegrid::optionsAt(r, c.codePage, c.threeD));
}

// The cell of a case: its reader, 2D or 3D, its word's kind and its place.
inline std::string cellKey(const Case& c) {
  return casegrid::cellKeyOf(readerName(kReaders[c.reader]), c.threeD, nameOf(c.kind), nameOf(c.place), c.noBreak);
}

// Whether the case is one (makesCase), and where its blanks between words are the code page's
// no-break space, whether its source holds one.
inline bool isCase(const Case& c) {
  return makesCase(c) && (!c.noBreak || build(c).source.find('\xA0') != std::string::npos);
}

// Every case over the readers, the kinds and the places (case_grid.h).
inline std::vector<Case> everyCase() {
  return casegrid::everyCaseOf<Case>(
      std::size(kReaders), std::span<const Kind>(kKinds), std::span<const Place>(kPlaces), kPoints,
      [](std::size_t reader, Kind kind) {
        return samplesOf(kind, vdm::test::withBlank(kReaders[reader].reader), reader * 2).size();
      },
      [](Case& c) {
        const std::string_view separator = kReaders[c.reader].separator;
        if (separator == " " || separator == "\t" || separator.empty()) c.blank = 0;
        // In code page 1252 a blank there is.
        if (c.codePage && !makesCase(c) && c.blank != 0) c.blank = 1;
      },
      isCase);
}

inline Reply run(const Case& c, const Built& b, const vdm::filetrans::RunTexts& texts) {
  return casegrid::runHeldTo(kReaders[c.reader].reader, optionsOf(c), b.source, b.readings, texts);
}

// Whether a notation written is the word `sample` (`_` where its parts are parted) as it stands,
// in UTF-8 or code page 1252: its characters in order, whatever blanks and quotes stand around them.
inline bool sameLetters(std::string_view notation, std::string_view sample) {
  const auto letters = [](std::string_view t) {
    std::string out;
    for (std::size_t k = 0; k < t.size(); ++k) {
      bool skipped = false;
      for (const std::string_view blank : {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"}) {
        if (t.compare(k, blank.size(), blank) == 0) {
          k += blank.size() - 1;
          skipped = true;
          break;
        }
      }
      const char ch = t[k];
      if (!skipped && ch != ' ' && ch != '_' && ch != '"' && ch != '\t' && ch != '\xA0') out += ch;
    }
    return out;
  };
  const std::string want = letters(sample);
  const std::optional<std::string> inPage = inCodePage(want);
  return letters(notation) == want || (inPage && letters(notation) == *inPage);
}

// Whether the answers are the reading's, in order: each notation with its height, each refusal
// named at its place with one of its reasons.
inline bool agree(const Reading& r, const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts) {
  return casegrid::agreeInOrder(r.answers, answers, texts, [](const Want& w, const Answer& a) {
    if (w.ownText) return a.h == 0.0 && sameLetters(a.notation, w.notation);
    return a.notation == w.notation && a.h == w.h;
  });
}

// What is wrong with a run, empty where its answers (held to a reading by `agree`) and its ledger
// are one of `readings`.
template <class Readings, class Agree>
std::string judgedBy(const Readings& readings, const Reply& r, Agree agree) {
  if (!r.answers) return "no end, or a protocol line that is no refused point's one line";
  std::string first;
  for (std::size_t k = 0; k < readings.size(); ++k) {
    const bool answersAgree = agree(readings[k], *r.answers);
    if (answersAgree && r.ledgerFaults[k].empty()) return {};
    // The fault of the first reading whose answers agree, else of the first.
    if (answersAgree && (first.empty() || first == "answers")) first = "ledger: " + r.ledgerFaults[k];
    if (first.empty()) first = "answers";
  }
  return first;
}

// What is wrong with the run of a case, empty where its answers and its ledger are one reading the
// table allows.
inline std::string judged(const Built& b, const Reply& r, const vdm::filetrans::RunTexts& texts) {
  return judgedBy(b.readings, r, [&](const Reading& reading, const std::vector<Answer>& answers) {
    return agree(reading, answers, texts);
  });
}

// The reasons a refusal beside notations may give, to show what a run said.
inline constexpr int kReasons[] = {
    vdm::filetrans::kTextValueSign,         vdm::filetrans::kTextValueAmbiguous,
    vdm::filetrans::kTextValueRange,        vdm::filetrans::kTextPointNotANumber,
    vdm::filetrans::kTextNotANumber,        vdm::filetrans::kTextHeightNotANumber,
    vdm::filetrans::kTextHeightDecimalMark, vdm::filetrans::kTextNotationWithoutSeparator,
    vdm::filetrans::kTextNumberApart,       vdm::filetrans::kTextNotationValueBehind,
    vdm::filetrans::kTextValueMissing,      vdm::filetrans::kTextTooFewFields,
    vdm::filetrans::kTextLineTooFewFields,  vdm::filetrans::kTextValueApart,
    vdm::filetrans::kTextQuoteOpen,         vdm::filetrans::kTextQuoteInValue,
    vdm::filetrans::kTextBlankBeforeQuote,  vdm::filetrans::kTextValueAloneMayShift};

// The answers in short: a notation and its height, or "[i for r]" with the reasons the line says.
inline std::string shown(const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts) {
  return casegrid::shown(answers, texts, kReasons);
}

// The column reader: values in columns, one point a line, each value at its column, a blank or a
// line break ending it. Its words and places are the values' (word_cases.h), and so is its table:
// the lines' row, the fields taken by their place on the line.
namespace columns {

// The blank separator one a line stands for the columns in word_cases.h's tables: the same words
// parted by the same blanks.
inline std::size_t blankReader() {
  for (std::size_t k = 0; k < std::size(wordcases::kReaders); ++k) {
    if (wordcases::kReaders[k].reader == Reader::ValuesLineSeparator && wordcases::kReaders[k].separator == " ") {
      return k;
    }
  }
  return 0;
}

inline std::string cellKey(const wordcases::Case& c) {
  return casegrid::cellKeyOf("values in columns", c.threeD, wordcases::nameOf(c.kind), wordcases::nameOf(c.place),
                             c.noBreak);
}

// Every case of the columns: each kind in each place at each of the four points, 2D and 3D, each
// line end, UTF-8 and code page 1252, the words and blanks taking turns.
inline std::vector<wordcases::Case> everyCase() {
  std::vector<wordcases::Case> out;
  for (const wordcases::Case& c : wordcases::everyCase()) {
    if (c.reader == blankReader()) out.push_back(c);
  }
  return out;
}

inline wordcases::Built build(const wordcases::Case& c) {
  using wordcases::Place;
  const std::string_view sample = wordcases::samplesOf(c.kind)[c.sample];
  const wordcases::Cell cell = wordcases::cellOf(c.kind, c.place, true);
  wordcases::Built b;
  casegrid::SourceWriter w{b.source, c.codePage, c.noBreak};
  const std::vector<casegrid::Token>& tokens = w.tokens;
  const auto word = [&]() {
    w.word(sample, c.kind == wordcases::Kind::Quoted, kInnerBlanks[c.blank], c.at, [](bool) { return -1; });
  };
  wordcases::writePoints(c, w, " ", " ", word);
  // A value's field begins at the word that holds its first digit: a word with no digit in front of
  // x, or digits alone behind a name's word, go with the text in front and the point is read; any
  // other word in front of x or between the values refuses the line whole (never read in part).
  const bool passesInFront =
      c.place == Place::InFront &&
      (c.kind == wordcases::Kind::Code || c.kind == wordcases::Kind::Name || c.kind == wordcases::Kind::Remark);
  if (!passesInFront) {
    b.readings = wordcases::linesReadings(c, cell, sample, [&](auto&& each) {
      for (const casegrid::Token& t : tokens) each(t.from, t.to, t.role, t.point);
    });
    return b;
  }
  wordcases::Reading reading;
  for (std::size_t k = 0; k < wordcases::kPoints; ++k) {
    reading.answers.push_back({true,
                               wordcases::kValueOf[k][0],
                               wordcases::kValueOf[k][1],
                               c.threeD ? wordcases::kValueOf[k][2] : 0.0,
                               {},
                               static_cast<long>(k) + 1});
  }
  for (const casegrid::Token& t : tokens) {
    reading.words.push_back(
        {t.from, t.to, t.role < 0 ? ExpectedWord::Is::Text : ExpectedWord::Is::InPoint, static_cast<long>(t.point)});
  }
  b.readings.push_back(reading);
  return b;
}

inline vdm::filetrans::FileOptions optionsOf(const wordcases::Case& c) {
  vdm::filetrans::FileOptions o;
  if (c.codePage) o.sourceSeparator = vdm::separatorInAnsi(o.sourceSeparator);
  o.threeD = c.threeD;
  o.readPosition = 1;
  // Columns wider than any value: a blank or a line break ends each.
  o.widthX = o.widthY = o.widthH = 99;
  return vdm::test::optionsFor(Reader::ValuesLineColumn, o);
}

inline Reply run(const wordcases::Case& c, const wordcases::Built& b, const vdm::filetrans::RunTexts& texts) {
  return casegrid::runHeldTo(Reader::ValuesLineColumn, columns::optionsOf(c), b.source, b.readings, texts);
}

// What is wrong with the run of a column case, judged as word_cases.h judges lines.
inline std::string judged(const wordcases::Built& b, const Reply& r, const vdm::filetrans::RunTexts& texts) {
  return judgedBy(b.readings, r, [&](const wordcases::Reading& reading, const std::vector<Answer>& answers) {
    return wordcases::agree(reading, answers, texts);
  });
}

}  // namespace columns

// The cells the readers do not yet read as the table says, each with what it gave when the list
// was written; a cell read wholly as the table says leaves the list (the unit test fails while it
// is on it).
inline const std::vector<OpenCell>& openCells() {
  static const std::vector<OpenCell> open = {
#include "open_notation_cells.inc"
  };
  return open;
}

}  // namespace notationcases
