// The generator of word cases for the readers of values, across lines and one point a line: each
// source is built from the tokens it chose (four points, one a line, and one word of a kind in one
// place at one of them), and beside each word it writes that word's fate, taken from one table of
// kind × place: in point i, refused at answer i with one of the reasons the cell names, or text.
// The reader's answers and its word ledger are both held to what the generator wrote; nothing here
// asks the program what a word is. The unit test enumerates the cases; the fuzz targets pick them
// from their input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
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

namespace wordcases {

using casegrid::Answer;
using casegrid::ascii;
using casegrid::inCodePage;
using casegrid::kInnerBlanks;
using casegrid::kLineEnds;
using casegrid::OpenCell;
using casegrid::Reply;
using casegrid::says;
using pointanswers::accountedFor;
using pointanswers::placeNamed;

using vdm::test::ExpectedWord;
using Reader = vdm::test::ReaderKind;

// The kinds of words. Text: a code, a name with 1 to 3 digits (ASCII, beyond ASCII, CJK), a quoted
// name with a blank and digits, a remark with a lone mark inside. Number-like, no number: a number
// with a mark glued in front or behind, a number with a unit, a date, a time, a floor, a glued
// notation. A number (with an exponent, a sign, beyond a double). A sign parted from the digits
// behind it, alone or ending a remark. A point's values in brackets, `(x y)`. A quoted number with a
// blank of the case's width inside its quotes (values across lines).
enum class Kind {
  Code,
  Name,
  Quoted,
  Remark,
  Mark,
  Unit,
  Date,
  Time,
  Floor,
  Glued,
  Number,
  Sign,
  RemarkMark,
  Pair,
  QuotedNumber
};
inline constexpr Kind kKinds[] = {Kind::Code,   Kind::Name, Kind::Quoted,     Kind::Remark, Kind::Mark,
                                  Kind::Unit,   Kind::Date, Kind::Time,       Kind::Floor,  Kind::Glued,
                                  Kind::Number, Kind::Sign, Kind::RemarkMark, Kind::Pair,   Kind::QuotedNumber};
inline const char* nameOf(Kind k) {
  constexpr const char* names[] = {"code",
                                   "name",
                                   "quoted name",
                                   "remark",
                                   "number with a mark",
                                   "unit",
                                   "date",
                                   "time",
                                   "floor",
                                   "glued notation",
                                   "number",
                                   "parted sign",
                                   "remark ending in a mark",
                                   "(x y)",
                                   "quoted number with a blank inside"};
  return names[static_cast<int>(k)];
}

// The words of each kind, in UTF-8; `_` stands for the blank the case puts between a word's parts.
// The generator takes them in turn over a cell's cases.
inline std::vector<std::string_view> samplesOf(Kind k) {
  switch (k) {
    case Kind::Code:
      // In code page 1252 the last byte of `Maß` would begin a character of two bytes in UTF-8:
      // the no-break space behind it is a blank all the same (the last word of a kind is the one
      // the sources with that blank meet on a line further on).
      return {"GR", "BM", "Ma\xC3\x9F"};
    case Kind::Name:
      return {"Pkt_1",
              "Pkt_12",
              "Pkt_123",
              "S\xC3\xBC"
              "d_2",
              "\xC5\x81\xC3\xB3\x64\xC5\xBA_3",
              "\xE6\x9D\xB1\xE4\xBA\xAC_2",
              "Stra\xC3\x9F"
              "e_7"};
    case Kind::Quoted:
      return {"\"P 1\"", "\"Pkt 12\"", "\"12.03.2024\""};
    case Kind::Remark:
      return {"Weg_\xE2\x80\x93_Steg", "a_-_b"};
    case Kind::Mark:
      // Every printable ASCII mark that is no separator, decimal or grouping mark, sign, quote or
      // letter, glued in front of a number and behind it.
      return {"12%", "#12", "(12)", "[12]", "12*",  "!12",  "12/",  "&12", "$12", "@12", "~12", "12^", "<12", "=12",
              "12?", "12!", "%12",  "12#",  "(12",  "12)",  "12&",  "12$", "12@", "12~", "^12", "12<", ">12", "12>",
              "12=", "?12", "*12",  "/12",  "{12}", "\\12", "12\\", "`12", "12`", ":12", "12:", "]12", "12["};
    case Kind::Unit:
      // Letters and symbols beyond ASCII glued to a number: a degree, a fraction, a power, a currency,
      // an ideograph.
      return {"12.5m",
              "45\xC2\xB0",
              "12\xC2\xBD",
              "12\xC2\xB2",
              "12\xE2\x82\xAC",
              "\xE2\x82\xAC"
              "12",
              "12\xE6\x9D\xB1"};
    case Kind::Date:
      return {"12.03.2024", "2024-05-01"};
    case Kind::Time:
      return {"10:00:00"};
    case Kind::Floor:
      return {"3.OG"};
    case Kind::Glued:
      return {"32UMV1234512345-7.5"};
    case Kind::Number:
      return {"1e2", "5E3", "-7.5", "1e400"};
    case Kind::Sign:
      return {"-", "\xE2\x88\x92"};
    case Kind::RemarkMark:
      return {"Weg_\xE2\x80\x93", "Weg_-"};
    case Kind::Pair:
      return {"()"};
    case Kind::QuotedNumber:
      return {"\"_12.5\"", "\"12.5_\"", "\"_-7.5_\""};
  }
  return {};
}
inline double numberValue(std::string_view w) {
  if (w == "1e2") return 100.0;
  if (w == "5E3") return 5000.0;
  if (w == "-7.5" || w == "\"_-7.5_\"") return -7.5;
  if (w == "\"_12.5\"" || w == "\"12.5_\"") return 12.5;
  return std::numeric_limits<double>::infinity();
}

// Where the word stands: on a line of its own in front of the point's line, in front of x, between
// x and y, between y and the height (3D), behind the point's last value, in the place of the
// point's last value with its line's end behind it (values across lines: a placeholder).
enum class Place { Alone, InFront, BetweenXY, BetweenYH, Behind, Last };
inline constexpr Place kPlaces[] = {Place::Alone,     Place::InFront, Place::BetweenXY,
                                    Place::BetweenYH, Place::Behind,  Place::Last};
inline const char* nameOf(Place p) {
  constexpr const char* names[] = {"alone on its line",        "in front of x",         "between x and y",
                                   "between y and the height", "behind the last value", "for the last value"};
  return names[static_cast<int>(p)];
}

// What a word is made of by the reading rules, in its place: text, which opens no point; a word
// refused alone, which takes no value with it; a word that goes with the point it stands in, which
// is refused with all its values (a sign parted from its digits); the point's values damaged
// themselves, refused as one point; a value, judged by the order the values stand in.
enum class Outcome { Text, RefusedAlone, RefusedWithPoint, DamagedPoint, Value };
struct Cell {
  Outcome outcome;
  std::vector<int> reasons = {};
};

// The one table, kind × place, across lines. A word that is no value passes wherever it stands, and the values
// keep their pairs. A number-like word is refused alone wherever the values around it make whole
// points without it (and the generator only ever adds words to whole points); in brackets around
// a point's own values it is that point, refused. A lone sign, or a remark ending in one, with a
// value right behind it on its line is that value's sign parted from its digits: the point is
// refused with all its values, none left to the next point; with no value behind it, it is text.
// A number is a value: every value in a written point in the order they stand, or named.
//
// One point a line the fields are taken by their place on the line: a number in a value's field
// is that value, and the fields behind the point's are kept with its record; any other word there
// refuses the line with every word on it; a word behind the point's values is kept with it; a line
// of its own with no value may be passed over or named at its line, one number alone is named.
// The protocol names lines, with whatever reason fits (`reasons` empty).
//
// Across lines a word or a lone mark in the place of a point's last value, its line's end behind
// it, stands for that value: the point is refused with it (a value missing, or no number) and
// takes nothing from the next line; a number there is that value.
inline Cell cellOf(Kind k, Place p, bool lines = false) {
  using namespace vdm::filetrans;
  if (p == Place::Last && k != Kind::Number && k != Kind::QuotedNumber) {
    const bool numberLike = k == Kind::Mark || k == Kind::Unit || k == Kind::Date || k == Kind::Time ||
                            k == Kind::Floor || k == Kind::Glued;
    return {Outcome::DamagedPoint, {numberLike ? kTextPointNotANumber : kTextValueMissing}};
  }
  if (lines) {
    if (p == Place::Behind) return {Outcome::Text};
    if (k == Kind::Number) return {Outcome::Value};
    if (p == Place::Alone) return {Outcome::RefusedAlone};
    return {Outcome::DamagedPoint};
  }
  switch (k) {
    case Kind::Code:
    case Kind::Name:
    case Kind::Quoted:
    case Kind::Remark:
      return {Outcome::Text};
    case Kind::Mark:
    case Kind::Unit:
    case Kind::Date:
    case Kind::Time:
    case Kind::Floor:
    case Kind::Glued:
      if (p == Place::Alone || p == Place::Behind) return {Outcome::RefusedAlone, {kTextValueAloneMayShift}};
      return {Outcome::RefusedAlone, {kTextValueAloneMayShift, kTextPointNotANumber}};
    case Kind::Number:
    case Kind::QuotedNumber:
      return {Outcome::Value};
    case Kind::Sign:
    case Kind::RemarkMark:
      if (p == Place::Alone || p == Place::Behind) return {Outcome::Text};
      return {Outcome::RefusedWithPoint, {kTextValueSign}};
    case Kind::Pair:
      return {Outcome::DamagedPoint, {kTextPointNotANumber}};
  }
  return {Outcome::Text};
}

// The readers of values: across lines by each separator the file dialog takes and by width (the
// first kAcrossReaders), one point a line by separator and in CSV.
using casegrid::ReaderAt;
inline constexpr ReaderAt kReaders[] = {{Reader::ValuesAcrossSeparator, ";"},
                                        {Reader::ValuesAcrossSeparator, ","},
                                        {Reader::ValuesAcrossSeparator, "|"},
                                        {Reader::ValuesAcrossSeparator, "\xC2\xA6"},
                                        {Reader::ValuesAcrossSeparator, "\xC2\xA7"},
                                        {Reader::ValuesAcrossSeparator, " "},
                                        {Reader::ValuesAcrossSeparator, "\t"},
                                        {Reader::ValuesAcrossWidth, ""},
                                        {Reader::ValuesLineSeparator, ";"},
                                        {Reader::ValuesLineSeparator, ","},
                                        {Reader::ValuesLineSeparator, "|"},
                                        {Reader::ValuesLineSeparator, "\xC2\xA6"},
                                        {Reader::ValuesLineSeparator, "\xC2\xA7"},
                                        {Reader::ValuesLineSeparator, " "},
                                        {Reader::ValuesLineSeparator, "\t"},
                                        {Reader::ValuesCsv, ";"},
                                        {Reader::ValuesCsv, ","},
                                        {Reader::ValuesCsv, "|"},
                                        {Reader::ValuesCsv, "\xC2\xA6"},
                                        {Reader::ValuesCsv, "\t"}};
inline constexpr std::size_t kAcrossReaders = 8;
inline std::string readerName(const ReaderAt& r) {
  if (r.reader == Reader::ValuesAcrossWidth) return "values across lines by width";
  const std::string_view s = r.separator;
  const std::string at = " at \"" + std::string(s == "\t" ? "\\t" : s == " " ? "blank" : s) + "\"";
  if (r.reader == Reader::ValuesLineSeparator) return "values, lines" + at;
  if (r.reader == Reader::ValuesCsv) return "values, CSV" + at;
  return "values across lines" + at;
}

using Case = casegrid::CaseOf<Kind, Place>;
inline constexpr std::size_t kPoints = 4;

// The four points: eastings, northings and heights no blank or mark can group with another value.
inline constexpr std::string_view kValueText[kPoints][3] = {{"612345.678", "5712345.250", "87.500"},
                                                            {"612346.500", "5712346.500", "99.125"},
                                                            {"612347.125", "5712347.750", "101.250"},
                                                            {"612348.375", "5712348.000", "102.500"}};
inline constexpr double kValueOf[kPoints][3] = {{612345.678, 5712345.25, 87.5},
                                                {612346.5, 5712346.5, 99.125},
                                                {612347.125, 5712347.75, 101.25},
                                                {612348.375, 5712348.0, 102.5}};

// Whether the case is one: a word between y and the height only in 3D, brackets only around a
// point's own values (`InFront` stands for them); in code page 1252 only where the source holds a
// byte beyond ASCII and every character has a byte there; the blank separator's and the tab's
// word parts parted by a blank of one byte (a wider one is no separator). A quoted number with a
// blank inside and a word for the last value across lines only, the latter a word of one part.
inline bool makesCase(const Case& c) {
  if (c.place == Place::BetweenYH && !c.threeD) return false;
  if (c.kind == Kind::Pair && c.place != Place::InFront) return false;
  const std::vector<std::string_view> samples = samplesOf(c.kind);
  if (c.sample >= samples.size()) return false;
  const std::string_view word = samples[c.sample];
  if ((c.kind == Kind::QuotedNumber || c.place == Place::Last) && c.reader >= kAcrossReaders) return false;
  if (c.place == Place::Last && c.kind != Kind::Quoted && c.kind != Kind::QuotedNumber &&
      word.find('_') != std::string_view::npos)
    return false;
  return !c.codePage || casegrid::worthCodePage(word, kInnerBlanks[c.blank], kReaders[c.reader].separator, c.noBreak);
}

// One expected answer: a point written with its values, or a point refused and named at its place
// with one of `reasons`.
struct Want {
  bool written = true;
  double x = 0.0, y = 0.0, h = 0.0;
  std::vector<int> reasons = {};  // none: any
  long line = 0;                  // one point a line, the line it names; else its answer's number
};
using Reading = casegrid::ReadingOf<Want>;
struct Built {
  std::string source;
  std::vector<Reading> readings;  // one, or two where a word refused alone may be named on either
                                  // side of the point it stands in
  bool inOrder = false;           // judged by the order of the values (a number among them)
  std::vector<double> stream = {};
};

// One point a line: the readings of a case whose tokens `tokens` hands over (from, to, role: -1 or
// -2 a part of the word, 0 to 2 a value; the point it stands at): a line of its own passed over or
// named, each point's line read by the places of its fields.
template <class Tokens>
std::vector<Reading> linesReadings(const Case& c, const Cell& cell, std::string_view sample, Tokens tokens) {
  const std::size_t n = c.threeD ? 3 : 2;
  const auto reading = [&](bool aloneNamed) {
    Reading out;
    long answer = 0;
    for (std::size_t k = 0; k < kPoints; ++k) {
      const bool here = k == c.at;
      const long line = static_cast<long>(k) + 1 + (c.place == Place::Alone && c.at <= k ? 1 : 0);
      long wordAnswer = -1;
      if (here && c.place == Place::Alone && aloneNamed) {
        wordAnswer = answer++;
        out.answers.push_back({false, 0, 0, 0, {}, line - 1});
      }
      const long pointAnswer = answer++;
      // The line's fields in order, the word in its place, and which of them the point takes.
      std::vector<double> fields(kValueOf[k], kValueOf[k] + n);
      const bool inside = here && c.place != Place::Alone && c.place != Place::Behind;
      const std::size_t wordField = c.place == Place::InFront ? 0 : c.place == Place::BetweenXY ? 1 : 2;
      if (inside && cell.outcome == Outcome::Value) fields.insert(fields.begin() + wordField, numberValue(sample));
      const bool refused = (inside && cell.outcome != Outcome::Value) ||
                           std::any_of(fields.begin(), fields.begin() + n,
                                       [](double v) { return v == std::numeric_limits<double>::infinity(); });
      out.answers.push_back(refused ? Want{false, 0, 0, 0, {}, line}
                                    : Want{true, fields[0], fields[1], c.threeD ? fields[2] : 0.0, {}, line});
      tokens([&](std::int64_t from, std::int64_t to, int role, std::size_t point) {
        if (point != k) return;
        using Is = ExpectedWord::Is;
        if (role < 0 && c.place == Place::Alone) {
          out.words.push_back({from, to, aloneNamed ? Is::Refused : Is::Text, wordAnswer});
        } else if (refused) {
          out.words.push_back({from, to, Is::Refused, pointAnswer});
        } else if (role < 0 && c.place == Place::Behind) {
          out.words.push_back({from, to, Is::Text});
        } else {
          // The field's place on its line: a value's, shifted behind the word; the point takes n.
          std::size_t field = role < 0 ? wordField : static_cast<std::size_t>(role);
          if (role >= 0 && inside && field >= wordField) ++field;
          out.words.push_back({from, to, field < n ? Is::InPoint : Is::Text, pointAnswer});
        }
      });
    }
    return out;
  };
  std::vector<Reading> out = {reading(true)};
  if (c.place == Place::Alone && c.kind != Kind::Number) out.push_back(reading(false));
  return out;
}

// The line ends a case is written with, by its `lineEnd`: LF, CR LF, LF with none behind the last
// line (case_grid.h's), and CR alone.
inline constexpr std::string_view kWordLineEnds[] = {"\n", "\r\n", "\n", "\r"};

// Writes the four points of case `c`, one a line, each value a token, their values parted by
// `gap`, and the word (`word()` writes it) in its place, parted from what follows it by `wordGap`;
// brackets around a point's own values stand for a word in front of them.
template <class Word>
void writePoints(const Case& c, casegrid::SourceWriter& w, std::string_view gap, std::string_view wordGap, Word word) {
  const std::string_view lineEnd = kWordLineEnds[c.lineEnd];
  const bool finalEnd = c.lineEnd != 2;
  const std::size_t n = c.threeD ? 3 : 2;
  for (std::size_t k = 0; k < kPoints; ++k) {
    const bool here = k == c.at;
    if (here && c.place == Place::Alone) {
      word();
      w.put(lineEnd);
    }
    if (here && c.place == Place::InFront && c.kind != Kind::Pair) {
      word();
      w.put(wordGap);
    }
    for (std::size_t v = 0; v < n; ++v) {
      if (v > 0) w.put(gap);
      if (here && c.place == Place::Last && v + 1 == n) {
        word();
        continue;
      }
      if (here && ((c.place == Place::BetweenXY && v == 1) || (c.place == Place::BetweenYH && v == 2))) {
        word();
        w.put(wordGap);
      }
      std::string value(kValueText[k][v]);
      if (here && c.kind == Kind::Pair) {
        if (v == 0) value = "(" + value;
        if (v + 1 == n) value += ")";
      }
      w.token(value, static_cast<int>(v), k);
    }
    if (here && c.place == Place::Behind) {
      w.put(gap);
      word();
    }
    if (k + 1 < kPoints || finalEnd) w.put(lineEnd);
  }
}

// The source of a case and what the rules make of it.
inline Built build(const Case& c) {
  const ReaderAt& r = kReaders[c.reader];
  const bool byWidth = r.reader == Reader::ValuesAcrossWidth;
  const std::string gap = byWidth ? std::string(" ") : std::string(r.separator);
  const std::string_view sample = samplesOf(c.kind)[c.sample];
  const bool lines = !vdm::test::acrossLines(r.reader);
  const Cell cell = cellOf(c.kind, c.place, lines);
  // Signs go with the digits behind them by a blank; other words stand apart by the values' gap.
  const bool glues = c.kind == Kind::Sign || c.kind == Kind::RemarkMark;
  const std::string wordGap = glues && c.place != Place::Behind && c.place != Place::Alone ? std::string(" ") : gap;

  Built b;
  b.inOrder = cell.outcome == Outcome::Value && !lines;
  casegrid::SourceWriter w{b.source, c.codePage, c.noBreak};
  // The word: its parts parted by the case's blank, each a token; a remark's last part is its mark.
  // A quoted number is one word, the case's blank inside its quotes.
  std::string written(sample);
  if (c.kind == Kind::QuotedNumber) {
    for (std::size_t at = written.find('_'); at != std::string::npos; at = written.find('_', at))
      written.replace(at, 1, kInnerBlanks[c.blank]);
  }
  const bool whole = c.kind == Kind::Quoted || c.kind == Kind::QuotedNumber;
  const auto word = [&]() {
    w.word(written, whole, kInnerBlanks[c.blank], c.at, [&](bool last) {
      const bool refused = (c.kind != Kind::Quoted || c.place == Place::Last) && cell.outcome != Outcome::Text &&
                           cell.outcome != Outcome::Value && (c.kind != Kind::RemarkMark || last);
      return refused ? -2 : -1;
    });
  };
  writePoints(c, w, gap, wordGap, word);
  const std::vector<casegrid::Token>& tokens = w.tokens;

  if (lines) {
    b.readings = linesReadings(c, cell, sample, [&](auto&& each) {
      for (const casegrid::Token& t : tokens) each(t.from, t.to, t.role, t.point);
    });
    return b;
  }
  if (b.inOrder) {
    Reading reading;
    for (const casegrid::Token& t : tokens) {
      reading.words.push_back({t.from, t.to, ExpectedWord::Is::Value});
      if (t.role == -1 || t.role == -2) {
        b.stream.push_back(numberValue(sample));
      } else {
        b.stream.push_back(kValueOf[t.point][t.role]);
      }
    }
    b.readings.push_back(reading);
    return b;
  }
  // The answers in order: the points, and at the word's point the word's own answer in front of it
  // (`wordFirst`) or behind it.
  const auto reading = [&](bool wordFirst) {
    Reading out;
    long answer = 0;
    for (std::size_t k = 0; k < kPoints; ++k) {
      const bool here = k == c.at;
      long wordAnswer = -1, pointAnswer = -1;
      if (here && cell.outcome == Outcome::RefusedAlone) {
        if (wordFirst) {
          wordAnswer = answer++;
          pointAnswer = answer++;
        } else {
          pointAnswer = answer++;
          wordAnswer = answer++;
        }
      } else {
        pointAnswer = answer++;
      }
      const bool refusedPoint =
          here && (cell.outcome == Outcome::RefusedWithPoint || cell.outcome == Outcome::DamagedPoint);
      if (refusedPoint) wordAnswer = pointAnswer;
      // Answers in the order of their numbers.
      std::vector<std::pair<long, Want>> wants;
      wants.emplace_back(pointAnswer,
                         refusedPoint ? Want{false, 0, 0, 0, cell.reasons}
                                      : Want{true, kValueOf[k][0], kValueOf[k][1], c.threeD ? kValueOf[k][2] : 0.0});
      if (here && cell.outcome == Outcome::RefusedAlone)
        wants.emplace_back(wordAnswer, Want{false, 0, 0, 0, cell.reasons});
      std::sort(wants.begin(), wants.end(), [](const auto& a, const auto& z) { return a.first < z.first; });
      for (const auto& w : wants) out.answers.push_back(w.second);
      for (const casegrid::Token& t : tokens) {
        if (t.point != k) continue;
        if (t.role == -1) {
          out.words.push_back({t.from, t.to, ExpectedWord::Is::Text});
        } else if (t.role == -2) {
          out.words.push_back({t.from, t.to, ExpectedWord::Is::Refused, wordAnswer});
        } else {
          out.words.push_back(
              {t.from, t.to, refusedPoint ? ExpectedWord::Is::Refused : ExpectedWord::Is::InPoint, pointAnswer});
        }
      }
    }
    return out;
  };
  const bool eitherSide =
      cell.outcome == Outcome::RefusedAlone && (c.place == Place::BetweenXY || c.place == Place::BetweenYH);
  b.readings.push_back(reading(c.place != Place::Behind));
  if (eitherSide) b.readings.push_back(reading(false));
  return b;
}

inline vdm::filetrans::FileOptions optionsOf(const Case& c) {
  const ReaderAt& r = kReaders[c.reader];
  vdm::filetrans::FileOptions o = casegrid::optionsAt(r, c.codePage, c.threeD);
  // Widths wider than any value: a blank or a line break ends each.
  if (r.reader == Reader::ValuesAcrossWidth) o.widthX = o.widthY = o.widthH = 99;
  return vdm::test::optionsFor(r.reader, o);
}

// The cell of a case: its reader, 2D or 3D, its word's kind and its place.
inline std::string cellKey(const Case& c) {
  return casegrid::cellKeyOf(readerName(kReaders[c.reader]), c.threeD, nameOf(c.kind), nameOf(c.place), c.noBreak);
}

// Whether the case is one (makesCase), and where its blanks between words are the code page's
// no-break space, whether its source holds one. One point a line at the blank separator a no-break
// space parts no fields: it holds a name or a description together (`Süd West`), as it groups
// digits, so its cases there are no cases of a blank.
inline bool isCase(const Case& c) {
  const bool keepsFields = !vdm::test::acrossLines(kReaders[c.reader].reader) && kReaders[c.reader].separator == " ";
  return makesCase(c) && (!c.noBreak || (!keepsFields && build(c).source.find('\xA0') != std::string::npos));
}

// Every case over the readers, the kinds and the places (case_grid.h), and besides these each word
// of each kind with each line end, CR alone among them, on the source's first line and on a line
// further on: the words of a kind take turns over the points and line ends there, so that a word
// that only goes wrong beside one line end, or only on the first line, could meet neither (`Pkt 12`
// met CR LF at the second point alone, and the first line never).
inline std::vector<Case> everyCase() {
  std::vector<Case> out = casegrid::everyCaseOf<Case>(
      std::size(kReaders), std::span<const Kind>(kKinds), std::span<const Place>(kPlaces), kPoints,
      [](std::size_t, Kind kind) { return samplesOf(kind).size(); },
      [](Case& c) {
        // The blank separator and the tab part a word's parts by a blank of one byte; inside a
        // quoted number a blank of every width stands.
        if ((kReaders[c.reader].separator == " " || kReaders[c.reader].separator == "\t") &&
            c.kind != Kind::QuotedNumber)
          c.blank = 0;
        // In code page 1252 a blank there is.
        if (c.codePage && !makesCase(c)) c.blank = 1;
      },
      isCase);
  for (std::size_t reader = 0; reader < std::size(kReaders); ++reader) {
    for (const bool threeD : {false, true}) {
      for (const Kind kind : kKinds) {
        for (const Place place : kPlaces) {
          for (std::size_t sample = 0; sample < samplesOf(kind).size(); ++sample) {
            for (const std::size_t at : {std::size_t{0}, std::size_t{2}}) {
              for (std::size_t lineEnd = 0; lineEnd < std::size(kWordLineEnds); ++lineEnd) {
                const Case c{reader, threeD, kind, place, at, lineEnd, false, sample, 0};
                if (makesCase(c)) out.push_back(c);
              }
            }
          }
        }
      }
    }
  }
  return out;
}

inline Reply run(const Case& c, const Built& b, const vdm::filetrans::RunTexts& texts, std::size_t readBytes = 7) {
  return casegrid::runHeldTo(kReaders[c.reader].reader, optionsOf(c), b.source, b.readings, texts, readBytes);
}

// Whether the answers are the reading's, in order: each point with its values, each refusal named
// at its place with one of its reasons.
inline bool agree(const Reading& r, const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts) {
  return casegrid::agreeInOrder(r.answers, answers, texts,
                                [](const Want& w, const Answer& a) { return a.x == w.x && a.y == w.y && a.h == w.h; });
}

// What is wrong with the run of a case, empty where its answers and its ledger are one reading the
// rules allow.
inline std::string judged(const Case& c, const Built& b, const Reply& r, const vdm::filetrans::RunTexts& texts) {
  if (!r.answers) return "no end, or a protocol line that is no refused point's one line";
  std::string first;
  for (std::size_t k = 0; k < b.readings.size(); ++k) {
    const bool answersAgree =
        b.inOrder ? accountedFor(b.stream, c.threeD ? 3 : 2, *r.answers) : agree(b.readings[k], *r.answers, texts);
    if (answersAgree && r.ledgerFaults[k].empty()) return {};
    if (k == 0) first = !answersAgree ? "answers" : "ledger: " + r.ledgerFaults[k];
  }
  return first;
}

// The reasons a refusal of values across lines may give.
inline constexpr int kReasons[] = {vdm::filetrans::kTextValueSign,         vdm::filetrans::kTextValueAmbiguous,
                                   vdm::filetrans::kTextValueRange,        vdm::filetrans::kTextQuoteOpen,
                                   vdm::filetrans::kTextValueMissing,      vdm::filetrans::kTextPointNotANumber,
                                   vdm::filetrans::kTextValueMissingShift, vdm::filetrans::kTextValueApart,
                                   vdm::filetrans::kTextValueAloneMayShift};

// The answers in short: a point's values, or "[i for r]" with the reasons the line says.
inline std::string shown(const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts) {
  return casegrid::shown(answers, texts, kReasons);
}

// The cells the readers do not yet read as the table says, each with what it gave when the list
// was written; their cases are not judged, and a cell read wholly as the table says leaves the list
// (the unit test fails while it is on it).
inline const std::vector<OpenCell>& openCells() {
  static const std::vector<OpenCell> open = {
#include "open_word_cells.inc"
  };
  return open;
}
inline bool stillOpen(const Case& c) {
  const std::string key = cellKey(c);
  const std::vector<OpenCell>& open = openCells();
  return std::any_of(open.begin(), open.end(), [&](const OpenCell& o) { return key == o.key; });
}

}  // namespace wordcases
